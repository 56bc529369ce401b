// Headless Chromium driven over the DevTools protocol (its WebSocket), with nothing but Node:
// the browser is started with a fresh profile, and a page session gives commands and events.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// Node before 22 has the WebSocket client behind a flag: a script that drives the browser runs
// itself again with it and ends with that run's status (call before anything else).
export function runWithWebSocket() {
  if (typeof WebSocket !== 'undefined' || process.env.SOLITAIRE_WEBSOCKET_FLAG) return;
  const run = spawnSync(process.execPath, ['--experimental-websocket', ...process.argv.slice(1)], {
    stdio: 'inherit',
    env: { ...process.env, SOLITAIRE_WEBSOCKET_FLAG: '1' },
  });
  process.exit(run.status === null ? 1 : run.status);
}

// The first Chromium on the PATH.
export function findChromium() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome', 'google-chrome-stable']) {
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {}
    }
  }
  return null;
}

function delay(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// One WebSocket to the browser; sessions of attached pages share it (flat sessions).
class Connection {
  constructor(socket) {
    this.socket = socket;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    socket.addEventListener('message', (event) => {
      const message = JSON.parse(event.data);
      if (message.id && this.pending.has(message.id)) {
        const { resolve, reject, method } = this.pending.get(message.id);
        this.pending.delete(message.id);
        if (message.error) reject(new Error(`${method}: ${message.error.message}`));
        else resolve(message.result);
      } else if (message.method) {
        for (const listener of this.listeners) listener(message);
      }
    });
    socket.addEventListener('close', () => {
      for (const { reject, method } of this.pending.values()) reject(new Error(`${method}: the browser closed`));
      this.pending.clear();
    });
  }
  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.socket.send(JSON.stringify(message));
    });
  }
  on(listener) {
    this.listeners.push(listener);
  }
}

export class Page {
  constructor(connection, sessionId) {
    this.connection = connection;
    this.sessionId = sessionId;
    this.events = [];
    connection.on((message) => {
      if (message.sessionId === sessionId) this.events.push(message);
    });
  }
  send(method, params = {}) {
    return this.connection.send(method, params, this.sessionId);
  }
  // The value of a JavaScript expression in the page (awaited when it is a promise).
  async evaluate(expression) {
    const result = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (result.exceptionDetails) {
      const details = result.exceptionDetails;
      throw new Error(`in the page: ${details.exception ? details.exception.description : details.text}`);
    }
    return result.result.value;
  }
  // Waits until the expression is true, checking every 100 ms; fails after `seconds`. A page
  // that is still loading may not answer yet: that counts as not yet.
  async waitFor(expression, seconds, what) {
    const end = Date.now() + seconds * 1000;
    let lastError = '';
    for (;;) {
      try {
        if (await this.evaluate(expression)) return;
      } catch (error) {
        lastError = ` (last answer: ${error.message})`;
      }
      if (Date.now() > end) throw new Error(`waited ${seconds} s for ${what}${lastError}`);
      await delay(100);
    }
  }
  async navigate(url) {
    await this.send('Page.navigate', { url });
  }
  async screenshotPng() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }
  // A one-finger tap: touch start and end at the point (CSS pixels).
  async tap(x, y) {
    const point = [{ x, y, radiusX: 1, radiusY: 1, force: 1, id: 1 }];
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
  // A one-finger drag from one point to another in a few steps.
  async drag(x0, y0, x1, y1, steps = 10) {
    const at = (x, y) => [{ x, y, radiusX: 1, radiusY: 1, force: 1, id: 1 }];
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(x0, y0) });
    for (let i = 1; i <= steps; ++i) {
      await this.send('Input.dispatchTouchEvent', {
        type: 'touchMove', touchPoints: at(x0 + ((x1 - x0) * i) / steps, y0 + ((y1 - y0) * i) / steps),
      });
      await new Promise((resolve) => setTimeout(resolve, 16));
    }
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
  async key(key, code, keyCode, modifiers = 0) {
    const base = { key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode, modifiers };
    await this.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...base });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...base });
  }
}

export class Browser {
  // Starts Chromium headless with a new, empty profile and opens one page of the given size.
  static async launch({ width, height, log }) {
    const executable = findChromium();
    if (!executable) throw new Error('no Chromium on the PATH (Debian package chromium)');
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'solitaire-chromium-'));
    const args = [
      '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
      // WebGL without a GPU: SwiftShader, the software GL the frame times are measured on.
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      // Frames keep coming although no window is visible.
      '--disable-renderer-backgrounding', '--disable-background-timer-throttling',
      '--autoplay-policy=no-user-gesture-required',
      `--window-size=${width},${height}`, '--remote-debugging-port=0', 'about:blank',
    ];
    // Chromium's sandbox refuses to run as root; as any other user it stays on.
    if (typeof process.getuid === 'function' && process.getuid() === 0) args.unshift('--no-sandbox');
    // A process group of its own, so that closing ends Chromium's helper processes too.
    const child = spawn(executable, args, { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
    let stderr = '';
    child.stderr.on('data', (chunk) => {
      stderr += chunk;
      if (stderr.length > 100000) stderr = stderr.slice(-50000);
    });
    const browser = new Browser(child, profile);
    try {
      const endpoint = await browser.waitForEndpoint(30, () => stderr);
      const socket = new WebSocket(endpoint);
      await new Promise((resolve, reject) => {
        socket.addEventListener('open', resolve, { once: true });
        socket.addEventListener('error', () => reject(new Error('cannot reach the browser at ' + endpoint)), { once: true });
      });
      browser.connection = new Connection(socket);
      const { targetId } = await browser.connection.send('Target.createTarget', { url: 'about:blank' });
      const { sessionId } = await browser.connection.send('Target.attachToTarget', { targetId, flatten: true });
      browser.page = new Page(browser.connection, sessionId);
      if (log) log(`browser: ${executable} (${(await browser.connection.send('Browser.getVersion')).product})`);
      return browser;
    } catch (error) {
      await browser.close();
      throw new Error(`${error.message}\n${stderr.slice(-3000)}`);
    }
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
  }

  // Chromium writes its DevTools port into the profile folder once it listens.
  async waitForEndpoint(seconds, stderr) {
    const file = path.join(this.profile, 'DevToolsActivePort');
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
      if (this.child.exitCode !== null) throw new Error(`Chromium ended at once (exit ${this.child.exitCode})`);
      try {
        const [port, browserPath] = fs.readFileSync(file, 'utf8').split('\n');
        if (port && browserPath) return `ws://127.0.0.1:${port.trim()}${browserPath.trim()}`;
      } catch {}
      await delay(100);
    }
    throw new Error(`Chromium gave no DevTools address within ${seconds} s`);
  }

  async close() {
    if (this.child.exitCode === null && this.child.signalCode === null) {
      const exited = new Promise((resolve) => this.child.once('exit', resolve));
      try {
        process.kill(-this.child.pid, 'SIGKILL');
      } catch {}
      await Promise.race([exited, delay(5000)]);
    }
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}
