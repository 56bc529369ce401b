// The web build in headless Chromium: the page starts and deals the table of the seed; the
// picture matches the desktop program's picture of the same seed within a small tolerance;
// touches and keys play moves; a reload finds the same game; the console shows no error. The
// page as an installed app: installable, a reload with no network plays the stored game, a new
// version is taken at the next start only, one game across tabs, a friend's deal link; and as a
// poor network and a poor browser leave it: a cut-off download, a full storage quota, no
// IndexedDB, IndexedDB refused. Prints the start-up time, the frame times, the bytes on the wire
// and the time to a playable table on a throttled phone.
//
//   node browser_test.mjs --site build/web --program build/bin/solitaire --work DIR
//
// Exits 0 when every check passed, 1 when one failed, 77 (skipped) when there is no page or no
// Chromium to test with.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { runWithWebSocket } from './browser.mjs';

runWithWebSocket();
const { Browser, Page, findChromium } = await import('./browser.mjs');
const { serve, closedPort } = await import('./server.mjs');
const { comparePictures } = await import('./pictures.mjs');
const { play, parseDump, misplacedCards } = await import('./play.mjs');
const app = await import('./app_checks.mjs');
const { checkScreens } = await import('./screens.mjs');
const { describeSteps } = await import('./startup_timing.mjs');

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}
const build = path.resolve(option('--site', 'build/web'));
const site = path.join(build, 'site');
const program = path.resolve(option('--program', 'build/bin/solitaire'));
const work = path.resolve(option('--work', 'build/web-test'));
const seed = 4242;
const width = 540;
const height = 960;

if (!fs.existsSync(path.join(site, 'index.html'))) {
  console.log(`SKIPPED: no web build in ${site} (scripts/web builds it)`);
  process.exit(77);
}
if (!findChromium()) {
  console.log('SKIPPED: no Chromium on the PATH (Debian package chromium)');
  process.exit(77);
}

fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });

const results = [];
async function check(name, body) {
  const started = Date.now();
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (error) {
    results.push({ name, ok: false });
    console.log(`FAIL ${name}: ${error.stack || error.message}`);
  }
}
function expect(condition, message) {
  if (!condition) throw new Error(message);
}

// The desktop program's picture and scene of the same seed on a screen of this size: the dealt
// table after three seconds.
function desktopTable(w, h, ratio = 1, extra = []) {
  const tag = `${w}x${h}${ratio === 1 ? '' : `@${ratio}`}${extra.join('')}`;
  const file = path.join(work, `desktop-${tag}.png`);
  const data = path.join(work, `desktop-data-${tag}`);
  fs.mkdirSync(data, { recursive: true });
  const resize = w === width && h === height ? '' : `resize ${w} ${h}\n`;
  const run = spawnSync(program, ['--headless', '--seed', String(seed), '--data-dir', data, '--pixel-ratio', String(ratio), ...extra], {
    input: `${resize}wait 3\nscreenshot ${file}\ndump\nquit\n`,
    env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' },
    encoding: 'utf8',
    timeout: 120000,
  });
  if (run.status !== 0) throw new Error(`the desktop program failed (${run.status}): ${run.stderr}`);
  return { picture: fs.readFileSync(file), objects: parseDump(run.stdout) };
}

// The page's table against the desktop's at the same size in pixels: the same cards in the
// same places to the half pixel, and drawn alike. The browser draws with WebGL, the desktop with
// SDL's software renderer: edges and blending round a little differently, and the toolbar's
// clock may be a second apart.
async function compareWithDesktop(browser, tab, w, h, ratio = 1) {
  const shot = await tab.screenshotPng();
  fs.writeFileSync(path.join(work, `browser-${w}x${h}.png`), shot);
  const desktop = desktopTable(w, h, ratio);
  const misplaced = misplacedCards((await play.tableState(tab)).objects, desktop.objects);
  expect(misplaced.length === 0, `cards in other places than on the desktop: ${misplaced.join(', ')}`);
  const difference = await comparePictures(browser, shot, desktop.picture);
  expect(difference.width === w && difference.height === h,
    `the picture is ${difference.width}x${difference.height}, not ${w}x${h}`);
  expect(difference.share < 0.01,
    `${(difference.share * 100).toFixed(2)} % of the pixels differ (pictures in ${work})`);
  return difference;
}

// A new page size as a phone's turn or another screen gives it, and the table laid out anew.
async function resizePage(tab, w, h, scale) {
  await tab.send('Emulation.setDeviceMetricsOverride', { width: w, height: h, deviceScaleFactor: scale, mobile: true });
  await tab.waitFor(`Module.solitairePage.dump().length > 0 && innerWidth === ${w} && devicePixelRatio === ${scale}`, 10,
    `the page at ${w}x${h}`);
  await new Promise((resolve) => setTimeout(resolve, 500));
  await play.settle(tab);
}

const page = {};
const errors = [];
// Besides the page's files, the answers the HTTP transport's check page asks for.
const server = await serve(site, {
  '/echo': (request, response, body) => {
    response.writeHead(200, { 'Content-Type': 'application/json' });
    response.end(JSON.stringify({ method: request.method, url: request.url, body,
      contentType: request.headers['content-type'] || '', check: request.headers['x-check'] || '' }));
  },
  '/fail': (request, response) => response.writeHead(500, { 'Content-Type': 'application/json' }).end('{"error":"down"}'),
  '/large': (request, response) => {
    response.writeHead(200, { 'Content-Type': 'application/octet-stream' });
    response.end(Buffer.alloc(17 * 1024 * 1024, 120));
  },
}, { '/tests/': path.join(build, 'tests') });
let browser;
try {
  browser = await Browser.launch({ width, height, log: console.log });
  const tab = browser.page;
  for (const domain of ['Runtime', 'Page', 'Log']) await tab.send(`${domain}.enable`);
  await tab.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: true });
  await tab.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
  // Every console error, uncaught exception and failed load of the page counts.
  browser.connection.on((message) => {
    if (message.sessionId !== tab.sessionId) return;
    const p = message.params || {};
    if (message.method === 'Runtime.consoleAPICalled' && (p.type === 'error' || p.type === 'assert'))
      errors.push(p.args.map((a) => (a.value !== undefined ? a.value : a.description)).join(' '));
    if (message.method === 'Runtime.exceptionThrown')
      errors.push(p.exceptionDetails.exception ? p.exceptionDetails.exception.description : p.exceptionDetails.text);
    if (message.method === 'Log.entryAdded' && p.entry.level === 'error') errors.push(p.entry.text);
  });

  const url = `${server.url}?seed=${seed}`;
  await check('the page starts and deals the table', async () => {
    await tab.navigate(url);
    await play.waitForDealtTable(tab);
    // A first visit: everything the page fetched until the service worker keeps the game.
    await tab.waitFor('navigator.serviceWorker.controller !== null', 30, 'the service worker');
    page.firstVisit = server.control.sent.slice();
    page.startup = await tab.evaluate('Module.solitairePage.playableAt');
    page.renderer = await tab.evaluate(
      "(() => { const c = document.getElementById('canvas'); const gl = c.getContext('webgl') || c.getContext('webgl2'); return gl ? gl.getParameter(gl.VERSION) : 'none'; })()",
    );
  });

  await check("the dealt table looks like the desktop program's table of the same seed", async () => {
    page.difference = await compareWithDesktop(browser, tab, width, height);
  });

  await check('a turn to landscape lays the table out as the desktop does', async () => {
    await resizePage(tab, height, width, 1);
    await compareWithDesktop(browser, tab, height, width);
  });

  await check('a high-density screen draws the table at its full resolution', async () => {
    await resizePage(tab, width, height, 2);
    await compareWithDesktop(browser, tab, width * 2, height * 2, 2);
    // Back by way of landscape: the protocol's change of the pixel ratio alone reaches no page event.
    await resizePage(tab, height, width, 1);
    await resizePage(tab, width, height, 1);
    const screen = await tab.evaluate('[canvas.width, canvas.height]');
    expect(screen[0] === width && screen[1] === height, `the canvas is ${screen.join('x')} again, not ${width}x${height}`);
  });

  await check('touches play moves', async () => {
    page.touchMoves = await play.byTouch(tab);
    expect(page.touchMoves.moved >= 1, `no card moved by touch (${JSON.stringify(page.touchMoves)})`);
    console.log(`     ${page.touchMoves.taps} taps: ${page.touchMoves.moved} moved a card, ${page.touchMoves.drawn} drew`);
  });

  await check('keys play moves: D draws, U and Ctrl+Z undo', async () => {
    await play.settle(tab);
    const before = await play.tableState(tab);
    await tab.key('d', 'KeyD', 68);
    await play.settle(tab);
    const drawn = await play.tableState(tab);
    expect(drawn.cards !== before.cards && Number(drawn.moves) > Number(before.moves), 'D drew no card');
    await tab.key('u', 'KeyU', 85);
    await play.settle(tab);
    expect((await play.tableState(tab)).cards === before.cards, 'U did not undo the draw');
    await tab.key('d', 'KeyD', 68);
    await play.settle(tab);
    // Two undos in quick succession count once: wait the throttle out between them.
    await new Promise((resolve) => setTimeout(resolve, 600));
    // Control held down as a player holds it: the page learns of it from its own key event.
    const control = { key: 'Control', code: 'ControlLeft', windowsVirtualKeyCode: 17, nativeVirtualKeyCode: 17, modifiers: 2 };
    await tab.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...control });
    await tab.key('z', 'KeyZ', 90, 2 /* Ctrl */);
    await tab.send('Input.dispatchKeyEvent', { type: 'keyUp', ...control, modifiers: 0 });
    await play.settle(tab);
    expect((await play.tableState(tab)).cards === before.cards, 'Ctrl+Z did not undo the draw');
  });

  let beforeReload;
  await check('a reload finds the same game', async () => {
    await play.settle(tab);
    beforeReload = await play.tableState(tab);
    const origin = await tab.evaluate('performance.timeOrigin');
    // The page goes and comes back as a player's reload does: pagehide, then a new start.
    await tab.send('Page.reload', { ignoreCache: false });
    await play.waitForDealtTable(tab, origin);
    const after = await play.tableState(tab);
    expect(Number(beforeReload.moves) > 0, 'no move was played before the reload');
    expect(after.moves === beforeReload.moves, `moves ${after.moves} after the reload, ${beforeReload.moves} before`);
    expect(after.cards === beforeReload.cards, 'the cards lie elsewhere after the reload');
  });

  await check('a reload right after a move loses at most that move', async () => {
    const before = await play.tableState(tab);
    const stock = before.objects.find((o) => o.name === 'Waste');
    const origin = await tab.evaluate('performance.timeOrigin');
    await tab.tap(stock.screenX, stock.screenY);  // a draw is a move
    await tab.send('Page.reload', { ignoreCache: false });
    await play.waitForDealtTable(tab, origin);
    const after = await play.tableState(tab);
    const kept = Number(after.moves) - Number(before.moves);
    expect(kept === 0 || kept === 1, `moves ${after.moves} after the reload, ${before.moves} before the last tap`);
    console.log(`     the last move was ${kept === 1 ? 'kept' : 'lost'}`);
  });

  await checkScreens({ check, expect, tab });

  await check("the browser's fetch answers as the desktop's HTTP client does", async () => {
    const { targetId } = await browser.connection.send('Target.createTarget', { url: 'about:blank' });
    try {
      const { sessionId } = await browser.connection.send('Target.attachToTarget', { targetId, flatten: true });
      const checkTab = new Page(browser.connection, sessionId);
      await checkTab.send('Runtime.enable');
      await checkTab.navigate(`${server.url}tests/transport.html?refused=http://127.0.0.1:${await closedPort()}`);
      try {
        await checkTab.waitFor('window.Module && Module.transportResults', 60, 'the transport check');
      } catch (error) {
        const progress = await checkTab.evaluate('JSON.stringify(Object.keys((window.Module && Module.transportProgress) || {}))');
        const thrown = checkTab.events.filter((e) => e.method === 'Runtime.exceptionThrown')
          .map((e) => (e.params.exceptionDetails.exception || {}).description || e.params.exceptionDetails.text);
        throw new Error(`${error.message}; answers so far: ${progress}; exceptions: ${thrown.join('\n')}`);
      }
      const r = await checkTab.evaluate('Module.transportResults');
      const get = JSON.parse(r.get.body || '{}');
      expect(r.get.code === 200 && !r.get.networkError && get.method === 'GET' && get.url === '/echo?x=1',
        `GET: ${JSON.stringify(r.get)}`);
      const post = JSON.parse(r.post.body || '{}');
      expect(r.post.code === 200 && post.method === 'POST' && post.body === '{"a":1}' &&
        post.contentType === 'application/json' && post.check === 'yes', `POST: ${JSON.stringify(r.post)}`);
      // An HTTP error status is an answer, not a network error.
      expect(r.notFound.code === 404 && !r.notFound.networkError && r.notFound.body === 'not found',
        `404: ${JSON.stringify(r.notFound)}`);
      expect(r.serverError.code === 500 && !r.serverError.networkError && r.serverError.body === '{"error":"down"}',
        `500: ${JSON.stringify(r.serverError)}`);
      expect(r.tooLarge.networkError && r.tooLarge.error === 'response body too large', `17 MB: ${JSON.stringify(r.tooLarge)}`);
      expect(r.refused.networkError && r.refused.code === 0 && r.refused.done && r.refused.error.startsWith('no answer'),
        `refused: ${JSON.stringify(r.refused)}`);
      expect(r.cancelledCalledBack === false && r.inFlight === 0, `cancelled: ${JSON.stringify(r)}`);
      console.log(`     ${['get', 'post', 'notFound', 'serverError', 'tooLarge', 'refused']
        .map((k) => `${k} ${r[k].code}${r[k].networkError ? ` (${r[k].error})` : ''}`).join(', ')}`);
    } finally {
      await browser.connection.send('Target.closeTarget', { targetId });
    }
  });

  await check('Chromium finds the page installable', async () => {
    page.installability = await tab.send('Page.getInstallabilityErrors');
    expect(page.installability.installabilityErrors.length === 0,
      `installability errors: ${JSON.stringify(page.installability.installabilityErrors)}`);
    const manifest = await tab.send('Page.getAppManifest');
    const parsed = JSON.parse(manifest.data);
    expect(manifest.errors.length === 0 && parsed.display === 'standalone' && parsed.icons.length >= 2,
      `manifest: ${JSON.stringify(manifest.errors)} ${manifest.data}`);
  });

  await check('no GPU read-back and no deprecated audio node while the page starts and plays', async () => {
    // A start of its own: the screenshots above read the canvas back themselves.
    const from = tab.events.length;
    const origin = await tab.evaluate('performance.timeOrigin');
    await tab.send('Page.reload', { ignoreCache: false });
    await play.waitForDealtTable(tab, origin);
    await play.byTouch(tab);
    const warnings = tab.events.slice(from).filter((e) => (e.method === 'Log.entryAdded' && /ReadPixels|ScriptProcessorNode/.test(e.params.entry.text)) ||
      (e.method === 'Runtime.consoleAPICalled' && /ReadPixels|ScriptProcessorNode/.test(JSON.stringify(e.params.args))));
    expect(warnings.length === 0, `warnings: ${warnings.map((e) => JSON.stringify(e.params).slice(0, 200)).join('\n')}`);
  });

  await check('the console shows no error', async () => {
    expect(errors.length === 0, `console errors:\n  ${errors.join('\n  ')}`);
  });

  const context = { browser, tab, server, url, site, work, page, check, expect, desktopTable, width, height };
  await app.offlineAndUpdate(context);
  await app.oneGameAcrossTabs(context);
  await app.friendsDeal(context);
  await app.poorNetworkAndStorage(context);

  page.frames = await tab.evaluate(
    '({ intervals: Module.solitairePage.intervals.slice(), work: Module.solitairePage.work.slice() })',
  );
} catch (error) {
  results.push({ name: 'the browser test ran', ok: false });
  console.log(`FAIL the browser test ran: ${error.stack || error.message}`);
} finally {
  if (browser) await browser.close();
  await server.close();
}

// ---------------------------------------------------------------- figures
function stats(values) {
  if (!values || values.length === 0) return 'none';
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  const mean = sorted.reduce((s, v) => s + v, 0) / sorted.length;
  return `median ${at(0.5).toFixed(1)} ms, mean ${mean.toFixed(1)} ms, 95th percentile ${at(0.95).toFixed(1)} ms, ` +
    `max ${sorted[sorted.length - 1].toFixed(1)} ms over ${sorted.length} frames`;
}
function gzipSize(file) {
  return zlib.gzipSync(fs.readFileSync(path.join(site, file)), { level: 9 }).length;
}
console.log('figures:');
if (page.startup) console.log(`  start-up to the first drawn table, unthrottled: ${page.startup.toFixed(0)} ms after navigation`);
if (page.renderer) console.log(`  WebGL: ${page.renderer}`);
if (page.frames) {
  console.log(`  frame intervals: ${stats(page.frames.intervals)}`);
  console.log(`  work per frame: ${stats(page.frames.work)}`);
}
if (page.difference) console.log(`  pixels differing from the desktop picture: ${(page.difference.share * 100).toFixed(3)} %`);
for (const file of fs.readdirSync(site).filter((f) => /^index(\.[0-9a-f]+)?\.(wasm|js|html)$/.test(f)))
  console.log(`  ${file}: ${fs.statSync(path.join(site, file)).size} bytes, ${gzipSize(file)} gzip-compressed`);
if (page.firstVisit) {
  const total = page.firstVisit.reduce((sum, f) => sum + f.bytes, 0);
  console.log(`  bytes on the wire for a first visit: ${total} (${page.firstVisit.map((f) => `${f.name} ${f.bytes}${f.encoding ? ' ' + f.encoding : ''}`).join(', ')})`);
}
if (page.throttled) {
  console.log(`  a playable table on a throttled phone (first visit, 9 Mbit/s, 170 ms, CPU / 4): ${page.throttled.toFixed(0)} ms after navigation`);
  console.log(`    (ms after navigation: ${describeSteps(page.throttledSteps)})`);
}
if (page.installability) console.log(`  installability errors: ${JSON.stringify(page.installability.installabilityErrors)}`);

const passed = results.filter((r) => r.ok).length;
const failed = results.length - passed;
console.log(`browser test: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
