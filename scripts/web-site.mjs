// Makes the site to host from the web build (run by scripts/web): build/web/site with the page,
// its script and program under names that carry a hash of their content (so that they can be
// cached for good), the web app manifest, the icons drawn at this step, the service worker that
// keeps the game for offline starts, and Brotli and gzip copies of every text and program file.
//
//   node scripts/web-site.mjs BUILD_DIR SOURCE_DIR
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { drawIcon, tableGreen } from './web-icons.mjs';

const [build, source] = process.argv.slice(2).map((p) => path.resolve(p));
if (!build || !source) {
  console.error('usage: node scripts/web-site.mjs BUILD_DIR SOURCE_DIR');
  process.exit(2);
}
const site = path.join(build, 'site');
fs.rmSync(site, { recursive: true, force: true });
fs.mkdirSync(path.join(site, 'icons'), { recursive: true });

function hashOf(...parts) {
  const hash = crypto.createHash('sha256');
  for (const part of parts) hash.update(part);
  return hash.digest('hex').slice(0, 12);
}
function write(name, data) {
  fs.writeFileSync(path.join(site, name), data);
}
// Replaces every {{key}} of a template; a key the template names but `values` lacks is an error.
function fill(template, values, what) {
  return template.replace(/\{\{(\w+)\}\}/g, (_, key) => {
    if (!(key in values)) throw new Error(`${what}: no value for {{${key}}}`);
    return values[key];
  });
}

const script = fs.readFileSync(path.join(build, 'index.js'));
const program = fs.readFileSync(path.join(build, 'index.wasm'));
const scriptName = `index.${hashOf(script)}.js`;
const programName = `index.${hashOf(program)}.wasm`;
write(scriptName, script);
write(programName, program);

const iconSizes = [192, 512];
const icons = iconSizes.map((size) => {
  const name = `icons/icon-${size}.${hashOf(String(size), fs.readFileSync(new URL('./web-icons.mjs', import.meta.url)))}.png`;
  write(name, drawIcon(size));
  return { name, size };
});
const touchIcon = `icons/touch-icon-180.png`;
write(touchIcon, drawIcon(180));

const manifest = JSON.stringify({
  name: 'Solitaire',
  short_name: 'Solitaire',
  description: 'Klondike solitaire: draw one or three, winnable deals, daily challenges.',
  id: './',
  start_url: './',
  scope: './',
  display: 'standalone',
  orientation: 'any',
  theme_color: tableGreen,
  background_color: tableGreen,
  icons: icons.flatMap(({ name, size }) => [
    { src: name, sizes: `${size}x${size}`, type: 'image/png', purpose: 'any' },
    { src: name, sizes: `${size}x${size}`, type: 'image/png', purpose: 'maskable' },
  ]),
}, null, 1);
write('manifest.webmanifest', manifest);

const template = fs.readFileSync(path.join(source, 'platform/web/index.html'), 'utf8');
const workerTemplate = fs.readFileSync(path.join(source, 'platform/web/sw.js'), 'utf8');
// One version for the whole set: any change of any file makes a new one.
const version = hashOf(scriptName, programName, template, workerTemplate, manifest, touchIcon);
write('index.html', fill(template, {
  version, script: scriptName, program: programName, programSize: String(program.length), touchIcon,
}, 'index.html'));
const stored = ['./', scriptName, programName, 'manifest.webmanifest', touchIcon, ...icons.map((i) => i.name)];
write('sw.js', fill(workerTemplate, { version, files: JSON.stringify(stored) }, 'sw.js'));

// Compressed copies for servers that send them as they are (scripts/web --serve does).
let wire = 0;
for (const name of ['index.html', scriptName, programName, 'sw.js', 'manifest.webmanifest']) {
  const data = fs.readFileSync(path.join(site, name));
  const brotli = zlib.brotliCompressSync(data, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length },
  });
  write(name + '.br', brotli);
  write(name + '.gz', zlib.gzipSync(data, { level: 9 }));
  if (name !== 'sw.js') wire += brotli.length;
}
console.log(`web: site in ${path.relative(process.cwd(), site)} (version ${version}; ` +
  `${program.length} bytes of program, ${wire} bytes with Brotli for a first visit's page, script and program)`);
