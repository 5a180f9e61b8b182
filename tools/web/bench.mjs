// The game frame of one level in the browser beside the native one: the same
// routine (dunvel --bench M-L) run by the native binary and by the page
// (?bench=M-L) in headless Chromium, both lines printed with their basis, and
// the ratio of their best round means.
// Usage: node tools/web/bench.mjs DIST_DIR NATIVE_BINARY [M-L]
// (DUNVEL_WEB_NODE names the folder where puppeteer-core was installed,
// build-web/node by default; CHROMIUM the browser, /usr/bin/chromium.)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(path.resolve(process.env.DUNVEL_WEB_NODE || 'build-web/node', 'package.json'));
const puppeteer = require('puppeteer-core');

const [distArg, binary, level = '3-12'] = process.argv.slice(2);
if (!distArg || !binary || !/^\d+-\d+$/.test(level)) {
  console.error('usage: node tools/web/bench.mjs DIST_DIR NATIVE_BINARY [M-L]');
  process.exit(2);
}
const dist = path.resolve(distArg);
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const site = http.createServer((req, res) => {
  const name = new URL(req.url, 'http://x').pathname.replace(/^\/+/, '') || 'index.html';
  const file = path.join(dist, path.normalize(name));
  if (!file.startsWith(dist) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => site.listen(0, '127.0.0.1', resolve));

const mean = (line) => {
  const m = /best mean ([\d.]+) us/.exec(line || '');
  return m ? Number(m[1]) : NaN;
};

const native = execFileSync(binary, ['--bench', level], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] })
  .split('\n').find((l) => l.startsWith('bench '));
console.log('native: ', native);

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  pipe: true,
  args: ['--headless=new', '--no-sandbox', '--enable-unsafe-swiftshader',
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1', '--no-first-run'],
});
let code = 0;
try {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
  await page.goto(`http://127.0.0.1:${site.address().port}/?sw=0&bench=${level}`);
  await page.waitForFunction(() => window.dunvelBench, { timeout: 120000 });
  const web = await page.evaluate(() => window.dunvelBench);
  console.log('browser:', web);
  console.log(`browser / native (best round means): ${(mean(web) / mean(native)).toFixed(2)}`);
  if (errors.length) throw new Error(errors.join('; '));
} catch (e) {
  console.error('bench failed:', e.message);
  code = 1;
}
await browser.close();
site.close();
process.exit(code);
