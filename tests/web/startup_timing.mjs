// The time to a playable table as a phone on a poor network sees it: a first visit (a browser
// context of its own: nothing cached, no service worker) at 9 Mbit/s with 170 ms latency and the
// CPU slowed four times, from the navigation's start to the end of the first frame that drew the
// table (input is taken from then on). browser_test.mjs prints one such load; run alone it makes
// several and prints their median, and can record where the time goes as a CPU profile:
//
//   node tests/web/startup_timing.mjs --site build/web [--site OTHER_BUILD ...] [--loads 5]
//        [--profile FILE.cpuprofile]
//
// Several builds are loaded in turns (before and after a change, on a machine whose load varies).
// The profile opens in Chromium's DevTools (Performance panel); the program's functions carry
// their names in a build configured with -DSOLITAIRE_WEB_PROFILING=ON.
import fs from 'node:fs';
import path from 'node:path';
import { Browser, Page, runWithWebSocket } from './browser.mjs';
import { serve } from './server.mjs';

export const phone = { latency: 170, bitsPerSecond: 9e6, cpuSlowdown: 4 };

// One throttled first visit of `url` in a fresh browser context. Resolves to { playable, steps }:
// milliseconds after the navigation's start; `steps` tells where the time went. With `profile`
// the page's main thread is sampled from the navigation to the first frame.
export async function timeFirstVisit(browser, url, { width, height, profile = false } = {}) {
  const { browserContextId } = await browser.connection.send('Target.createBrowserContext');
  const { targetId } = await browser.connection.send('Target.createTarget', { url: 'about:blank', browserContextId });
  try {
    const { sessionId } = await browser.connection.send('Target.attachToTarget', { targetId, flatten: true });
    const tab = new Page(browser.connection, sessionId);
    for (const domain of ['Runtime', 'Page', 'Network']) await tab.send(`${domain}.enable`);
    await tab.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: true });
    await tab.send('Network.emulateNetworkConditions', {
      offline: false, latency: phone.latency,
      downloadThroughput: phone.bitsPerSecond / 8, uploadThroughput: phone.bitsPerSecond / 8,
    });
    await tab.send('Emulation.setCPUThrottlingRate', { rate: phone.cpuSlowdown });
    if (profile) {
      await tab.send('Profiler.enable');
      await tab.send('Profiler.setSamplingInterval', { interval: 200 });
      await tab.send('Profiler.start');
    }
    await tab.navigate(url);
    await tab.waitFor('window.Module && Module.solitairePage && Module.solitairePage.playableAt > 0', 90, 'the first frame');
    const recorded = profile ? (await tab.send('Profiler.stop')).profile : null;
    const steps = await tab.evaluate(`(() => {
      const resource = (ending) => performance.getEntriesByType('resource').find((r) => r.name.endsWith(ending));
      const mark = (name) => (performance.getEntriesByName(name)[0] || { startTime: NaN }).startTime;
      const navigation = performance.getEntriesByType('navigation')[0];
      return {
        page: navigation.responseEnd,
        script: (resource('.js') || {}).responseEnd,
        program: (resource('.wasm') || {}).responseEnd,
        compiled: mark('solitaire-compiled'),
        instantiated: mark('solitaire-instantiated'),
        storageRead: mark('solitaire-storage-read'),
        main: mark('solitaire-main'),
        firstFrame: Module.solitairePage.firstFrameAt,
        playable: Module.solitairePage.playableAt,
      };
    })()`);
    return { playable: steps.playable, steps, profile: recorded };
  } finally {
    await browser.connection.send('Target.closeTarget', { targetId });
    await browser.connection.send('Target.disposeBrowserContext', { browserContextId });
  }
}

export function describeSteps(steps) {
  return Object.entries(steps).filter(([, ms]) => Number.isFinite(ms)).map(([step, ms]) => `${step} ${Math.round(ms)}`).join(', ');
}

// The functions that took the most time of their own in a CPU profile.
function heaviest(profile, count) {
  const self = new Map();
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const ticks = new Map();
  for (const id of profile.samples) ticks.set(id, (ticks.get(id) || 0) + 1);
  const interval = (profile.endTime - profile.startTime) / 1000 / Math.max(1, profile.samples.length);
  for (const [id, n] of ticks) {
    const frame = byId.get(id).callFrame;
    const name = `${frame.functionName || '(anonymous)'} ${path.basename(frame.url || '')}`;
    self.set(name, (self.get(name) || 0) + n * interval);
  }
  return [...self].sort((a, b) => b[1] - a[1]).slice(0, count);
}

if (process.argv[1] && path.resolve(process.argv[1]) === new URL(import.meta.url).pathname) {
  runWithWebSocket();
  const option = (name, fallback) => {
    const at = process.argv.indexOf(name);
    return at > 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
  };
  // Several --site: their loads take turns, so that a busy machine slows each alike.
  const sites = process.argv.flatMap((arg, i) => (arg === '--site' && i + 1 < process.argv.length ? [process.argv[i + 1]] : []));
  if (sites.length === 0) sites.push('build/web');
  const loads = Number(option('--loads', '5'));
  const profileFile = option('--profile', '');
  for (const site of sites) {
    if (!fs.existsSync(path.join(site, 'site', 'index.html'))) {
      console.error(`no site in ${site}/site (scripts/web builds it)`);
      process.exit(2);
    }
  }
  if (!Number.isInteger(loads) || loads < 1) {
    console.error(`--loads wants a whole number above 0, not ${option('--loads')}`);
    process.exit(2);
  }
  const servers = await Promise.all(sites.map((site) => serve(path.join(path.resolve(site), 'site'))));
  const browser = await Browser.launch({ width: 540, height: 960 });
  try {
    const times = sites.map(() => []);
    for (let i = 0; i < loads; ++i) {
      for (let s = 0; s < sites.length; ++s) {
        const last = i === loads - 1 && s === sites.length - 1;
        const run = await timeFirstVisit(browser, `${servers[s].url}?seed=4242`,
          { width: 540, height: 960, profile: last && !!profileFile });
        times[s].push(run.playable);
        console.log(`${sites[s]} load ${i + 1}: playable at ${Math.round(run.playable)} ms (${describeSteps(run.steps)})`);
        if (run.profile) {
          fs.writeFileSync(profileFile, JSON.stringify(run.profile));
          console.log(`profile of the last load in ${profileFile}; most time of their own:`);
          for (const [name, ms] of heaviest(run.profile, 25)) console.log(`  ${ms.toFixed(0).padStart(6)} ms  ${name}`);
        }
      }
    }
    sites.forEach((site, s) => {
      const sorted = [...times[s]].sort((a, b) => a - b);
      console.log(`${site}: median of ${loads} loads ${Math.round(sorted[Math.floor((loads - 1) / 2)])} ms ` +
        `(fastest ${Math.round(sorted[0])}, slowest ${Math.round(sorted[loads - 1])})`);
    });
  } finally {
    await browser.close();
    await Promise.all(servers.map((server) => server.close()));
  }
}
