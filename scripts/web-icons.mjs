// The page's icons, drawn here rather than kept as pictures: a playing card with a heart on the
// table's green, as PNG files of any size. The green fills the whole square and the card stays
// inside its middle four fifths, so the same picture serves launchers that cut it to a circle.
import zlib from 'node:zlib';

export const tableGreen = '#0b5d1e';

const crcTable = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// RGBA rows to a PNG file.
export function encodePng(width, height, rgba) {
  const rows = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) rgba.copy(rows, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;  // bits per channel
  header[9] = 6;  // RGBA
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(rows, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// Signed distances (negative inside) in the unit square, y downwards.
function roundedBox(x, y, cx, cy, halfW, halfH, radius) {
  const qx = Math.abs(x - cx) - halfW + radius;
  const qy = Math.abs(y - cy) - halfH + radius;
  return Math.hypot(Math.max(qx, 0), Math.max(qy, 0)) + Math.min(Math.max(qx, qy), 0) - radius;
}
function circle(x, y, cx, cy, r) {
  return Math.hypot(x - cx, y - cy) - r;
}
// A heart: a square standing on its corner with a circle on each of its two upper sides.
function heart(x, y, cx, cy, size) {
  const u = (x - cx) / size;
  const v = (y - cy) / size;
  const s = Math.SQRT1_2;
  // The square turned by 45 degrees, its lower corner at the heart's point.
  const ru = (u + (v - 0.05)) * s;
  const rv = ((v - 0.05) - u) * s;
  const square = Math.max(Math.abs(ru) - 0.32, Math.abs(rv) - 0.32);
  const left = circle(u, v, -0.226, -0.176, 0.32);
  const right = circle(u, v, 0.226, -0.176, 0.32);
  return Math.min(square, left, right) * size;
}

function hex(colour) {
  return [1, 3, 5].map((i) => parseInt(colour.slice(i, i + 2), 16));
}

// The colour of one point of the icon.
function colourAt(x, y) {
  const card = roundedBox(x, y, 0.5, 0.5, 0.27, 0.36, 0.05);
  if (heart(x, y, 0.5, 0.52, 0.34) < 0) return [200, 16, 46];
  if (card < 0) return card > -0.012 ? [214, 214, 206] : [250, 250, 246];
  // The card's shadow on the cloth.
  const shadow = roundedBox(x, y, 0.515, 0.52, 0.27, 0.36, 0.05);
  const green = hex(tableGreen);
  return shadow < 0 ? green.map((c) => Math.round(c * 0.7)) : green;
}

// The icon at `size` pixels, each pixel the mean of 4x4 samples.
export function drawIcon(size) {
  const rgba = Buffer.alloc(size * size * 4);
  const n = 4;
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      const sum = [0, 0, 0];
      for (let sy = 0; sy < n; sy++)
        for (let sx = 0; sx < n; sx++) {
          const c = colourAt((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size);
          sum[0] += c[0];
          sum[1] += c[1];
          sum[2] += c[2];
        }
      const at = (py * size + px) * 4;
      rgba[at] = Math.round(sum[0] / (n * n));
      rgba[at + 1] = Math.round(sum[1] / (n * n));
      rgba[at + 2] = Math.round(sum[2] / (n * n));
      rgba[at + 3] = 255;
    }
  }
  return encodePng(size, size, rgba);
}
