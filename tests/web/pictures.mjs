// Two PNG pictures compared pixel by pixel, decoded by the browser itself (no image library):
// the share of pixels of the first that differ by more than a rounding step in some colour
// channel from every pixel of the second within one pixel around. The neighbourhood absorbs edges
// that two renderers place half a pixel apart (WebGL against SDL's software renderer); a card
// out of place or a missing text differs over whole areas.
import { Page } from './browser.mjs';

const channelTolerance = 16;

export async function comparePictures(browser, pngA, pngB) {
  const { targetId } = await browser.connection.send('Target.createTarget', { url: 'about:blank' });
  try {
    const { sessionId } = await browser.connection.send('Target.attachToTarget', { targetId, flatten: true });
    const scratch = new Page(browser.connection, sessionId);
    const a = 'data:image/png;base64,' + pngA.toString('base64');
    const b = 'data:image/png;base64,' + pngB.toString('base64');
    return await scratch.evaluate(`(async () => {
      async function pixels(url) {
        const image = await createImageBitmap(await (await fetch(url)).blob());
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        return context.getImageData(0, 0, image.width, image.height);
      }
      const [a, b] = await Promise.all([pixels(${JSON.stringify(a)}), pixels(${JSON.stringify(b)})]);
      if (a.width !== b.width || a.height !== b.height) return { width: a.width, height: a.height, share: 1 };
      const w = a.width, h = a.height;
      function close(i, j) {
        for (let c = 0; c < 3; ++c) if (Math.abs(a.data[i + c] - b.data[j + c]) > ${channelTolerance}) return false;
        return true;
      }
      let different = 0, exact = 0;
      for (let y = 0; y < h; ++y) {
        for (let x = 0; x < w; ++x) {
          const i = (y * w + x) * 4;
          if (close(i, i)) { ++exact; continue; }
          let found = false;
          for (let dy = -1; dy <= 1 && !found; ++dy)
            for (let dx = -1; dx <= 1 && !found; ++dx) {
              const yy = y + dy, xx = x + dx;
              if (yy >= 0 && yy < h && xx >= 0 && xx < w) found = close(i, (yy * w + xx) * 4);
            }
          if (!found) ++different;
        }
      }
      return { width: w, height: h, share: different / (w * h), exactShare: exact / (w * h) };
    })()`);
  } finally {
    await browser.connection.send('Target.closeTarget', { targetId });
  }
}
