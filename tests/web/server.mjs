// A web server on 127.0.0.1 for the page under test: the site's files as the site's own server
// sends them (scripts/web-serve.mjs: compressed copies, cache lifetimes), and what a poor network
// does to them on request: no answer at all (offline), a file cut off half way, a 404, a damaged
// file. It counts the bytes it sends.
import http from 'node:http';
import path from 'node:path';
import { sendFile } from '../../scripts/web-serve.mjs';

// Resolves to { url, close, control } once the server listens on a free port. `routes` maps a
// path to a handler (request, response, body) for answers that are not files; `folders` maps a
// path prefix to another folder. `control` steers it while it runs:
//   root      the site's folder (another one for a new version of the site)
//   offline   true: every connection is dropped without an answer
//   faults    a map from a file's name (index.0123.wasm) to 'cut', '404' or 'damage'
//   sent      [{ name, bytes, encoding }] of every file answered
export function serve(folder, routes = {}, folders = {}) {
  const control = { root: path.resolve(folder), offline: false, faults: new Map(), sent: [] };
  const server = http.createServer((request, response) => {
    if (control.offline) {
      request.socket.destroy();
      return;
    }
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (routes[name]) {
      const chunks = [];
      request.on('data', (chunk) => chunks.push(chunk));
      request.on('end', () => routes[name](request, response, Buffer.concat(chunks).toString('utf8')));
      return;
    }
    const fault = control.faults.get(path.basename(name));
    if (fault === '404') {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    if (fault === 'cut' || fault === 'damage') {
      // The headers promise the whole file; a cut answer ends half way, a damaged one is garbage.
      const size = 1 << 20;
      response.writeHead(200, { 'Content-Type': 'application/wasm', 'Content-Length': size, 'Cache-Control': 'no-store' });
      if (fault === 'damage') response.end(Buffer.alloc(size, 0x5a));
      else response.write(Buffer.alloc(size / 2, 0), () => request.socket.destroy());
      return;
    }
    const prefix = Object.keys(folders).find((p) => name.startsWith(p));
    const root = prefix ? folders[prefix] : control.root;
    const inner = prefix ? name.slice(prefix.length - 1) : name;
    const originalWriteHead = response.writeHead.bind(response);
    response.writeHead = (status, headers) => {
      control.sent.push({ name, bytes: Number(headers['Content-Length'] || 0), encoding: headers['Content-Encoding'] || '' });
      return originalWriteHead(status, headers);
    };
    if (!sendFile(request, response, root, inner)) {
      response.writeHead = originalWriteHead;
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({
        url: `http://127.0.0.1:${port}/`,
        control,
        close: () => new Promise((done) => {
          server.closeAllConnections();
          server.close(done);
        }),
      });
    });
  });
}

// A port on this machine where nothing listens (taken and let go again).
export function closedPort() {
  return new Promise((resolve, reject) => {
    const probe = http.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}
