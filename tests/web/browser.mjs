// The browser build in headless Chromium, played by touch: home, mission 1,
// level 1, three bottles, 1-1's recorded solution, the level-cleared overlay;
// then a reload and a browser restart find level 2 open (the save survived),
// the notice beside the page is shown, and with the network off the service
// worker still brings up the home screen. A resized page gets a canvas of the
// new size at its pixel ratio with touches still on the buttons; on 3-12 a
// pinch zooms the view out and in, and the frame times of the zoomed-out view
// with a bottle in flight are printed; a hidden tab stops the flight and the
// sound until it is shown again; a touchcancel mid-pull throws nothing; the
// close button on the home screen leaves fullscreen and the page plays on.
// The first visit's transfer before the first frame is held to a limit, and
// the first frame under throttled networks is reported; the menus work on
// the start pack alone while a level's pack arrives behind a bar; on hosts
// with an ETag only, a Last-Modified only or neither, a full first visit
// fetches each file once and then plays every mission offline. The
// level-cleared overlay's link button copies the run's link, which a fresh
// profile then watches to the same overlay, saving nothing. Last, every
// recorded solution replayed by the page (?digest) must give the desktop
// binary's digest lines (--digest), all 52 equal. Any console error or
// uncaught exception fails.
// Usage: node tests/web/browser.mjs DIST_DIR SOURCE_DIR [SHOTS_DIR]
// (DUNVEL_WEB_NODE names the folder where puppeteer-core was installed,
// build-web/node by default; DUNVEL_NATIVE the desktop binary,
// SOURCE_DIR/build/dunvel by default).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { siteHandler } from '../../tools/web/serve.mjs';

const require = createRequire(path.resolve(process.env.DUNVEL_WEB_NODE || 'build-web/node', 'package.json'));
const puppeteer = require('puppeteer-core');

const [distArg, sourceDir, shotsArg] = process.argv.slice(2);
const dist = distArg && path.resolve(distArg);
if (!distArg || !sourceDir) {
  console.error('usage: node tests/web/browser.mjs DIST_DIR SOURCE_DIR [SHOTS_DIR]');
  process.exit(2);
}
const shots = shotsArg || fs.mkdtempSync(path.join(os.tmpdir(), 'dunvel-web-shots-'));
fs.mkdirSync(shots, { recursive: true });
const NOTICE = '网页版测试通知：今天也要加油';
const DESIGN = { w: 800, h: 480 };
// The widest view of the design: 21:9 at 480 points.
const WIDEST = 1120;
// Where the bottle-choice screen shows each kind (design points).
const BOTTLE_BUTTONS = { 1: [257, 72], 2: [392, 84] };

// Before the first frame a first visit may transfer this much (gzipped).
const FIRST_FRAME_BYTES = 2.5e6;

function listen(handler) {
  const server = http.createServer(handler);
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}
// A pack whose name matches a hold is sent up to half, and the rest when
// released: the page meanwhile has only part of it.
const holds = [];
function hold(pattern) {
  let release;
  const done = new Promise((resolve) => {
    release = resolve;
  });
  holds.push({ pattern, done });
  return () => {
    holds.splice(holds.findIndex((h) => h.pattern === pattern), 1);
    release();
  };
}
function holding(req, res, dist) {
  const name = new URL(req.url, 'http://x').pathname.replace(/^\/+/, '');
  const h = holds.find((x) => x.pattern.test(name));
  if (!h) return false;
  const body = fs.readFileSync(path.join(dist, name));
  res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': body.length });
  res.write(body.subarray(0, body.length >> 1));
  h.done.then(() => res.end(body.subarray(body.length >> 1)));
  return true;
}
// The site, gzipped as a static host sends it, with a test notice beside the
// page; what it sent is counted.
const served = [];
let noticeRequests = 0;
let noticeMissing = false;
// The first notice is held back until the first visit has been measured.
let releaseNotice;
const noticeHeld = new Promise((resolve) => {
  releaseNotice = resolve;
});
const files = siteHandler(dist, { onServe: (f) => served.push(f) });
const site = await listen((req, res) => {
  if (new URL(req.url, 'http://x').pathname === '/notice.txt') {
    noticeRequests += 1;
    if (noticeMissing) {
      res.writeHead(404).end();
      return;
    }
    noticeHeld.then(() => {
      res.writeHead(200, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-cache' });
      res.end(NOTICE);
    });
    return;
  }
  if (!holding(req, res, dist)) files(req, res);
});
const origin = `http://127.0.0.1:${site.address().port}`;
const pageUrl = `${origin}/?stats=1`;

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dunvel-web-profile-'));
const launch = () => puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  pipe: true,
  userDataDir: profile,
  args: ['--headless=new', '--no-sandbox', '--enable-unsafe-swiftshader',
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1', '--no-first-run'],
});
let browser = await launch();
const failures = [];
let page;
let cdp;
const started = Date.now();
const log = (...a) => console.log(`[${((Date.now() - started) / 1000).toFixed(1)}s]`, ...a);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// `context`: a browser context of its own (a cold profile), or the browser's.
async function openPage(viewport, context = browser) {
  page = await context.newPage();
  page.on('console', (m) => {
    if (m.type() !== 'error') return;
    const where = (m.location() && m.location().url) || '';
    failures.push(`console error: ${m.text()} ${where}`);
  });
  page.on('pageerror', (e) => failures.push(`uncaught: ${e.message}`));
  await page.setViewport(viewport);
  cdp = await page.createCDPSession();
}

function check(ok, what) {
  if (!ok) throw new Error(what);
}

async function scene() {
  return JSON.parse(await page.evaluate(() => Module.ask('scene')));
}
function* nodes(n) {
  yield n;
  for (const c of n.children || []) yield* nodes(c);
}
const hasClass = (tree, name) => [...nodes(tree)].some((n) => n.class === name);
async function waitFor(what, test, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    let tree = null;
    try {
      tree = await scene();
    } catch {
      // The runtime is not up yet.
    }
    if (tree && test(tree)) return tree;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}
const waitForScreen = (name, seconds) => waitFor(name, (t) => hasClass(t, name), seconds);

// Design points (origin bottom-left) to page pixels on the canvas: the game
// keeps 480 points of height and shows the width the canvas's shape gives,
// 800 to 1120 points, the design area in the middle.
async function toPage([x, y]) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  const shown = Math.min(Math.max((r.width / r.height) * DESIGN.h, DESIGN.w), WIDEST);
  const k = Math.min(r.width / shown, r.height / DESIGN.h);
  const left = r.left + (r.width - DESIGN.w * k) / 2;
  const bottom = r.top + (r.height + DESIGN.h * k) / 2;
  return { x: left + x * k, y: bottom - y * k };
}
async function touch(type, point) {
  const touchPoints = point ? [{ ...(await toPage(point)), id: 1, radiusX: 1, radiusY: 1, force: 1 }] : [];
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
}
async function tap(point) {
  await touch('touchStart', point);
  await sleep(50);
  await touch('touchEnd', null);
  await sleep(150);
}

function readSolution() {
  const text = fs.readFileSync(path.join(sourceDir, 'assets/solutions/1-01.txt'), 'utf8');
  const out = { bottles: [], throws: [] };
  for (const raw of text.split('\n')) {
    const w = raw.replace(/#.*/, '').trim().split(/\s+/).filter(Boolean);
    if (w[0] === 'bottles') out.bottles = w.slice(1).map(Number);
    if (w[0] === 'throw') out.throws.push({ wait: Number(w[1]), dx: Number(w[2]), dy: Number(w[3]) });
  }
  check(out.bottles.length === 3 && out.throws.length > 0, 'cannot read the solution of 1-1');
  return out;
}

// Saves: a tab closed right after a win keeps it, and one game at a time.
const SAVES_VIEW = { width: 800, height: 480, deviceScaleFactor: 1, hasTouch: true, isMobile: true };

// Plays 1-1 from the home screen by its recorded solution, up to the throw
// that wins.
async function playFirstLevel(solution) {
  await homeToLevels();
  await sleep(300);
  await tap([215, 316]);
  await waitForScreen('SelectBottleCR');
  await sleep(300);
  for (const kind of solution.bottles) await tap(BOTTLE_BUTTONS[kind]);
  await tap([595, 236]);
  await waitForScreen('GameCR');
  for (const t of solution.throws) {
    await sleep(t.wait * 1000);
    await throwBottle(await bottleStandsStill(), t.dx, t.dy);
  }
}

const savedFirstLevel = async () => JSON.parse(await page.evaluate(() => Module.ask('state'))).crossArray[0];

// The tab is closed 10, 30 and 100 ms after the win is saved (the
// level-cleared overlay shows in the same frame), each on a cold profile:
// the page opened again finds level 2 open.
async function closedTabKeepsTheWin() {
  const solution = readSolution();
  for (const after of [10, 30, 100]) {
    const context = await browser.createBrowserContext();
    await openPage(SAVES_VIEW, context);
    await page.goto(pageUrl);
    await waitForScreen('HomeCR', 30);
    // Watched in the page, every 2 ms: the moment the record holds the win,
    // told at once through a binding.
    let savedAt;
    const saved = new Promise((resolve) => { savedAt = resolve; });
    await page.exposeFunction('dunvelSaved', (writing) => savedAt({ at: Date.now(), writing }));
    await page.evaluate(() => {
      // The last entry written to the journal, the win's once it is saved,
      // for folding it again below. Taken as it is written: a write-back
      // may clear it from storage within a poll's interval.
      const journal = Module.dunvelJournal;
      Module.dunvelJournal = (text) => {
        window.dunvelJournalAtWin = JSON.stringify({ text });
        return journal(text);
      };
      const watch = setInterval(() => {
        if (JSON.parse(Module.ask('state')).crossArray[0] < 1) return;
        clearInterval(watch);
        window.dunvelSaved(Module.dunvelPersisting());
      }, 2);
    });
    await playFirstLevel(solution);
    const win = await Promise.race([saved, sleep(30000).then(() => null)]);
    check(win, 'the win was never saved');
    const { writing } = win;
    await sleep(Math.max(0, after - (Date.now() - win.at)));
    // Only the last close, the latest, waits for a read of the page.
    const atWin = after === 100 ? await page.evaluate(() => window.dunvelJournalAtWin) : null;
    const closedAt = Date.now() - win.at;
    await page.close();
    await openPage(SAVES_VIEW, context);
    await page.goto(pageUrl);
    const tree = await homeToLevels();
    const kept = enabledOf(tree, 'btn_menu_cross_item2.png') === true && await savedFirstLevel() === 1;
    log(`tab closed ${closedAt.toFixed(0)} ms after the win (write-back ${writing ? 'still running' : 'done'}): ` +
      (kept ? 'kept' : 'LOST'));
    check(kept, `the win was lost when the tab was closed ${after} ms after it`);
    // Once a write-back holds it, the journal goes.
    // (The closed tab's last entry may be stored a moment late.)
    await page.waitForFunction(() => !Module.dunvelPersisting(), { timeout: 10000 });
    check(await page.waitForFunction(() => localStorage.getItem('dunvel-journal') === null, { timeout: 3000 })
      .then(() => true, () => false), 'the journal outlived the write-back that holds it');
    if (after === 100) await journalFoldedAgain(context, atWin && JSON.parse(atWin).text);
    await page.close();
    await context.close();
  }
}

// The saves that the record holds, as the game reads them.
const record = async () => {
  const s = JSON.parse(await page.evaluate(() => Module.ask('state')));
  return JSON.stringify([s.crossArray, s.crossScoreArray, s.missionScoreArray, s.allScore]);
};
// A journal entry folded a second time (one whose removal a killed browser
// never wrote, numbered above the write-back's mark) sets the same values,
// doubling no score; an unreadable entry is left out with a message, and the
// record stays whole.
async function journalFoldedAgain(context, journal) {
  check(journal, 'no journal entry was kept at the win');
  const before = await record();
  // The entries are written from a page of the origin that runs no game, so
  // no save of a game still running can write over them before the next load.
  await page.close();
  const writer = await context.newPage();
  await writer.goto(`${origin}/manifest.webmanifest`);
  await writer.evaluate((text) => new Promise((resolve, reject) => {
    localStorage.setItem('dunvel-journal', JSON.stringify({ seq: 1e9, text }));
    const open = indexedDB.open('dunvel-journal', 1);
    open.onsuccess = () => {
      const t = open.result.transaction('saves', 'readwrite');
      t.objectStore('saves').put({ seq: 'x', text: 7 }, 'dunvel-journal');
      t.oncomplete = () => { open.result.close(); resolve(); };
      t.onerror = () => reject(t.error);
    };
    open.onerror = () => reject(open.error);
  }), journal);
  await writer.close();
  await openPage(SAVES_VIEW, context);
  const said = [];
  page.on('console', (m) => said.push(m.text()));
  await page.goto(pageUrl);
  await homeToLevels();
  check(said.some((t) => /journal of saves in IndexedDB is not readable; left out/.test(t)),
    'an unreadable journal entry was left out without a word');
  const after = await record();
  check(after === before, `the record went from ${before} to ${after} with its journal folded again`);
  log('a journal folded again changed nothing; an unreadable one was left out');
}

// A second tab is refused with the offer to play there; taking over stops
// the first tab's game (no frame, no write) and the second one plays with
// the saves the first one wrote.
async function oneGameAtATime() {
  const context = await browser.createBrowserContext();
  await openPage(SAVES_VIEW, context);
  const first = page;
  await first.goto(pageUrl);
  await waitForScreen('HomeCR', 30);
  await openPage(SAVES_VIEW, context);
  const second = page;
  await second.goto(pageUrl);
  // Said in the game's words on its home backdrop; the English line is the
  // dialog's accessible name.
  const note = () => second.evaluate(() => {
    const box = document.getElementById('dunvel-tabs');
    return box ? `${box.getAttribute('aria-label')} | ${box.textContent} | ${box.style.backgroundImage}` : '';
  });
  await second.waitForFunction(() => document.getElementById('dunvel-tabs'), { timeout: 10000 });
  await sleep(1000);
  check(/^The game is open in another tab\. \| 游戏已经在另一个标签页里打开了。在这里玩 \| url\("blob:/.test(await note()),
    `the second tab says "${await note()}"`);
  check(await second.evaluate(() => !Module.calledRun), 'the second tab started a game beside the first');
  await second.screenshot({ path: path.join(shots, 'second-tab.png') });

  await second.click('#dunvel-tabs button');
  page = second;
  await waitForScreen('HomeCR', 30);
  page = first;
  const stopped = await first.evaluate(() => ({
    stopped: Module.dunvelStopped,
    note: (document.getElementById('dunvel-tabs') || { getAttribute: () => '' }).getAttribute('aria-label'),
  }));
  check(stopped.stopped, 'the first tab went on after the second took over');
  check(/another tab/.test(stopped.note), `the first tab says "${stopped.note}"`);
  const frames = async () => Number(/frames (\d+)/.exec(await first.evaluate(() => Module.ask('stats')))[1]);
  const before = await frames();
  await first.evaluate(() => Module.dunvelPersist());
  await sleep(500);
  check(before === await frames(), 'the first tab still runs frames');
  check(!await first.evaluate(() => Module.dunvelPersisting()), 'the first tab still writes its saves');
  page = second;
  await homeToMainMenu();
  log('a second tab was refused, took over, and the first one stopped');
  await first.close();
  await second.close();
  await context.close();
}

// The bottle in the baby's hand (tag 30): the others wait on the ground,
// smaller and lower.
function bottleInHand(tree) {
  const bottles = [...nodes(tree)].filter((n) => n.tag === 30 && n.visible !== false);
  bottles.sort((a, b) => b.world[1] - a.world[1]);
  return bottles.length ? bottles[0].world : null;
}

// Turned upright mid-flight, the game stands still; turned back, it goes on.
async function portraitPauses() {
  const landscape = page.viewport();
  const bottles = async () => JSON.stringify([...nodes(await scene())].filter((n) => n.tag === 30).map((n) => n.world));
  await sleep(300);
  await page.setViewport({ ...landscape, width: landscape.height, height: landscape.width });
  await sleep(300);
  const before = await bottles();
  await sleep(500);
  check(before === await bottles(), 'the flight went on in portrait');
  check(await page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display) !== 'none',
    'no rotate picture in portrait');
  await page.setViewport(landscape);
  await sleep(300);
  check(before !== await bottles(), 'the flight did not go on in landscape');
  log('portrait paused the flight');
}

async function homeToMainMenu() {
  await waitForScreen('HomeCR', 30);
  await sleep(300);
  await tap([465, 100]);
  await waitForScreen('MainMenuCR');
}
async function homeToLevels() {
  await homeToMainMenu();
  return mainMenuToLevels();
}
async function mainMenuToLevels() {
  await sleep(300);
  await tap([240, 270]);
  await waitForScreen('MissionPass');
  await sleep(300);
  await tap([635, 128]);
  return waitForScreen('MenuCR');
}
// The canvas's own pixels once the page has laid it out for the viewport `v`:
// the whole screen, landscape, at the device pixel ratio.
async function canvasFollows(v, what) {
  const w = Math.max(v.width, v.height);
  const h = Math.min(v.width, v.height);
  const want = [Math.floor(w * v.deviceScaleFactor), Math.floor(h * v.deviceScaleFactor)];
  let got;
  for (const end = Date.now() + 5000; Date.now() < end; await sleep(100)) {
    got = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    if (got[0] === want[0] && got[1] === want[1]) return got;
  }
  throw new Error(`${what}: the canvas has ${got.join('x')} pixels, not ${want.join('x')}`);
}

// A rotation or a resized window: the canvas is drawn anew at the new size
// and pixel ratio (not stretched), and a touch still lands on the button.
async function resizeRelaysOut() {
  const before = page.viewport();
  const bigger = { width: 1280, height: 720, deviceScaleFactor: 2 };
  await cdp.send('Emulation.setDeviceMetricsOverride', { ...bigger, mobile: true });
  const pixels = await canvasFollows(bigger, 'resized to 1280x720 at 2');
  await sleep(500);
  // Taken by the same session, so the whole resized page is in the picture.
  const shot = await cdp.send('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(path.join(shots, 'home-resized-1280x720@2.png'), Buffer.from(shot.data, 'base64'));
  await tap([465, 100]);
  await waitForScreen('MainMenuCR');
  await cdp.send('Emulation.clearDeviceMetricsOverride');
  await page.setViewport(before);
  await canvasFollows(before, 'back to the first size');
  log('resized: canvas', pixels.join('x'), 'at 1280x720@2, the start button taken; back to', before.width, 'x', before.height);
}

// The world layer holds the backdrop: its scale is the view's zoom.
function zoomOf(tree) {
  const layer = [...nodes(tree)].find((n) => (n.children || []).some((c) => /mission\d_bg\.jpg$/.test(c.image || '')));
  check(layer, 'no world layer in the game screen');
  return layer.scale[0];
}
// Two fingers about the middle of the screen, their gap going from `from`
// to `to` design points.
async function pinch(from, to) {
  const at = async (gap) => [
    { ...(await toPage([400 - gap / 2, 240])), id: 1, radiusX: 1, radiusY: 1, force: 1 },
    { ...(await toPage([400 + gap / 2, 240])), id: 2, radiusX: 1, radiusY: 1, force: 1 },
  ];
  // A step a few frames long: the browser merges the moves of one frame.
  const steps = 16;
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: await at(from) });
  for (let step = 1; step <= steps; ++step) {
    await sleep(50);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: await at(from + ((to - from) * step) / steps) });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
async function zoomSettled() {
  let last = zoomOf(await scene());
  for (const end = Date.now() + 10000; Date.now() < end;) {
    await sleep(200);
    const now = zoomOf(await scene());
    if (Math.abs(now - last) < 0.002) return now;
    last = now;
  }
  return last;
}
// Waits for the view to stand still with a bottle in the hand on screen (the
// opening view of the structure stands still a while too); its place.
async function bottleStandsStill() {
  let at = null;
  const onScreen = (p) => p && p[0] >= 0 && p[0] <= DESIGN.w && p[1] >= 0 && p[1] <= DESIGN.h;
  for (const end = Date.now() + 10000; Date.now() < end; await sleep(100)) {
    const before = bottleInHand(await scene());
    await sleep(100);
    at = bottleInHand(await scene());
    if (onScreen(at) && before[0] === at[0] && before[1] === at[1]) return at;
  }
  check(at, 'no bottle in the hand');
  return at;
}
async function throwBottle(at, dx, dy) {
  await touch('touchStart', at);
  await sleep(20);
  for (let step = 1; step <= 4; ++step) {
    await touch('touchMove', [at[0] + (dx * step) / 4, at[1] + (dy * step) / 4]);
    await sleep(20);
  }
  await touch('touchEnd', null);
}
const rank = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.max(0, Math.ceil((p / 100) * sorted.length) - 1)] : NaN;
};

// 3-12, the level with the most pieces: a pinch zooms the view out and back
// in; then, zoomed out with a bottle in flight (the busiest view), the
// frames' rate and times are printed: the time between the browser's frame
// callbacks, and the game's work in each (physics, logic and drawing).
async function pinchAndBusiestView() {
  await openPage({ width: 800, height: 480, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  await page.goto(`${pageUrl}&play=3-12`);
  await waitForScreen('GameCR', 30);
  await bottleStandsStill();
  const full = await zoomSettled();
  await pinch(240, 60);
  const out = await zoomSettled();
  check(out < full - 0.2, `fingers together did not zoom out (${full} to ${out})`);
  await pinch(60, 240);
  const back = await zoomSettled();
  check(back > out + 0.2, `fingers apart did not zoom in (${out} to ${back})`);
  log('pinch zoomed', full.toFixed(3), 'to', out.toFixed(3), 'and back to', back.toFixed(3));

  const text = fs.readFileSync(path.join(sourceDir, 'assets/solutions/3-12.txt'), 'utf8');
  const m = /^throw\s+\S+\s+(\S+)\s+(\S+)/m.exec(text);
  check(m, 'cannot read the first throw of 3-12');
  const at = await bottleStandsStill();
  await page.evaluate(() => {
    const log = { intervals: [], work: [] };
    let begin = 0;
    let last = 0;
    Module.preMainLoop = () => {
      begin = performance.now();
      if (last) log.intervals.push(begin - last);
      last = begin;
    };
    Module.postMainLoop = () => log.work.push(performance.now() - begin);
    window.frameLog = log;
  });
  await throwBottle(at, Number(m[1]), Number(m[2]));
  const flightStart = Date.now();
  await page.evaluate(() => {
    window.frameLog.intervals.length = 0;
    window.frameLog.work.length = 0;
  });
  // The zoom the view reached, a second into the flight.
  await sleep(1000);
  const inFlight = zoomOf(await scene());
  await sleep(1000);
  const seconds = (Date.now() - flightStart) / 1000;
  const { intervals, work } = await page.evaluate(() => {
    delete Module.preMainLoop;
    delete Module.postMainLoop;
    return window.frameLog;
  });
  check(inFlight < 0.75, `the view was not zoomed out in flight (${inFlight})`);
  check(intervals.length > 0 && work.length > 0, 'no frames while the bottle flew');
  const late = intervals.filter((ms) => ms > 1.5 * (1000 / 60)).length;
  log(`busiest view (3-12, zoom ${inFlight.toFixed(2)} a second into the flight, 800x480):`,
    `${(intervals.length / seconds).toFixed(1)} frames a second over ${seconds.toFixed(1)} s;`,
    `between frames p50 ${rank(intervals, 50).toFixed(2)} p95 ${rank(intervals, 95).toFixed(2)}`,
    `max ${Math.max(...intervals).toFixed(2)} ms, ${late} of ${intervals.length} later than 25 ms;`,
    `the game's work a frame p50 ${rank(work, 50).toFixed(2)} p95 ${rank(work, 95).toFixed(2)}`,
    `max ${Math.max(...work).toFixed(2)} ms`);

  // A hidden tab mid-flight: the game stands still and its sound stops; shown
  // again, both go on.
  const second = [...text.matchAll(/^throw\s+\S+\s+(\S+)\s+(\S+)/gm)][1];
  check(second, 'cannot read the second throw of 3-12');
  await throwBottle(await bottleStandsStill(), Number(second[1]), Number(second[2]));
  await sleep(300);
  await hiddenTabPauses();
  await page.close();
}

async function hiddenTabPauses() {
  const audio = () => page.evaluate(() => Module.SDL2.audioContext.state);
  const bottles = async () => JSON.stringify([...nodes(await scene())].filter((n) => n.tag === 30).map((n) => n.world));
  check(await audio() === 'running', 'no sound before the tab was hidden');
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden', { timeout: 5000 });
  const before = await bottles();
  await page.waitForFunction(() => Module.SDL2.audioContext.state === 'suspended', { timeout: 5000 });
  await sleep(500);
  check(before === await bottles(), 'the flight went on in a hidden tab');
  await page.bringToFront();
  await other.close();
  await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', { timeout: 5000 });
  await sleep(300);
  check(before !== await bottles(), 'the flight did not go on once the tab was shown');
  log('a hidden tab paused the flight and the sound; shown again, both went on');
}

// A touchcancel mid-pull (a system gesture, a notification) throws nothing:
// three bottles are left, one of them in the hand, and the next pull throws.
async function touchCancelKeepsTheBottle() {
  await openPage({ width: 800, height: 480, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  await page.goto(`${pageUrl}&play=1-1`);
  await waitForScreen('GameCR', 30);
  const bottlesLeft = async () => [...nodes(await scene())].filter((n) => n.tag === 30 && n.visible !== false).length;
  const rest = await bottleStandsStill();
  check(await bottlesLeft() === 3, 'not three bottles before the pull');
  await touch('touchStart', rest);
  for (let step = 1; step <= 4; ++step) {
    await sleep(20);
    await touch('touchMove', [rest[0] - 20 * step, rest[1] - 10 * step]);
  }
  await sleep(200);
  const pulled = bottleInHand(await scene());
  check(pulled[0] !== rest[0] || pulled[1] !== rest[1], 'the pull did not move the bottle');
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
  // Long enough for a thrown bottle to have landed and gone.
  await sleep(5000);
  const left = await bottlesLeft();
  check(left === 3, `${left} bottles left after a touchcancel mid-pull, not 3`);
  await throwBottle(await bottleStandsStill(), -80, -40);
  const end = Date.now() + 8000;
  while (await bottlesLeft() === 3 && Date.now() < end) await sleep(200);
  check(await bottlesLeft() === 2, 'the pull after the touchcancel threw nothing');
  log('a touchcancel mid-pull left three bottles; the next pull threw');
  await page.close();
}

// The close button on the home screen gives the screen back and the page
// plays on: it leaves fullscreen, which the next touches do not ask for
// again, and stays on the home screen. Before it, fullscreen that a hidden
// tab took away is asked for again by the next touch.
async function closeButtonKeepsThePage() {
  await openPage({ width: 800, height: 480, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  await page.goto(pageUrl);
  await waitForScreen('HomeCR', 30);
  await sleep(300);
  const fullscreen = () => page.evaluate(() => !!document.fullscreenElement);
  const nothing = [30, 450];
  await tap(nothing);
  check(await fullscreen(), 'the first touch did not ask for fullscreen');
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden', { timeout: 5000 });
  await page.bringToFront();
  await other.close();
  await page.waitForFunction(() => document.visibilityState === 'visible', { timeout: 5000 });
  await sleep(800);
  check(!await fullscreen(), 'the hidden tab kept fullscreen');
  await tap(nothing);
  check(await fullscreen(), 'fullscreen was not asked for again after the tab came back');

  await tap([680, 60]);
  await sleep(1000);
  check(!await fullscreen(), 'the close button left fullscreen on');
  check(await page.evaluate(() => getComputedStyle(document.getElementById('loading')).display) === 'none',
    'the close button left the loading screen');
  await waitForScreen('HomeCR', 5);
  await tap(nothing);
  check(!await fullscreen(), 'a touch after the close button asked for fullscreen again');
  await page.screenshot({ path: path.join(shots, 'home-after-close.png') });
  await tap([465, 100]);
  await waitForScreen('MainMenuCR');
  log('the close button left fullscreen and the home screen played on; a hidden tab\'s fullscreen came back on the next touch');
  await page.close();
}

// The whole screen on today's phones: the canvas fills the screen with no
// black column, and the buttons kept at the edges work where they are drawn.
async function blackColumns(name) {
  const shot = await cdp.send('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(path.join(shots, name), Buffer.from(shot.data, 'base64'));
  return page.evaluate(async (data) => {
    const picture = await createImageBitmap(await (await fetch(`data:image/png;base64,${data}`)).blob());
    const { width, height } = picture;
    const canvas = new OffscreenCanvas(width, height);
    const g = canvas.getContext('2d');
    g.drawImage(picture, 0, 0);
    const px = g.getImageData(0, 0, width, height).data;
    // Black, or the renderer's own near-black clear colour.
    const dark = [];
    for (let x = 0; x < width; x++) {
      let all = true;
      for (let y = 0; y < height && all; y++) {
        const i = (y * width + x) * 4;
        all = Math.max(px[i], px[i + 1], px[i + 2]) <= 32;
      }
      dark.push(all);
    }
    const left = dark.indexOf(false);
    const right = dark.slice().reverse().indexOf(false);
    return { width, height, black: dark.filter(Boolean).length, left, right };
  }, shot.data);
}
const itemAt = (tree, picture) => {
  const n = [...nodes(tree)].find((x) => x.class === 'MenuItem' && x.visible && x.image === picture);
  check(n, `no button ${picture} on the screen`);
  return n.world;
};
async function tapButton(picture) {
  const at = itemAt(await scene(), picture);
  await tap(at);
  return toPage(at);
}
async function noBlackColumns(v, what) {
  await sleep(1500);
  const name = `wide-${what}-${v.width}x${v.height}@${v.deviceScaleFactor}.png`;
  const c = await blackColumns(name);
  log(`${what} at ${v.width}x${v.height}@${v.deviceScaleFactor}: ${c.width}x${c.height} pixels,`,
    `${c.black} black columns (${c.left} at the left edge, ${c.right} at the right)`);
  check(c.black === 0, `${name}: ${c.black} black columns`);
}
async function wholeScreen() {
  const phones = [{ width: 844, height: 390, deviceScaleFactor: 3 }, { width: 915, height: 412, deviceScaleFactor: 2.625 },
    { width: 740, height: 360, deviceScaleFactor: 4 }];
  for (const v of phones) {
    await openPage({ ...v, hasTouch: true, isMobile: true });
    // Headless Chromium gives a fullscreen page its 800x600 window instead
    // of the phone's screen; a phone keeps its shape, so the first touch's
    // request for fullscreen is taken as granted without a change.
    await page.evaluateOnNewDocument(() => {
      Element.prototype.requestFullscreen = () => Promise.resolve();
    });
    await page.goto(pageUrl);
    await waitForScreen('HomeCR', 30);
    await noBlackColumns(v, 'home');
    if (v === phones[0]) {
      // The corner buttons sit in the screen's corners, and a finger on
      // them where they are drawn takes them.
      const help = await tapButton('btn_help.png');
      check(help.x < 0.12 * v.width, `the help button is not in the left corner (x ${help.x.toFixed(0)} of ${v.width})`);
      await waitForScreen('HelpMainCR');
      await noBlackColumns(v, 'help');
      await tapButton('btn_help2.png');
      await waitFor('the help hub to close', (t) => !hasClass(t, 'HelpMainCR'));
      const exit = itemAt(await scene(), 'btn_close.png');
      const exitAt = await toPage(exit);
      check(exitAt.x > 0.85 * v.width, `the exit button is not in the right corner (x ${exitAt.x.toFixed(0)} of ${v.width})`);
      await tapButton('btn_start.png');
      await waitForScreen('MainMenuCR');
      await noBlackColumns(v, 'missions');
      const back = await tapButton('btn_back.png');
      check(back.x < 0.12 * v.width, `the back button is not in the left corner (x ${back.x.toFixed(0)})`);
      await waitForScreen('HomeCR');
    }
    await page.goto(`${pageUrl}&play=1-1`);
    await waitForScreen('GameCR', 30);
    await bottleStandsStill();
    await noBlackColumns(v, 'level');
    if (v === phones[0]) {
      const stop = await tapButton('btn_stop.png');
      check(stop.x < 0.12 * v.width, `the pause button is not in the left corner (x ${stop.x.toFixed(0)})`);
      await waitForScreen('PauseCR');
      await noBlackColumns(v, 'pause');
      const close = await tapButton('btn_stop_close.png');
      check(close.x > 0.88 * v.width, `the pause screen's close is not in the right corner (x ${close.x.toFixed(0)})`);
      await waitFor('the pause screen to close', (t) => !hasClass(t, 'PauseCR'));
      log('wide phone: help, start, back, pause and close taken where drawn');
    }
    await page.close();
  }
}

// What the page fetched before its first frame, as the browser counts it
// (bytes on the wire, headers included): held to FIRST_FRAME_BYTES.
async function transferBeforeFirstFrame() {
  const { bytes, names } = await page.evaluate(() => {
    const first = window.dunvelFirstFrame;
    const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
      .filter((e) => e.responseEnd <= first);
    return {
      bytes: entries.reduce((sum, e) => sum + e.transferSize, 0),
      names: entries.map((e) => `${new URL(e.name).pathname.slice(1) || '/'} ${e.transferSize}`),
    };
  });
  log('transferred before the first frame:', bytes, 'bytes:', names.join(', '));
  check(bytes > 0, 'no transfer counted before the first frame');
  check(bytes <= FIRST_FRAME_BYTES, `${bytes} bytes before the first frame, more than ${FIRST_FRAME_BYTES}`);
}

// A host without the notice: the worker answers for it, so the page logs no
// error and shows no box.
async function missingNotice() {
  noticeMissing = true;
  const asked = noticeRequests;
  await openPage({ width: 800, height: 480, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  await page.goto(pageUrl);
  await waitForScreen('HomeCR', 30);
  for (const end = Date.now() + 5000; noticeRequests === asked && Date.now() < end;) await sleep(100);
  check(noticeRequests > asked, 'the missing notice was not asked for');
  await sleep(1000);
  const box = [...nodes(await scene())].find((n) => n.class === 'HomeTip');
  check(box && box.visible === false, 'a missing notice opened the notice box');
  log('a missing notice: no box, no error');
  await page.close();
  noticeMissing = false;
}

const visible = (tree, cls) => {
  const found = (n, shown) => {
    const here = shown && n.visible !== false;
    if (n.class === cls) return here;
    return (n.children || []).some((c) => found(c, here));
  };
  return found(tree, true);
};
const missingAssets = async () => (await page.evaluate(() => Module.ask('missing'))).trim();

// A cold first visit whose level packs arrive slowly: the menus need only the
// start pack; the level menu and the bottle screen show the bar moving while
// the level's packs come; the start waits for them, then the level plays.
async function packsOnDemand() {
  const context = await browser.createBrowserContext();
  const release = hold(/^(?!start\.).*\.pack$/);
  await openPage({ width: 800, height: 480, deviceScaleFactor: 1, hasTouch: true, isMobile: true }, context);
  await page.goto(`${origin}/?sw=0`);
  await waitForScreen('HomeCR', 30);
  await sleep(300);
  // The help pages wait for their pictures too.
  await tap([100, 60]);
  let tree = await waitFor('the help hub', (t) => hasClass(t, 'HelpMainCR'));
  check(visible(tree, 'PackBar'), 'no bar on the help hub while its pages arrive');
  await sleep(300);
  await tap([117, 146]);
  await sleep(500);
  check(!hasClass(await scene(), 'HelpCR'), 'a help page opened before its pictures came');
  await tap([113, 60]);
  await sleep(500);
  await homeToMainMenu();
  tree = await mainMenuToLevels();
  check(visible(tree, 'PackBar'), 'no bar on the level menu while the level packs arrive');
  const fill = (t) => [...nodes(t)].find((n) => n.image === 'pack_bar_fill.png').scale[0];
  await sleep(1000);
  tree = await scene();
  check(fill(tree) > 0 && fill(tree) < 1, `the bar stands at ${fill(tree)} with part of the packs in`);
  await page.screenshot({ path: path.join(shots, 'levels-packs-arriving-800x480.png') });
  await tap([215, 316]);
  await waitForScreen('SelectBottleCR');
  await sleep(300);
  for (const kind of [1, 1, 1]) await tap(BOTTLE_BUTTONS[kind]);
  await tap([595, 236]);
  await sleep(1000);
  tree = await scene();
  check(hasClass(tree, 'SelectBottleCR') && visible(tree, 'PackBar'), 'the level did not wait for its packs');
  await page.screenshot({ path: path.join(shots, 'bottles-packs-arriving-800x480.png') });
  check(await missingAssets() === '', `the menus lack pictures of the start pack: ${await missingAssets()}`);
  log('menus on the start pack alone; the bar at', fill(tree).toFixed(2), 'and the start waiting');
  release();
  await waitForScreen('GameCR', 30);
  await bottleStandsStill();
  check(await missingAssets() === '', `the level lacks pictures: ${await missingAssets()}`);
  log('the level started once its packs came');
  await page.close();
  await context.close();
}

// Cold first visits under CDP network emulation: when the first frame comes,
// and (at 10 Mbit/s) when 1-1, opened from its address, stands ready to throw.
async function throttledFirstFrames() {
  const networks = [{ name: '10 Mbit/s + 40 ms', mbit: 10, latency: 40, level: true },
    { name: '1.6 Mbit/s + 150 ms', mbit: 1.6, latency: 150 }];
  for (const n of networks) {
    for (const query of n.level ? ['', '&play=1-1'] : ['']) {
      const context = await browser.createBrowserContext();
      await openPage({ width: 844, height: 390, deviceScaleFactor: 1, hasTouch: true, isMobile: true }, context);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false, latency: n.latency, downloadThroughput: (n.mbit * 1e6) / 8, uploadThroughput: (n.mbit * 1e6) / 8,
      });
      await page.goto(`${origin}/?sw=0${query}`);
      if (query) {
        await waitForScreen('GameCR', 60);
        log(`cold start of 1-1 at ${n.name}: the level on screen at`, Math.round(await page.evaluate(() => performance.now())), 'ms');
        await bottleStandsStill();
        log(`cold start of 1-1 at ${n.name}: ready to throw at`, Math.round(await page.evaluate(() => performance.now())), 'ms');
      } else {
        await page.waitForFunction(() => window.dunvelFirstFrame, { timeout: 60000, polling: 50 });
        log(`first frame at ${n.name} (cold):`, Math.round(await page.evaluate(() => window.dunvelFirstFrame)), 'ms');
      }
      await page.close();
      await context.close();
    }
  }
}

// A host that sends only the given validators: a full first visit (every
// pack arrived, the worker in charge) fetches each file once, and then, with
// the network off, every mission plays.
async function fullFirstVisit(validators) {
  const mine = [];
  const handler = siteHandler(dist, { validators: new Set(validators), onServe: (f) => mine.push(f) });
  const host = await listen((req, res) => {
    if (new URL(req.url, 'http://x').pathname === '/notice.txt') {
      res.writeHead(200, { 'Content-Type': 'text/plain; charset=utf-8' }).end('');
      return;
    }
    handler(req, res);
  });
  const at = `http://127.0.0.1:${host.address().port}`;
  const what = validators.length ? validators.join(' and ') : 'no validator';
  const context = await browser.createBrowserContext();
  await openPage({ width: 800, height: 480, deviceScaleFactor: 1, hasTouch: true, isMobile: true }, context);
  await page.goto(`${at}/`);
  await waitForScreen('HomeCR', 30);
  await page.waitForFunction(async () => {
    const packs = Module.dunvelPacks.names();
    return navigator.serviceWorker.controller && packs.every((p) => Module.dunvelPacks.arrived(p));
  }, { timeout: 60000, polling: 200 });
  await sleep(500);
  const counts = new Map();
  for (const f of mine) counts.set(f.name, (counts.get(f.name) || 0) + 1);
  const twice = [...counts].filter(([, n]) => n > 1).map(([name, n]) => `${name} ${n} times`);
  log(`host with ${what}: first visit fetched`, counts.size, 'files,',
    mine.reduce((sum, f) => sum + f.bytes, 0), 'bytes', twice.length ? `(twice: ${twice.join(', ')})` : '(each once)');
  check(!twice.length, `host with ${what}: fetched again on the first visit: ${twice.join(', ')}`);
  await page.setOfflineMode(true);
  for (const level of ['1-1', '2-5', '3-9', '4-13']) {
    await page.goto(`${at}/?play=${level}`);
    await waitForScreen('GameCR', 30);
    await bottleStandsStill();
    check(await missingAssets() === '', `offline ${level} lacks: ${await missingAssets()}`);
  }
  log(`host with ${what}: every mission played offline`);
  await page.close();
  await context.close();
  host.close();
}

// The score the level-cleared overlay shows in its "wp" digit pictures.
const shownScore = (tree) => Number([...nodes(tree)].filter((n) => /^wp\d\.png$/.test(n.image || ''))
  .sort((a, b) => a.world[0] - b.world[0]).map((n) => n.image[2]).join(''));

// Where the scene dump puts a button showing `picture` (design points), or null.
const buttonAt = (tree, picture) => {
  const n = [...nodes(tree)].find((x) => x.image === picture && x.visible !== false);
  return n ? n.world : null;
};

// The level-cleared overlay's link button. The page here has no share sheet,
// so the link goes to the clipboard and the game says so. Returns the link.
async function shareLinkOfCleared() {
  await page.evaluate(() => {
    window.sharedLinks = [];
    Object.defineProperty(navigator, 'share', { value: undefined, configurable: true });
    navigator.clipboard.writeText = (text) => {
      window.sharedLinks.push(text);
      return Promise.resolve();
    };
  });
  const at = buttonAt(await scene(), 'btn_replay_link.png');
  check(at, 'no link button on the level-cleared overlay');
  await tap(at);
  await waitFor('the copied toast', (t) => [...nodes(t)].some((n) => n.text === '回放链接已复制'), 5);
  const links = await page.evaluate(() => window.sharedLinks);
  check(links.length === 1 && /#replay=2\.[A-Za-z0-9_-]+$/.test(links[0]), `no replay link copied: ${links}`);
  const score = shownScore(await scene());
  log('link copied:', links[0], `(${links[0].length} characters), score ${score}`);
  return { link: links[0], score };
}

// The link shared above, opened in a browser profile that never played: the
// level plays the run through the game at real speed and the usual overlay
// follows, with nothing saved; a tap while watching offers to stop; a damaged
// link says why and the game starts as usual.
async function watchSharedLink({ link, score }) {
  const context = await browser.createBrowserContext();
  await openPage({ width: 800, height: 480, deviceScaleFactor: 1, hasTouch: true, isMobile: true }, context);
  const hash = link.slice(link.indexOf('#'));
  await page.goto(`${pageUrl}&sw=0${hash}`);
  await waitForScreen('GameCR', 30);
  const started = Date.now();
  let tree = await waitForScreen('WinCross', 60);
  log('the shared run won again in', ((Date.now() - started) / 1000).toFixed(1), 's');
  check(shownScore(tree) === score, `the watched run shows ${shownScore(tree)}, the player's ${score}`);
  await sleep(1000);
  await page.screenshot({ path: path.join(shots, 'replay-cleared-800x480.png') });
  await tap(buttonAt(tree, 'btn_fail_close.png'));
  tree = await waitForScreen('MenuCR');
  check(enabledOf(tree, 'btn_menu_cross_item2.png') === false, 'watching the run opened level 2');
  const state = await page.evaluate(() => Module.ask('state'));
  log('record after watching:', state.replace(/\s+/g, ' ').slice(0, 160));

  await page.goto(`${pageUrl}&sw=0&again=1${hash}`);
  await waitForScreen('GameCR', 30);
  await sleep(1500);
  await tap([400, 300]);
  tree = await waitFor('the offer to stop', (t) => buttonAt(t, 'btn_stop_menu.png'), 5);
  await page.screenshot({ path: path.join(shots, 'replay-stop-800x480.png') });
  await tap(buttonAt(tree, 'btn_stop_menu.png'));
  await waitForScreen('MenuCR');
  log('a tap while watching offered to stop; stopped');

  await page.goto(`${pageUrl}&sw=0&bad=1#replay=1.AAAAAAAAAAAA`);
  await waitForScreen('HomeCR', 30);
  const said = await page.evaluate(() => {
    const n = document.getElementById('replay-refused');
    return n ? n.textContent : '';
  });
  check(/回放链接打不开：.*damaged/.test(said), `a damaged link said "${said}"`);
  log('a damaged link:', said);
  await page.close();
  await context.close();
}

const enabledOf = (tree, picture) => {
  const n = [...nodes(tree)].find((x) => x.image === picture);
  return n ? n.enabled : undefined;
};

try {
  const solution = readSolution();
  await openPage({ width: 800, height: 480, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  log('first visit', pageUrl);
  await page.goto(pageUrl);
  await page.waitForFunction(() => window.dunvelFirstFrame, { timeout: 30000 });
  log('first frame at', Math.round(await page.evaluate(() => window.dunvelFirstFrame)), 'ms');
  await transferBeforeFirstFrame();

  await waitForScreen('HomeCR', 30);
  await page.waitForFunction(async () => {
    const r = await navigator.serviceWorker.ready;
    return r.active && r.active.state === 'activated';
  }, { timeout: 30000 });
  const firstVisit = served.reduce((sum, f) => sum + f.bytes, 0);
  log('first visit downloaded', firstVisit, 'bytes gzipped:',
    served.map((f) => `${f.name} ${f.bytes}`).join(', '));
  check(!served.some((f) => f.name.startsWith('fonts/')), 'a whole font came with the first visit');
  releaseNotice();

  // The notice of the local server shows on the home screen. Its text uses
  // characters the game's own texts lack, so the whole Chinese font comes.
  await waitFor('the notice', (t) => [...nodes(t)].some((n) => n.text === NOTICE));
  const fontDeadline = Date.now() + 20000;
  while (!served.some((f) => f.name.startsWith('fonts/')) && Date.now() < fontDeadline) await sleep(100);
  check(served.some((f) => f.name.startsWith('fonts/')), 'the notice did not bring the whole font');
  await sleep(1000);
  await page.screenshot({ path: path.join(shots, 'notice-800x480.png') });
  log('notice shown');

  // Fingers must reach the page as touches only, never also as a mouse.
  await page.evaluate(() => {
    window.mouseCopies = 0;
    for (const type of ['mousedown', 'mouseup', 'click', 'contextmenu']) {
      document.addEventListener(type, () => { window.mouseCopies += 1; }, true);
    }
  });
  await waitForScreen('HomeCR');
  await resizeRelaysOut();
  let tree = await mainMenuToLevels();
  check(enabledOf(tree, 'btn_menu_cross_item2.png') === false, 'level 2 is open before any win');
  await sleep(300);
  await tap([215, 316]);
  await waitForScreen('SelectBottleCR');
  await sleep(300);
  for (const kind of solution.bottles) {
    check(BOTTLE_BUTTONS[kind], `no button known for bottle kind ${kind}`);
    await tap(BOTTLE_BUTTONS[kind]);
  }
  await tap([595, 236]);
  tree = await waitForScreen('GameCR');
  log('level 1-1 started');

  for (const t of solution.throws) {
    await sleep(t.wait * 1000);
    // A slow machine runs behind the clock: the view must have come back
    // and stand still before the finger goes down.
    const at = await bottleStandsStill();
    await throwBottle(at, t.dx, t.dy);
    log('threw from', at, 'by', t.dx, t.dy);
    if (t === solution.throws[0]) await portraitPauses();
  }
  tree = await waitForScreen('WinCross', 30);
  await sleep(1000);
  await page.screenshot({ path: path.join(shots, 'cleared-800x480.png') });
  log('level cleared');
  const shared = await shareLinkOfCleared();
  check(await page.evaluate(() => window.mouseCopies) === 0, 'touches came with mouse copies');
  const stats = await page.evaluate(() => Module.ask('stats'));
  log('frames so far:', stats);
  // The browser measures no CPU time of the page: no made-up figure.
  check(/CPU n\/a/.test(stats), 'the stats give a CPU figure the browser cannot measure');

  await tap([745, 70]);
  tree = await waitForScreen('MenuCR');
  check(enabledOf(tree, 'btn_menu_cross_item2.png') === true, 'level 2 not open after the win');
  await page.waitForFunction(() => !Module.dunvelPersisting(), { timeout: 10000 });

  // The save survives a reload.
  await page.reload();
  tree = await homeToLevels();
  check(enabledOf(tree, 'btn_menu_cross_item2.png') === true, 'level 2 not open after a reload');
  log('save survived the reload');

  // And a restart of the browser.
  const viewport = page.viewport();
  await browser.close();
  browser = await launch();
  await openPage(viewport);
  await page.goto(pageUrl);
  tree = await homeToLevels();
  check(enabledOf(tree, 'btn_menu_cross_item2.png') === true, 'level 2 not open after a restart');
  log('save survived a browser restart');

  // Offline, the service worker brings the game up again.
  await page.waitForFunction(async () => {
    const r = await navigator.serviceWorker.ready;
    return r.active && r.active.state === 'activated' && navigator.serviceWorker.controller;
  }, { timeout: 30000 });
  await page.setOfflineMode(true);
  await page.reload();
  await waitForScreen('HomeCR', 30);
  log('home screen offline');
  await page.setOfflineMode(false);

  // Phone sizes, for looking at.
  for (const v of [{ width: 844, height: 390, deviceScaleFactor: 3 }, { width: 800, height: 480, deviceScaleFactor: 1 },
    { width: 1280, height: 720, deviceScaleFactor: 1 }, { width: 390, height: 844, deviceScaleFactor: 3 }]) {
    await page.close();
    await openPage({ ...v, hasTouch: true, isMobile: true });
    await page.goto(pageUrl);
    await waitForScreen('HomeCR', 30);
    await sleep(1500);
    const name = `home-${v.width}x${v.height}@${v.deviceScaleFactor}.png`;
    await page.screenshot({ path: path.join(shots, name) });
  }
  check(noticeRequests > 0, 'the notice was never asked for');
  await page.close();
  await wholeScreen();
  await missingNotice();
  await pinchAndBusiestView();
  await touchCancelKeepsTheBottle();
  await closeButtonKeepsThePage();
  await packsOnDemand();
  await throttledFirstFrames();
  for (const validators of [['etag'], ['last-modified'], []]) await fullFirstVisit(validators);
  await closedTabKeepsTheWin();
  await oneGameAtATime();
  await watchSharedLink(shared);
} catch (e) {
  failures.push(e.message);
}

// Every recorded solution replayed by the page (?digest) steps the same bits
// as the desktop binary (--digest): the lines must be equal, level by level.
async function digestMatchesDesktop() {
  const binary = process.env.DUNVEL_NATIVE || path.join(sourceDir, 'build', 'dunvel');
  const run = spawnSync(binary, ['--digest'], { encoding: 'utf8', timeout: 300000 });
  const native = (run.stdout || '').split('\n').filter((l) => /^\d-\d\d /.test(l));
  check(native.length === 52, `${binary} --digest printed ${native.length} of 52 levels`);
  await openPage({ width: 800, height: 480, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  const begun = Date.now();
  await page.goto(`${origin}/?sw=0&digest`);
  await page.waitForFunction(() => window.digest, { timeout: 300000 });
  const web = await page.evaluate(() => window.digest);
  log(`digest of 52 levels in the page: ${((Date.now() - begun) / 1000).toFixed(1)} s`);
  await page.close();
  for (let i = 0; i < native.length; ++i) {
    check(web[i] === native[i],
      `level ${native[i].split(' ')[0]} differs: desktop '${native[i]}', page '${web[i]}'`);
  }
  check(web.length === native.length, `the page printed ${web.length} of 52 levels`);
  log('digest: all 52 levels equal on the desktop and in the page');
}
try {
  await digestMatchesDesktop();
} catch (e) {
  failures.push(e.message);
}
await browser.close();
site.close();
fs.rmSync(profile, { recursive: true, force: true });
log('screenshots in', shots);
if (failures.length) {
  for (const f of failures) console.error('FAIL:', f);
  process.exit(1);
}
log('browser test passed');
