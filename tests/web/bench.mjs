// Browser measurements of the web build (reported, never asserted): time to
// the first frame, to interactive and to home, cold (the median of several
// fresh starts) and cached; the bytes a cold start takes from the network;
// frame times while ten fingers paint; the music's rendering load; the
// download sizes, gzipped and as Brotli.
// Usage: node bench.mjs (after make web); TESSARY_BENCH_COLD=N fresh starts (5).
import { chromium } from 'playwright-core';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { staticFiles } from './static-files.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
// TESSARY_WEB_ROOT measures another built app folder (an older build, for a before and after).
const root = path.resolve(process.env.TESSARY_WEB_ROOT || path.join(here, '../../build-web/app'));
// As tessary-server serves the app: the .br sibling where the browser takes it.
const files = staticFiles(root);
const server = http.createServer((request, answer) => files.serve(request, answer));
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--enable-unsafe-swiftshader'] });

const ready = (page) => page.waitForFunction(() => window.tessaryPage && tessaryPage.marks.interactive, null, { timeout: 60000 });
const locate = async (page, name) => {
  await page.waitForFunction((n) => tessaryPage.module.ccall('tessary_locate', 'string', ['string'], [n]) !== '', name);
  return (await page.evaluate((n) => tessaryPage.module.ccall('tessary_locate', 'string', ['string'], [n]), name)).split(',').map(Number);
};
const settle = (page, n) => page.evaluate((count) => new Promise((done) => { const step = () => (count-- <= 0 ? done() : requestAnimationFrame(step)); step(); }), n);
// The start scene (intro, loading screen) comes first: home is there once its new-drawing button is.
const homeAt = async (page) => {
  await page.waitForFunction(() => tessaryPage.module.ccall('tessary_locate', 'string', ['string'], ['NewDrawingButton']) !== '',
    null, { polling: 'raf', timeout: 60000 });
  return page.evaluate(() => performance.now());
};
const fmt = (m, home) => `first frame ${m.firstFrame.toFixed(0)} ms, interactive ${m.interactive.toFixed(0)} ms, ` +
  `music ${m.music ? m.music.toFixed(0) + ' ms' : '-'}, home (after the intro) ${home.toFixed(0)} ms`;

// Fresh starts, each in a context of its own (no cache, no service worker):
// their median, and what the first one took from the network until the music played.
const coldRuns = Math.max(1, Number(process.env.TESSARY_BENCH_COLD || 5));
const cold = [];
for (let i = 0; i < coldRuns; ++i) {
  const fresh = await browser.newContext({ viewport: { width: 1180, height: 820 }, hasTouch: true });
  const start = await fresh.newPage();
  files.sent = {};
  await start.goto(url);
  await ready(start);
  await start.waitForFunction(() => tessaryPage.marks.music, null, { timeout: 30000 });
  const marks = await start.evaluate(() => tessaryPage.marks);
  if (i === 0) {
    const sent = Object.entries(files.sent).sort((a, b) => b[1] - a[1]);
    const total = sent.reduce((sum, [, bytes]) => sum + bytes, 0);
    console.log(`cold start on the wire: ${(total / 1024).toFixed(0)} KB (` +
      sent.slice(0, 6).map(([name, bytes]) => `${name.replace(/^\//, '')} ${(bytes / 1024).toFixed(0)} KB`).join(', ') + ', ...)');
  }
  cold.push(marks);
  await fresh.close();
}
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const spread = (key) => {
  const list = cold.map((m) => m[key]);
  return `${median(list).toFixed(0)} ms (${Math.min(...list).toFixed(0)}-${Math.max(...list).toFixed(0)})`;
};
console.log(`cold (median of ${coldRuns}): first frame ${spread('firstFrame')}, interactive ${spread('interactive')}, music ${spread('music')}`);

// A fresh start on a slower line (20 Mbit/s, 20 ms each way), where what the first frame waits for shows.
{
  const fresh = await browser.newContext({ viewport: { width: 1180, height: 820 }, hasTouch: true });
  const start = await fresh.newPage();
  const cdp = await fresh.newCDPSession(start);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 20e6 / 8, uploadThroughput: 5e6 / 8 });
  await start.goto(url);
  await ready(start);
  await start.waitForFunction(() => tessaryPage.marks.music, null, { timeout: 60000 });
  const marks = await start.evaluate(() => tessaryPage.marks);
  console.log(`cold at 20 Mbit/s: first frame ${marks.firstFrame.toFixed(0)} ms, interactive ${marks.interactive.toFixed(0)} ms, music ${marks.music.toFixed(0)} ms`);
  await fresh.close();
}

const context = await browser.newContext({ viewport: { width: 1180, height: 820 }, hasTouch: true });
const page = await context.newPage();
await page.goto(url);
await ready(page);
let home = await homeAt(page);
await settle(page, 30);
console.log('cold, with home: ' + fmt(await page.evaluate(() => tessaryPage.marks), home));
for (let i = 0; i < 2; ++i) {
  await page.reload();
  await ready(page);
  home = await homeAt(page);
  await settle(page, 30);
}
console.log('cached: ' + fmt(await page.evaluate(() => tessaryPage.marks), home));

let [x, y] = await locate(page, 'NewDrawingButton');
await page.touchscreen.tap(x, y);
await settle(page, 40);
[x, y] = await locate(page, 'btnNewDrawing');
await page.touchscreen.tap(x, y);
await settle(page, 60);
await page.waitForFunction(() => tessaryPage.marks.music && tessaryPage.marks.audio, null, { timeout: 30000 });

const idle = await page.evaluate(() => tessaryPage.frameMs.slice(-60));
// The worklet tells its count about twice a second.
await page.waitForTimeout(600);
const dryBefore = await page.evaluate(() => tessaryPage.audioDry);
const cdp = await context.newCDPSession(page);
const fingers = (t) => Array.from({ length: 10 }, (_, id) => ({ x: 250 + 70 * id, y: 150 + 500 * t, id }));
await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(0) });
await page.evaluate(() => { tessaryPage.frameMs.length = 0; tessaryPage.musicMs = 0; tessaryPage.musicFrames = 0; });
for (let i = 1; i <= 60; ++i) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(i / 60) });
  await settle(page, 1);
}
await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
await settle(page, 30);
await page.screenshot({ path: path.join(here, 'out', 'ten-fingers.png') });
const painting = await page.evaluate(() => tessaryPage.frameMs.slice());
await page.waitForTimeout(600);
const dry = await page.evaluate(() => tessaryPage.audioDry) - dryBefore;
const music = await page.evaluate(() => ({ ms: tessaryPage.musicMs, frames: tessaryPage.musicFrames }));
const stats = (list) => {
  const sorted = [...list].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `median ${at(0.5).toFixed(2)} ms, p95 ${at(0.95).toFixed(2)} ms, max ${sorted[sorted.length - 1].toFixed(2)} ms ` +
    `(${list.length} frames; over 8.3 ms: ${list.filter((v) => v > 8.3).length}, over 16.7 ms: ${list.filter((v) => v > 16.7).length})`;
};
console.log('drawing screen, no touch:   ' + stats(idle));
console.log('ten fingers painting:       ' + stats(painting));
console.log(`sound output: ${dry} render quanta of 128 frames ran dry (or, for the clips of a build that plays the music in the worklet, came late) while ten fingers painted`);
// A build that renders the music on the main thread times it there; the worklet's is not timed.
if (music.frames) {
  console.log(`music rendering on the main thread: ${(100 * music.ms / (1000 * music.frames / 48000)).toFixed(1)} % of real time ` +
    `(${music.ms.toFixed(1)} ms for ${(music.frames / 48000).toFixed(2)} s of sound)`);
} else {
  console.log('music rendering on the main thread: none (it renders in the audio thread)');
}

// Touch to the first sample of its note: taps on the grid's cells, each
// painting it in another colour than it has (a tap that changes nothing plays
// nothing), each note's time from the touch to its request, and from the
// request to the audio-clock time its first sample plays, plus the device's
// output latency. Only the taps on cells count: a pot's tap plays no note.
const pots = ['Orange', 'Yellow', 'Green', 'Blue', 'Purple'];
const taps = [];
for (let round = 0; round < pots.length; ++round) {
  const pot = await locate(page, 'gouache' + pots[round]);
  await page.touchscreen.tap(pot[0], pot[1]);
  await settle(page, 12);
  for (let i = 0; i < 24; ++i) {
    const at = await locate(page, `Cell ${1 + (i % 6)},${1 + Math.floor(i / 6)}`);
    taps.push(await page.evaluate(() => ({ at: tessaryPage.notes.length, from: performance.now() })));
    await page.touchscreen.tap(at[0], at[1]);
    await settle(page, 12);
  }
}
await page.waitForTimeout(300);
const notes = await page.evaluate((list) => list.map((tap) => Object.assign({ from: tap.from }, tessaryPage.notes[tap.at]))
  .filter((note) => note.touch >= note.from && note.plays !== null), taps);
if (notes.length) {
  const parts = notes.map((note) => ({ input: note.asked - note.touch, queue: 1000 * (note.plays - note.now), output: 1000 * note.output }));
  const total = parts.map((p) => p.input + p.queue + p.output);
  const mean = (list) => list.reduce((a, b) => a + b, 0) / list.length;
  const median = [...total].sort((a, b) => a - b)[Math.floor(total.length / 2)];
  console.log(`touch to first sample: mean ${mean(total).toFixed(1)} ms, median ${median.toFixed(1)} ms, worst ${Math.max(...total).toFixed(1)} ms over ${notes.length} notes ` +
    `(touch to note ${mean(parts.map((p) => p.input)).toFixed(1)} ms, queued audio ${mean(parts.map((p) => p.queue)).toFixed(1)} ms, ` +
    `base + output latency ${mean(parts.map((p) => p.output)).toFixed(1)} ms)`);
} else {
  console.log('touch to first sample: no note heard (a build without the note probe)');
}

// What a first visit downloads: the page and what it loads, gzipped and as Brotli (at their best levels).
const loaded = ['index.html', 'sw.js', 'page.js', 'tessary.js', 'tessary.wasm', 'tessary.data', 'audio-worklet.js',
  'libfluidsynth.js', 'js-synthesizer.min.js', 'js-synthesizer.worklet.min.js', 'music.sf2', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];
const sums = { raw: 0, gz: 0, br: 0 };
for (const name of loaded.filter((n) => fs.existsSync(path.join(root, n)))) {
  const bytes = fs.readFileSync(path.join(root, name));
  const gz = Math.min(bytes.length, zlib.gzipSync(bytes, { level: 9 }).length);
  const br = Math.min(bytes.length, zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length);
  sums.raw += bytes.length;
  sums.gz += gz;
  sums.br += br;
  console.log(`  ${name.padEnd(24)} ${(bytes.length / 1024).toFixed(0).padStart(6)} KB   gzipped ${(gz / 1024).toFixed(0).padStart(6)} KB   brotli ${(br / 1024).toFixed(0).padStart(6)} KB`);
}
console.log(`  ${'all'.padEnd(24)} ${(sums.raw / 1024).toFixed(0).padStart(6)} KB   gzipped ${(sums.gz / 1024).toFixed(0).padStart(6)} KB   brotli ${(sums.br / 1024).toFixed(0).padStart(6)} KB`);
await browser.close();
server.close();
