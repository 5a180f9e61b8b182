// Serves a built site (build-web/dist) as a static host should: gzip for what
// compresses, a year's lifetime for the files named by their content
// (NAME.HASH.EXT), revalidation for the rest. The validators it sends can be
// chosen, to try the page on hosts that send an ETag only, a Last-Modified
// only, or neither. The browser test imports it; run alone it serves until
// stopped.
// Usage: node tools/web/serve.mjs DIST_DIR [--port N] [--validators etag,last-modified|etag|last-modified|none]
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json', '.map': 'application/json',
  '.txt': 'text/plain; charset=utf-8', '.ttf': 'font/ttf', '.ttc': 'font/collection',
};
// Already compressed inside (pictures, sound): gzip would only cost time.
const STORED = new Set(['.png', '.jpg', '.mp3', '.ogg']);
export const HASHED = /\.[0-9a-f]{12}\.[a-z0-9]+$/;

// handler(req, res) for DIST; every answer is told to `onServe({name, bytes,
// status})` (bytes as sent on the wire). `validators` is a set of 'etag' and
// 'last-modified'.
export function siteHandler(dist, { validators = new Set(['etag', 'last-modified']), onServe = () => {} } = {}) {
  const root = path.resolve(dist);
  const bodies = new Map();
  const body = (file) => {
    const stat = fs.statSync(file);
    const key = `${file}@${stat.mtimeMs}`;
    if (!bodies.has(key)) {
      const raw = fs.readFileSync(file);
      const gz = STORED.has(path.extname(file)) ? null : zlib.gzipSync(raw, { level: 9 });
      bodies.set(key, { raw, gz, stat });
    }
    return bodies.get(key);
  };
  return (req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      onServe({ name, bytes: 0, status: 404 });
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    const { raw, gz, stat } = body(file);
    const gzip = gz && /\bgzip\b/.test(req.headers['accept-encoding'] || '');
    const sent = gzip ? gz : raw;
    const headers = {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': HASHED.test(name) ? 'public, max-age=31536000, immutable' : 'no-cache',
      Vary: 'Accept-Encoding',
    };
    const tag = `"${stat.mtimeMs.toString(36)}-${raw.length.toString(36)}"`;
    const modified = new Date(Math.floor(stat.mtimeMs / 1000) * 1000).toUTCString();
    if (validators.has('etag')) headers.ETag = tag;
    if (validators.has('last-modified')) headers['Last-Modified'] = modified;
    const since = Date.parse(req.headers['if-modified-since'] || '');
    const fresh = (validators.has('etag') && req.headers['if-none-match'] === tag) ||
      (validators.has('last-modified') && !req.headers['if-none-match'] && since >= Date.parse(modified));
    if (fresh) {
      onServe({ name, bytes: 0, status: 304 });
      res.writeHead(304, headers).end();
      return;
    }
    if (gzip) headers['Content-Encoding'] = 'gzip';
    headers['Content-Length'] = sent.length;
    onServe({ name, bytes: sent.length, status: 200 });
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : sent);
  };
}

export function parseValidators(text) {
  if (text === 'none') return new Set();
  const set = new Set(text.split(','));
  for (const v of set) {
    if (v !== 'etag' && v !== 'last-modified') throw new Error(`unknown validator "${v}"`);
  }
  return set;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const dist = args.find((a, i) => !a.startsWith('--') && !(i > 0 && args[i - 1].startsWith('--')));
  const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
  if (!dist || !fs.existsSync(dist)) {
    console.error('usage: node tools/web/serve.mjs DIST_DIR [--port N] [--validators etag,last-modified|none]');
    process.exit(2);
  }
  const port = Number(option('--port', '8000'));
  const server = http.createServer(siteHandler(dist, { validators: parseValidators(option('--validators', 'etag,last-modified')) }));
  server.listen(port, '127.0.0.1', () => console.log(`Serving http://localhost:${port} (ctrl+C stops)`));
}
