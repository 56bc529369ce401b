// The page as a phone app, for browser_test.mjs: offline starts and updates through the service
// worker, one game across tabs, a friend's deal link and the buzz of a wrong drop, and what a
// poor network or a poor browser leaves the player with.
import fs from 'node:fs';
import path from 'node:path';
import { Page } from './browser.mjs';
import { play, misplacedCards } from './play.mjs';
import { timeFirstVisit } from './startup_timing.mjs';

function delay(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// A new tab of the phone's size, in the given browser context (default: the first tab's), with
// `script` run in every page it opens before the page's own.
async function newTab({ browser, width, height }, { contextId, script } = {}) {
  const { targetId } = await browser.connection.send('Target.createTarget', {
    url: 'about:blank', ...(contextId ? { browserContextId: contextId } : {}),
  });
  const { sessionId } = await browser.connection.send('Target.attachToTarget', { targetId, flatten: true });
  const tab = new Page(browser.connection, sessionId);
  tab.targetId = targetId;
  for (const domain of ['Runtime', 'Page', 'Log', 'Network']) await tab.send(`${domain}.enable`);
  await tab.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: true });
  await tab.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
  if (script) await tab.send('Page.addScriptToEvaluateOnNewDocument', { source: script });
  tab.close = () => browser.connection.send('Target.closeTarget', { targetId });
  return tab;
}

// A browser context of its own: empty storage, no service worker, nothing cached.
async function freshContext(browser) {
  const { browserContextId } = await browser.connection.send('Target.createBrowserContext');
  return browserContextId;
}

const text = (id) => `(document.getElementById('${id}') && !document.getElementById('${id}').hidden ? document.getElementById('${id}').textContent : '')`;
const statusText = text('status');
const noticeText = text('notice');
function clickButton(tab, label) {
  return tab.evaluate(`(() => { const b = [...document.querySelectorAll('button')].find((b) => b.textContent === ${JSON.stringify(label)}); if (!b) return false; b.click(); return true; })()`);
}
async function reloadAndWait(tab) {
  const origin = await tab.evaluate('performance.timeOrigin');
  await tab.send('Page.reload', { ignoreCache: false });
  await play.waitForDealtTable(tab, origin);
}

export async function offlineAndUpdate({ tab, server, site, work, check, expect }) {
  await check('a reload with no network starts the stored game', async () => {
    const before = await play.tableState(tab);
    server.control.offline = true;
    await tab.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    try {
      await reloadAndWait(tab);
      const after = await play.tableState(tab);
      expect(after.moves === before.moves && after.cards === before.cards, `moves ${after.moves} offline, ${before.moves} before`);
    } finally {
      server.control.offline = false;
      await tab.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    }
  });

  await check('a new version is stored in the background and taken at the next start', async () => {
    // The next version of the site: another version mark in the page and the service worker.
    const oldVersion = await tab.evaluate('solitaireShell.version');
    const next = path.join(work, 'site-next');
    fs.cpSync(site, next, { recursive: true });
    const newVersion = 'fedcba987654';
    for (const name of ['index.html', 'sw.js']) {
      const file = path.join(next, name);
      fs.writeFileSync(file, fs.readFileSync(file, 'utf8').replaceAll(oldVersion, newVersion));
      fs.rmSync(file + '.br');
      fs.rmSync(file + '.gz');
    }
    server.control.root = next;
    try {
      const before = await play.tableState(tab);
      const origin = await tab.evaluate('performance.timeOrigin');
      const registration = 'navigator.serviceWorker.getRegistration()';
      await tab.evaluate(`${registration}.then((r) => r.update()).then(() => true)`);
      await tab.waitFor(`${registration}.then((r) => !!r && r.waiting !== null)`, 30, 'the new version waiting');
      await delay(1000);
      expect(await tab.evaluate('performance.timeOrigin') === origin, 'the page was reloaded under the running game');
      expect(await tab.evaluate('solitaireShell.version') === oldVersion, 'the running game changed its version');
      // The next start: the waiting version takes over before the game runs.
      await tab.send('Page.reload', { ignoreCache: false });
      await tab.waitFor(`performance.timeOrigin !== ${origin} && window.solitaireShell && solitaireShell.version === '${newVersion}'`, 60,
        'the new version');
      await play.waitForDealtTable(tab, origin);
      const after = await play.tableState(tab);
      expect(after.moves === before.moves, `moves ${after.moves} in the new version, ${before.moves} before`);
    } finally {
      server.control.root = site;
    }
  });
}

export async function oneGameAcrossTabs(context) {
  const { tab, url, check, expect } = context;
  await check('a second tab offers to play here, and the first one then stops', async () => {
    const before = await play.tableState(tab);
    const second = await newTab(context);
    try {
      await second.navigate(url);
      await second.waitFor(`${statusText} === 'The game is open in another tab.Play here'`, 30, 'the offer in the second tab');
      expect(await second.evaluate('Module.solitairePage.firstFrameAt') === 0, 'the second tab started a game');
      expect(await clickButton(second, 'Play here'), 'no "Play here" button');
      await play.waitForDealtTable(second);
      await tab.waitFor(`${statusText}.startsWith('The game is now played in another tab.')`, 10, 'the first tab saying it stopped');
      const taken = await play.tableState(second);
      expect(taken.moves === before.moves && taken.cards === before.cards, `the second tab plays moves ${taken.moves}, not ${before.moves}`);
      const frames = await tab.evaluate('Module.solitairePage.frameCount');
      await delay(500);
      expect(await tab.evaluate('Module.solitairePage.frameCount') === frames, 'the first tab still runs frames');
    } finally {
      await second.close();
    }
    // The first tab takes the game back with its own "Play here".
    const origin = await tab.evaluate('performance.timeOrigin');
    expect(await clickButton(tab, 'Play here'), 'no "Play here" in the first tab');
    await play.waitForDealtTable(tab, origin);
  });
}

export async function friendsDeal(context) {
  const { browser, server, check, expect, desktopTable, width, height } = context;
  await check("a friend's link deals that deal; a card dropped where it cannot go buzzes", async () => {
    const contextId = await freshContext(browser);
    const tab = await newTab(context, {
      contextId, script: 'navigator.vibrate = (ms) => { (window.buzzes = window.buzzes || []).push(ms); return true; };',
    });
    try {
      await browser.connection.send('Browser.grantPermissions', {
        browserContextId: contextId, origin: server.url.replace(/\/$/, ''), permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'],
      });
      await tab.navigate(`${server.url}?seed=4242&deal=31337&draw=3`);
      await play.waitForDealtTable(tab);
      const desktop = desktopTable(width, height, 1, ['--deal', '31337', '--draw', '3']);
      const misplaced = misplacedCards((await play.tableState(tab)).objects, desktop.objects);
      expect(misplaced.length === 0, `not the desktop's deal 31337: ${misplaced.join(', ')}`);
      expect(!(await tab.evaluate('location.search')).includes('deal'), 'the address keeps the deal: a reload would deal it again');

      // "Challenge a friend" in the new-game dialog hands on this deal's link.
      await tab.key('n', 'KeyN', 78);
      await delay(800);
      const button = (await play.tableState(tab)).objects.find((o) => o.name === 'ChallengeFriend');
      expect(button, 'no "Challenge a friend" button in the new-game dialog');
      await tab.tap(button.screenX, button.screenY);
      await tab.waitFor(`${noticeText}.includes('?deal=31337&draw=3')`, 10, 'the link said on the page');
      await tab.key('Escape', 'Escape', 27);
      await delay(800);

      // A tableau card dropped on a foundation that cannot take it flies back, with a buzz.
      await play.settle(tab);
      const state = await play.tableState(tab);
      const foundation = state.objects.find((o) => o.name === 'Foundation #3');
      let buzzed = false;
      for (let column = 0; column < 7 && !buzzed; ++column) {
        const cards = state.objects.filter((o) => o.name.startsWith('Card(') && o.path.includes(`/Tableau #${column}/`));
        if (cards.length === 0) continue;
        const top = cards.reduce((a, b) => (b.path.length > a.path.length ? b : a));
        await tab.drag(top.screenX, top.screenY, foundation.screenX, foundation.screenY);
        await play.settle(tab);
        buzzed = (await tab.evaluate('(window.buzzes || []).length')) > 0;
      }
      expect(buzzed, 'no buzz for a card sent back');
    } finally {
      await tab.close();
      await browser.connection.send('Target.disposeBrowserContext', { browserContextId: contextId });
    }
  });
}

export async function poorNetworkAndStorage(context) {
  const { browser, server, url, page, check, expect } = context;
  const programFile = fs.readdirSync(context.site).find((f) => /^index\.[0-9a-f]+\.wasm$/.test(f));

  // Each in a browser context of its own: nothing stored, no service worker.
  async function inFreshTab(body, script) {
    const contextId = await freshContext(browser);
    const tab = await newTab(context, { contextId, script });
    try {
      await body(tab);
    } finally {
      await tab.close();
      await browser.connection.send('Target.disposeBrowserContext', { browserContextId: contextId });
    }
  }

  await check('a download cut off, refused or damaged is said in words a player understands, and "Try again" starts the game', async () => {
    for (const fault of ['cut', '404', 'damage']) {
      await inFreshTab(async (tab) => {
        server.control.faults.set(programFile, fault);
        try {
          await tab.navigate(url);
          await tab.waitFor(`${statusText}.startsWith('The game could not be downloaded.')`, 30, `the ${fault} download's message`);
          const shown = await tab.evaluate(statusText);
          expect(!/Aborted|RuntimeError|wasm|ASSERTIONS/.test(shown), `${fault}: a developer's message: ${shown}`);
        } finally {
          server.control.faults.delete(programFile);
        }
        expect(await clickButton(tab, 'Try again'), `${fault}: no "Try again"`);
        await play.waitForDealtTable(tab);
      });
    }
  });

  await check("a program that cannot start says so in a player's words", async () => {
    await inFreshTab(async (tab) => {
      await tab.navigate(`${server.url}?seed=not-a-number`);
      await tab.waitFor(`${statusText}.startsWith('The game stopped after an error.')`, 60, 'the message');
      const shown = await tab.evaluate(statusText);
      expect(!/seed|parameters|could not be parsed/i.test(shown), `a developer's message: ${shown}`);
      expect(shown.endsWith('Try again'), `no "Try again": ${shown}`);
    });
  });

  await check('the download shows how far it has come', async () => {
    await inFreshTab(async (tab) => {
      await tab.send('Network.emulateNetworkConditions', { offline: false, latency: 20, downloadThroughput: 4e6 / 8, uploadThroughput: 4e6 / 8 });
      await tab.navigate(url);
      await tab.waitFor(`/^Loading the game… [0-9.]+ of [0-9.]+ MB$/.test(${statusText})`, 30, 'the progress');
      await play.waitForDealtTable(tab);
    });
  });

  await check('a full storage quota is said once; the game plays on and is saved once there is room', async () => {
    await (async (tab) => {
      const origin = server.url.replace(/\/$/, '');
      await tab.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 });
      const before = await play.tableState(tab);
      for (let i = 0; i < 3; ++i) {
        await tab.key('d', 'KeyD', 68);
        await play.settle(tab);
      }
      const drawn = await play.tableState(tab);
      expect(Number(drawn.moves) > Number(before.moves), `no card drawn (moves ${drawn.moves})`);
      try {
        await tab.waitFor(`${noticeText}.startsWith('The game cannot be saved in this browser now.')`, 40, 'the notice');
      } catch (error) {
        const state = await tab.evaluate('JSON.stringify({ error: Module.solitairePage.storageError, failing: Module.solitairePage.saveFailing, ' +
          'inFlight: Module.solitairePage.inFlight, saved: Module.solitairePage.syncCount, notice: document.getElementById("notice").textContent })');
        throw new Error(`${error.message}: ${state}`);
      }
      const played = await play.tableState(tab);
      await tab.send('Storage.overrideQuotaForOrigin', { origin });
      await tab.waitFor(`!Module.solitairePage.saveFailing && ${noticeText} === ''`, 20, 'the game saved again');
      await reloadAndWait(tab);
      const after = await play.tableState(tab);
      expect(after.moves === played.moves && after.cards === played.cards, `moves ${after.moves} after the reload, ${played.moves} played`);
    })(context.tab);
  });

  const noStorage = 'This browser does not let the page keep the game: it starts anew on every visit.';
  for (const [what, script] of [
    ['no IndexedDB at all', 'Object.defineProperty(window, "indexedDB", { value: undefined });'],
    ['IndexedDB refusing to open', 'IDBFactory.prototype.open = function () { const r = {}; setTimeout(() => { r.error = new DOMException("refused", "UnknownError"); if (r.onerror) r.onerror({ preventDefault() {} }); }); return r; };'],
  ]) {
    await check(`with ${what} the game starts unsaved and says so; the loading text goes with the table`, async () => {
      await inFreshTab(async (tab) => {
        await tab.navigate(url);
        await play.waitForDealtTable(tab);
        expect(await tab.evaluate(noticeText) === noStorage, `the notice reads: ${await tab.evaluate(noticeText)}`);
        expect(await tab.evaluate(statusText) === '', `the loading text stays: ${await tab.evaluate(statusText)}`);
        const state = await play.tableState(tab);
        expect(state.cards.length > 0, 'no table');
      }, script);
    });
  }

  await check('time to a playable table on a throttled phone (figure only)', async () => {
    const first = await timeFirstVisit(browser, url, context);
    page.throttled = first.playable;
    page.throttledSteps = first.steps;
  });
}
