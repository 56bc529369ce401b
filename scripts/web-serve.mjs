// Serves the site scripts/web makes (build/web/site) as a host should: the Brotli or gzip copy a
// browser accepts, with its Content-Encoding; files whose names carry a content hash cached for a
// year, everything else checked anew on every visit (the page, the service worker, the manifest).
//
//   node scripts/web-serve.mjs SITE_DIR PORT
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};

// A name such as index.0123456789ab.wasm never changes its content.
export function isHashed(name) {
  return /\.[0-9a-f]{12}\.[a-z]+$/.test(name);
}

// Answers a GET for `name` (a path under `root`) from the files, choosing a compressed copy by
// the request's Accept-Encoding. Returns false when there is no such file (nothing is sent).
export function sendFile(request, response, root, name) {
  const base = path.resolve(root);
  const file = path.join(base, name.endsWith('/') ? name + 'index.html' : name);
  if (!file.startsWith(base + path.sep)) return false;
  let stat;
  try {
    stat = fs.statSync(file);
  } catch {
    return false;
  }
  if (!stat.isFile()) return false;
  const accepted = String(request.headers['accept-encoding'] || '');
  let body = file;
  let encoding = null;
  for (const [suffix, name] of [['.br', 'br'], ['.gz', 'gzip']]) {
    if (new RegExp(`\\b${name}\\b`).test(accepted) && fs.existsSync(file + suffix)) {
      body = file + suffix;
      encoding = name;
      break;
    }
  }
  const headers = {
    'Content-Type': types[path.extname(file)] || 'application/octet-stream',
    'Content-Length': fs.statSync(body).size,
    'Cache-Control': isHashed(path.basename(file)) ? 'public, max-age=31536000, immutable' : 'no-cache',
    Vary: 'Accept-Encoding',
  };
  if (encoding) headers['Content-Encoding'] = encoding;
  response.writeHead(200, headers);
  if (request.method === 'HEAD') response.end();
  else fs.createReadStream(body).pipe(response);
  return true;
}

if (process.argv[1] && path.resolve(process.argv[1]) === new URL(import.meta.url).pathname) {
  const [root, port] = process.argv.slice(2);
  http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (!sendFile(request, response, root, name)) response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
  }).listen(Number(port), '127.0.0.1');
}
