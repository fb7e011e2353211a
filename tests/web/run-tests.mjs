// The browser build in headless Chromium: the home screen at phone, tablet
// and desktop sizes; a drawing painted with two fingers, saved, and still
// there after a reload; undo and redo by touch; the export; printing (print-checks.mjs); the app in Japanese; the app opened
// again offline from its service worker; the replay scripts (replays.mjs); the account sync with tessary-server
// (sync-journeys.mjs); and a drawing shared by link (share-journeys.mjs). Screenshots go to tests/web/out/. Usage: node run-tests.mjs
// (TESSARY_WEB_ONLY=pattern for the checks whose names match)
import { chromium } from 'playwright-core';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { spawn } from 'node:child_process';
import os from 'node:os';
import { syncJourneys } from './sync-journeys.mjs';
import { shareJourneys } from './share-journeys.mjs';
import { runReplays } from './replays.mjs';
import { mediaChecks } from './media-checks.mjs';
import { staticFiles } from './static-files.mjs';
import { updateChecks } from './update-checks.mjs';
import { printChecks } from './print-checks.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../../build-web/app');
const out = path.join(here, 'out');
fs.mkdirSync(out, { recursive: true });

// The app's files as tessary-server serves them; `online` false answers nothing, as a dropped network would.
let online = true;
const files = staticFiles(root);
const server = http.createServer((request, answer) => {
  if (!online) { request.socket.destroy(); return; }
  files.serve(request, answer);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--enable-unsafe-swiftshader'],
});

const failures = [];
// TESSARY_WEB_ONLY=pattern runs only the checks whose names match (while working on some).
const only = process.env.TESSARY_WEB_ONLY ? new RegExp(process.env.TESSARY_WEB_ONLY) : null;
async function check(name, body) {
  if (only && !only.test(name)) return;
  try {
    await body();
    console.log(`ok   ${name}`);
  } catch (error) {
    failures.push(name);
    console.log(`FAIL ${name}\n     ${error.stack || error}`);
  }
}
function expect(condition, message) { if (!condition) throw new Error(message); }

async function open(context, address = url) {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.on('console', (line) => { if (/error/i.test(line.text()) && !/GL Driver|WebGL|fluid_file_test|fluid_stat/.test(line.text())) page.errors.push(line.text()); });
  await page.goto(address);
  await page.waitForFunction(() => window.tessaryPage && tessaryPage.marks.interactive, null, { timeout: 60000 });
  return page;
}

// Frames the app has drawn since the call: waits on the page's frames, not on a clock.
async function frames(page, count) {
  await page.evaluate((n) => new Promise((resolve) => {
    const step = () => (n-- <= 0 ? resolve() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), count);
}

async function locate(page, name) {
  await page.waitForFunction((n) => tessaryPage.module.ccall('tessary_locate', 'string', ['string'], [n]) !== '', name, { timeout: 20000 });
  const [x, y] = (await page.evaluate((n) => tessaryPage.module.ccall('tessary_locate', 'string', ['string'], [n]), name)).split(',').map(Number);
  return { x, y };
}

async function tap(page, name) {
  const at = await locate(page, name);
  await page.touchscreen.tap(at.x, at.y);
  await frames(page, 30);
}

// Fingers moving together from their starts to their ends, one CDP touch event per step.
async function drag(page, strokes, steps = 20) {
  const cdp = await page.context().newCDPSession(page);
  const at = (t) => strokes.map((s, id) => ({ x: s[0] + (s[2] - s[0]) * t, y: s[1] + (s[3] - s[1]) * t, id }));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(0) });
  for (let i = 1; i <= steps; ++i) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(i / steps) });
    await frames(page, 1);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await frames(page, 30);
}

// One pixel of a screenshot, decoded by the page itself.
async function pixel(page, png, x, y) {
  return page.evaluate(async ([data, px, py]) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    return Array.from(context.getImageData(Math.round(px), Math.round(py), 1, 1).data.slice(0, 3));
  }, [png.toString('base64'), x, y]);
}

async function storedData(page) {
  return page.evaluate(() => {
    const FS = tessaryPage.module.FS;
    const texts = [];
    const walk = (dir) => FS.readdir(dir).filter((n) => n !== '.' && n !== '..').forEach((n) => {
      const full = dir + '/' + n;
      if (FS.isDir(FS.stat(full).mode)) walk(full);
      else if (n.endsWith('.xml')) {
        const bytes = FS.readFile(full);
        // The account file is UTF-16 with a byte order mark.
        const encoding = bytes[0] === 0xfe ? 'utf-16be' : bytes[0] === 0xff ? 'utf-16le' : 'utf-8';
        texts.push(full + '\n' + new TextDecoder(encoding).decode(bytes));
      }
    });
    walk('/data');
    return texts.join('\n');
  });
}

const sizes = [['phone', 844, 390], ['tablet', 1180, 820], ['desktop', 1600, 900]];
for (const [name, width, height] of sizes) {
  await check(`home screen at ${name} size (${width}x${height})`, async () => {
    const context = await browser.newContext({ viewport: { width, height }, hasTouch: true, isMobile: name === 'phone' });
    const page = await open(context);
    await locate(page, 'NewDrawingButton');
    await frames(page, 20);
    await page.screenshot({ path: path.join(out, `home-${name}.png`) });
    expect(page.errors.length === 0, 'page errors: ' + page.errors.join(' | '));
    await context.close();
  });
}

// The child bar's pencil and "+" on the screen's own pixels: 9 mm at a phone's
// 160 CSS pixels per inch, a tablet's 132 and a desktop's 96, times the ratio.
await check('the child bar\'s pencil and plus are 9 mm on a phone, a tablet and a desktop', async () => {
  const devices = [['phone', 844, 390, 3, true, 160], ['tablet', 1180, 820, 2, true, 132], ['desktop', 1600, 900, 1, false, 96]];
  const seen = [];
  for (const [name, width, height, ratio, touch, perInch] of devices) {
    const context = await browser.newContext({ viewport: { width, height }, hasTouch: touch, isMobile: name === 'phone', deviceScaleFactor: ratio });
    const page = await open(context);
    await locate(page, 'NewDrawingButton');
    await frames(page, 10);
    const text = await page.evaluate(() => tessaryPage.module.ccall('tessary_scene', 'string', [], []));
    const least = 9 / 25.4 * perInch * ratio;
    for (const button of ['btnEditKid', 'btnAddKidWidget']) {
      const found = text.match(new RegExp('^\\s*' + button + ' active rect=(-?\\d+),(-?\\d+),(\\d+),(\\d+)', 'm'));
      expect(found, `${name}: no ${button} on home`);
      const [x, y, w, h] = found.slice(1).map(Number);
      // The part on the screen (the dump counts from the bottom left).
      const shown = Math.min(x + w, width * ratio) - Math.max(x, 0);
      const tall = Math.min(y + h, height * ratio) - Math.max(y, 0);
      seen.push(`${name} ${button} ${shown}x${tall} px (${(Math.min(shown, tall) / least * 9).toFixed(1)} mm)`);
      expect(Math.min(shown, tall) >= least - 1, `${name}: ${button} is ${shown}x${tall} pixels, under 9 mm (${least.toFixed(0)})`);
    }
    if (name === 'phone') await page.screenshot({ path: path.join(out, 'home-phone-3x.png') });
    await context.close();
  }
  console.log('     ' + seen.join('; '));
});

// The pack's CJK font is a cut of the system one: it must still hold every
// Chinese, Japanese and Korean character of the translation table (and the
// cut fallback font every letter of it that the whole one has).
// The parent's shapes setting, as the settings page stores it in the account file:
// the pots of the next drawing carry their shapes (the orange pot's white circle
// lies over its middle, where the pot alone shows its orange label).
await check('the pots carry their shapes when the parent has asked for them', async () => {
  const context = await browser.newContext({ viewport: { width: 1180, height: 820 }, hasTouch: true });
  const middleOfOrange = async (page, shot) => {
    await tap(page, 'NewDrawingButton');
    await tap(page, 'btnNewDrawing');
    await frames(page, 60);
    const at = await locate(page, 'gouacheOrange');
    const png = await page.screenshot({ path: path.join(out, shot) });
    return pixel(page, png, at.x, at.y);
  };
  const first = await open(context);
  const plain = await middleOfOrange(first, 'pots-without-shapes.png');
  expect(plain[2] < 100, 'the orange pot without its shape shows ' + plain);
  await first.waitForFunction(() => tessaryPage.module.FS.analyzePath('/data/DataFile.xml').exists, null, { timeout: 20000 });
  await first.evaluate(() => new Promise((resolve, reject) => {
    const FS = tessaryPage.module.FS;
    const file = '/data/DataFile.xml';
    const bytes = FS.readFile(file);
    const text = new TextDecoder(bytes[0] === 0xfe ? 'utf-16be' : bytes[0] === 0xff ? 'utf-16le' : 'utf-8').decode(bytes);
    const shaped = text.replace('<Sound>true</Sound>', '<Sound>true</Sound>\n  <PotShapes>true</PotShapes>');
    const units = new Uint16Array(shaped.length + 1);
    units[0] = 0xfeff;
    for (let i = 0; i < shaped.length; ++i) units[i + 1] = shaped.charCodeAt(i);
    FS.writeFile(file, new Uint8Array(units.buffer));
    FS.syncfs(false, (error) => (error ? reject(error) : resolve()));
  }));
  await first.close();
  const page = await open(context);
  const shaped = await middleOfOrange(page, 'pots-with-shapes.png');
  expect(shaped.every((channel) => channel > 200), 'the orange pot with its shape shows ' + shaped);
  expect(page.errors.length === 0, 'page errors: ' + page.errors.join(' | '));
  await context.close();
});

await check('the app in Japanese, with the packed CJK font covering the translations', async () => {
  const japanese = await browser.newContext({ viewport: { width: 1180, height: 820 }, hasTouch: true, locale: 'ja-JP' });
  const first = await open(japanese);
  // The chosen language, stored as the settings page stores it, then a reload.
  await first.evaluate(() => new Promise((resolve, reject) => {
    const FS = tessaryPage.module.FS;
    const file = '/data/preferences.txt';
    const lines = FS.analyzePath(file).exists ? FS.readFile(file, { encoding: 'utf8' }).split('\n') : [];
    const kept = lines.filter((line) => line !== '' && !line.startsWith('language='));
    FS.writeFile(file, kept.concat(['language=ja', '']).join('\n'));
    FS.syncfs(false, (error) => (error ? reject(error) : resolve()));
  }));
  await first.close();
  const page = await open(japanese);
  await locate(page, 'NewDrawingButton');
  await frames(page, 20);
  await page.screenshot({ path: path.join(out, 'home-ja.png') });
  await tap(page, 'btnParents');
  await page.screenshot({ path: path.join(out, 'parents-ja.png') });
  const font = await page.evaluate(() => Array.from(tessaryPage.module.FS.readFile('/usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf')));
  const packed = path.join(out, 'packed-cjk.ttf');
  fs.writeFileSync(packed, Buffer.from(font));
  const checker = spawn('/usr/bin/python3', [path.join(here, 'font-covers.py'), packed, path.resolve(here, '../../assets/Translations.txt')]);
  let said = '';
  checker.stdout.on('data', (bytes) => { said += bytes; });
  checker.stderr.on('data', (bytes) => { said += bytes; });
  const status = await new Promise((resolve) => checker.on('close', resolve));
  expect(status === 0, said.trim());
  // The fallback for the other scripts is a cut too: every letter of the table it had, it still has.
  const sans = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';
  const packedSans = path.join(out, 'packed-sans.ttf');
  fs.writeFileSync(packedSans, Buffer.from(await page.evaluate((file) => Array.from(tessaryPage.module.FS.readFile(file)), sans)));
  const sansChecker = spawn('/usr/bin/python3', [path.join(here, 'font-covers.py'), packedSans, path.resolve(here, '../../assets/Translations.txt'), '--against', sans]);
  let sansSaid = '';
  sansChecker.stdout.on('data', (bytes) => { sansSaid += bytes; });
  sansChecker.stderr.on('data', (bytes) => { sansSaid += bytes; });
  expect(await new Promise((resolve) => sansChecker.on('close', resolve)) === 0, 'the packed fallback font: ' + sansSaid.trim());
  expect(page.errors.length === 0, 'page errors: ' + page.errors.join(' | '));
  await japanese.close();
});

const context = await browser.newContext({ viewport: { width: 1180, height: 820 }, hasTouch: true });
await check('a drawing painted with two fingers is saved and still there after a reload', async () => {
  const page = await open(context);
  context.page = page;
  await tap(page, 'NewDrawingButton');
  await tap(page, 'btnNewDrawing');
  await frames(page, 30);
  const stored = (await page.evaluate(() => tessaryPage.storedCount));
  // The first touch started the sound; the music comes in once its soundfont has loaded.
  await page.waitForFunction(() => tessaryPage.marks.music && tessaryPage.marks.audio, null, { timeout: 30000 });
  await drag(page, [[420, 250, 780, 560], [780, 250, 420, 560]]);
  await page.waitForFunction(() => tessaryPage.audioPeak > 0.01, null, { timeout: 20000 });
  await page.screenshot({ path: path.join(out, 'drawing-two-fingers.png') });
  await tap(page, 'btnBack');
  await page.waitForFunction((n) => tessaryPage.storedCount > n, stored, { timeout: 20000 });
  const before = await storedData(page);
  expect(/<Drawings>\s*<string>0\|\d+\|\d+\|/.test(before), 'no saved drawing in the stored data: ' + before.slice(0, 600));
  await page.screenshot({ path: path.join(out, 'home-after-save.png') });
  await page.reload();
  await page.waitForFunction(() => window.tessaryPage && tessaryPage.marks.interactive, null, { timeout: 60000 });
  await locate(page, 'DrawingItem');
  await frames(page, 20);
  const drawings = (text) => (text.match(/<Drawings>[\s\S]*?<\/Drawings>/) || [''])[0];
  expect(drawings(await storedData(page)) === drawings(before), 'the stored drawings changed across the reload');
  await page.screenshot({ path: path.join(out, 'home-after-reload.png') });
  expect(page.errors.length === 0, 'page errors: ' + page.errors.join(' | '));
});

// A quick swipe paints what a slow one does along the same line: each swipe
// in a new drawing, saved, then the saved drawings compared.
// The music plays in the AudioWorklet, or on the main thread where a page has
// none (plain http off the loopback): either way a tapped triangle's note is
// rendered, heard, and told back with the audio-clock time of its first sample.
await check('a tapped triangle\'s note plays with and without an AudioWorklet', async () => {
  for (const worklet of [true, false]) {
    const playing = await browser.newContext({ viewport: { width: 1180, height: 820 }, hasTouch: true });
    if (!worklet) await playing.addInitScript(() => { delete BaseAudioContext.prototype.audioWorklet; });
    const page = await open(playing);
    await tap(page, 'NewDrawingButton');
    await tap(page, 'btnNewDrawing');
    await page.waitForFunction(() => tessaryPage.marks.music && tessaryPage.marks.audio, null, { timeout: 30000 });
    const where = await page.evaluate(() => typeof AudioWorkletNode === 'function' && !!new AudioContext().audioWorklet);
    expect(where === worklet, `the page ${worklet ? 'has no' : 'still has an'} AudioWorklet`);
    const notes = await page.evaluate(() => tessaryPage.notes.length);
    await tap(page, 'Cell 3,3');
    await page.waitForFunction((n) => tessaryPage.notes.length > n && tessaryPage.notes[n].plays !== null, notes, { timeout: 10000 });
    const note = await page.evaluate((n) => tessaryPage.notes[n], notes);
    expect(note.plays >= note.now - 0.1, `the note was told as played at ${note.plays} s, before it was asked for at ${note.now} s`);
    await page.waitForFunction(() => tessaryPage.audioPeak > 0.01, null, { timeout: 20000 });
    expect(page.errors.length === 0, `page errors (${worklet ? 'worklet' : 'main thread'}): ` + page.errors.join(' | '));
    await playing.close();
  }
});

await check('swipes of 40, 9, 4 and 2 moves along one line paint the same triangles', async () => {
  const swiping = await browser.newContext({ viewport: { width: 1180, height: 820 }, hasTouch: true });
  const page = await open(swiping);
  const cdp = await swiping.newCDPSession(page);
  for (const moves of [40, 9, 4, 2]) {
    await tap(page, 'NewDrawingButton');
    await tap(page, 'btnNewDrawing');
    await frames(page, 30);
    const from = await locate(page, 'Cell 0,2');
    const to = await locate(page, 'Cell 7,2');
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: from.x, y: from.y, id: 0 }] });
    await frames(page, 1);
    for (let i = 1; i <= moves; ++i) {
      const t = i / moves;
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t, id: 0 }] });
      await frames(page, 1);
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await frames(page, 10);
    const stored = await page.evaluate(() => tessaryPage.storedCount);
    await tap(page, 'btnBack');
    await page.waitForFunction((n) => tessaryPage.storedCount > n, stored, { timeout: 20000 });
    await locate(page, 'DrawingItem');
  }
  const records = ((await storedData(page)).match(/<Drawings>[\s\S]*?<\/Drawings>/) || [''])[0].match(/<string>[^<]*<\/string>/g) || [];
  expect(records.length === 4, records.length + ' drawings saved, not 4');
  expect(new Set(records).size === 1, 'the swipes painted different triangles:\n' + records.join('\n'));
  expect(page.errors.length === 0, 'page errors: ' + page.errors.join(' | '));
  await swiping.close();
});

// Undo and redo by touch: four drawings, [row 2], [rows 2 and 5, undo],
// [rows 2 and 5, undo, redo] and [rows 2 and 5], saved; the first two must be
// the same picture and the last two another one.
await check('undo and redo by touch save the picture shown', async () => {
  const undoing = await browser.newContext({ viewport: { width: 1180, height: 820 }, hasTouch: true });
  const page = await open(undoing);
  const cdp = await undoing.newCDPSession(page);
  const sweep = async (row) => {
    const from = await locate(page, `Cell 0,${row}`);
    const to = await locate(page, `Cell 7,${row}`);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: from.x, y: from.y, id: 0 }] });
    await frames(page, 1);
    for (let i = 1; i <= 10; ++i) {
      const t = i / 10;
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t, id: 0 }] });
      await frames(page, 1);
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await frames(page, 10);
  };
  for (const taps of [null, ['btnUndo'], ['btnUndo', 'btnRedo'], []]) {
    await tap(page, 'NewDrawingButton');
    await tap(page, 'btnNewDrawing');
    await frames(page, 30);
    await sweep(2);
    if (taps) {
      await sweep(5);
      for (const name of taps) await tap(page, name);
    }
    const stored = await page.evaluate(() => tessaryPage.storedCount);
    await tap(page, 'btnBack');
    await page.waitForFunction((n) => tessaryPage.storedCount > n, stored, { timeout: 20000 });
    await locate(page, 'DrawingItem');
  }
  const records = ((await storedData(page)).match(/<Drawings>[\s\S]*?<\/Drawings>/) || [''])[0].match(/<string>[^<]*<\/string>/g) || [];
  expect(records.length === 4, records.length + ' drawings saved, not 4');
  const counts = [...new Set(records)].map((record) => records.filter((r) => r === record).length);
  expect(counts.length === 2 && counts[0] === 2 && counts[1] === 2, 'not two pictures twice each:\n' + records.join('\n'));
  await page.screenshot({ path: path.join(out, 'undo-home.png') });
  expect(page.errors.length === 0, 'page errors: ' + page.errors.join(' | '));
  await undoing.close();
});

// A tab closed just after "back" keeps the drawing: each run paints a new
// drawing, taps back, closes the tab after a delay, and the next tab counts
// the stored drawings. TESSARY_WEB_CLOSE_RUNS sets the runs per delay (20 for
// a measure; CI runs fewer).
await check('a tab closed 0, 50, 100, 150 and 300 ms after back keeps the drawing', async () => {
  const runs = Number(process.env.TESSARY_WEB_CLOSE_RUNS || 3);
  const closing = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
  // The kids' drawings (the current kid's copy left out).
  const drawings = async (page) => (((await storedData(page)).match(/<Kids>[\s\S]*<\/Kids>/) || [''])[0].match(/<string>\d+\|/g) || []).length;
  let page = await open(closing);
  await locate(page, 'NewDrawingButton');
  let expected = await drawings(page);
  const lost = [];
  for (const delay of [0, 50, 100, 150, 300]) {
    for (let run = 0; run < runs; ++run) {
      await tap(page, 'NewDrawingButton');
      await tap(page, 'btnNewDrawing');
      await frames(page, 20);
      const from = await locate(page, 'Cell 3,1');
      const to = await locate(page, 'Cell 7,4');
      await drag(page, [[from.x, from.y, to.x, to.y]], 6);
      const back = await locate(page, 'btnBack');
      await page.touchscreen.tap(back.x, back.y);
      await new Promise((resolve) => setTimeout(resolve, delay));
      await page.close({ runBeforeUnload: false });
      expected += 1;
      page = await open(closing);
      await locate(page, 'NewDrawingButton');
      const count = await drawings(page);
      if (count < expected) lost.push(`${delay} ms, run ${run + 1} (${count} of ${expected})`);
      expected = count;
    }
  }
  console.log(`     ${runs} runs per delay, drawings lost: ${lost.length ? lost.join('; ') : 'none'}`);
  expect(lost.length === 0, 'drawings lost: ' + lost.join('; '));
  expect(page.errors.length === 0, 'page errors: ' + page.errors.join(' | '));
  await closing.close();
});

// An idle home ticks (and draws) four times a second and asks for no
// animation frame (its balloon still floats); a touch wakes it.
await check('the idle home ticks slowly between inputs and a touch wakes it', async () => {
  const idle = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
  const page = await open(idle);
  await locate(page, 'NewDrawingButton');
  const drawn = () => page.evaluate(() => tessaryPage.module._tessary_drawn_frames());
  const ticks = () => page.evaluate(() => tessaryPage.ticks);
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const [drawnBefore, ticksBefore] = [await drawn(), await ticks()];
  await new Promise((resolve) => setTimeout(resolve, 2000));
  const [drawnAfter, ticksAfter] = [await drawn(), await ticks()];
  const at = await locate(page, 'btnParents');
  await page.touchscreen.tap(at.x, at.y);
  await new Promise((resolve) => setTimeout(resolve, 500));
  const woken = (await drawn()) - drawnAfter;
  console.log(`     idle home: ${drawnAfter - drawnBefore} frames drawn and ${(ticksAfter - ticksBefore) / 2} ticks per second; ${woken} frames in the 0.5 s after a tap`);
  expect(ticksAfter - ticksBefore <= 2 * 5, `the idle home ran ${ticksAfter - ticksBefore} frames in 2 s`);
  expect(woken >= 2, 'a tap did not wake the app: ' + woken + ' frames');
  await idle.close();
});

// The same tricky addresses as tests/platform/CurlHttpTest.cpp, read by the browser's URL.
await check('plain http goes out only where the browser connects to the loopback', async () => {
  const cases = [
    ['http://127.0.0.1:8080/api', true], ['http://user:secret@127.0.0.1/api', true], ['http://LOCALHOST/api', true],
    ['http://[::1]/api', true], ['http://127.0.0.1./api', true], ['https://evil.example/api', true],
    ['http://evil.example\\@127.0.0.1/', false], ['http://127.0.0.1\\@evil.example/', false],
    ['http://127.0.0.1@evil.example/', false], ['http://evil.example#@127.0.0.1/', false],
    ['http://evil.example?@127.0.0.1/', false], ['http://%31%32%37.0.0.1/api', false], ['http://127%2e0.0.1/api', false],
    ['http://127.0.0.1.evil.example/api', false], ['http://0x7f.0.0.1/api', false], ['http://[::ffff:127.0.0.1]/api', false],
    ['http://localhost.evil.example/api', false], ['http:// 127.0.0.1/api', false], ['http://127.0.0.1\t/api', false],
  ];
  const page = context.page;
  const wrong = [];
  for (const [address, allowed] of cases) {
    const answer = await page.evaluate((a) => tessaryPage.module.ccall('tessary_url_allowed', 'number', ['string'], [a]), address);
    if ((answer === 1) !== allowed) wrong.push(`${JSON.stringify(address)} ${allowed ? 'refused' : 'allowed'}`);
  }
  expect(wrong.length === 0, 'wrong: ' + wrong.join('; '));
});

await check('the export hands a JPEG to the browser', async () => {
  const page = context.page;
  await tap(page, 'DrawingItem');
  await page.screenshot({ path: path.join(out, 'manage.png') });
  const download = page.waitForEvent('download', { timeout: 20000 });
  const at = await locate(page, 'btnExport');
  await page.touchscreen.tap(at.x, at.y);
  const file = await download;
  const saved = path.join(out, 'export.jpg');
  await file.saveAs(saved);
  const bytes = fs.readFileSync(saved);
  expect(bytes[0] === 0xff && bytes[1] === 0xd8, 'the download is not a JPEG');
  await frames(page, 60);
  await tap(page, 'btnBack');
});

await check('the app opens offline after the first visit', async () => {
  const page = context.page;
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null || navigator.serviceWorker.ready.then(() => true), null, { timeout: 30000 });
  await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    const worker = registration.active;
    if (worker.state !== 'activated') await new Promise((resolve) => worker.addEventListener('statechange', () => worker.state === 'activated' && resolve()));
    const names = await caches.keys();
    const cache = await caches.open(names[0]);
    const keys = await cache.keys();
    if (keys.length < 10) throw new Error('only ' + keys.length + ' files kept');
  });
  online = false;
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.tessaryPage && tessaryPage.marks.interactive, null, { timeout: 60000 });
  await locate(page, 'DrawingItem');
  await frames(page, 20);
  await page.screenshot({ path: path.join(out, 'home-offline.png') });
  await context.setOffline(false);
  online = true;
});

await check('a tutorial painted to its end with a finger', async () => {
  const tutorial = await browser.newContext({ viewport: { width: 1600, height: 900 }, hasTouch: true });
  const page = await open(tutorial);
  await tap(page, 'NewTutoButton');
  await tap(page, 'itemTuto');
  await frames(page, 30);
  // The cat tutorial's strokes, as its replay paints them at this size (from the bottom left there).
  const script = fs.readFileSync(path.resolve(here, '../tutorials/replays/cat-tutorial.txt'), 'utf8');
  for (const line of script.split('\n').filter((text) => text.startsWith('drag '))) {
    const [from, to] = line.split(' ').slice(1, 3).map((point) => point.split(',').map(Number));
    await drag(page, [[from[0], 900 - from[1], to[0], 900 - to[1]]], 48);
  }
  await frames(page, 120);
  const shot = await page.screenshot({ path: path.join(out, 'tutorial-done.png') });
  // Every paint pot is open once the picture is finished: the first one shows its red, not a lock.
  const pot = await locate(page, 'btnBack');
  const [red, green, blue] = await pixel(page, shot, pot.x, pot.y + 95);
  expect(red > 120 && red > 2 * green && red > 2 * blue, `the red pot is still locked (${red},${green},${blue})`);
  await tap(page, 'btnBack');
  await page.waitForFunction(() => tessaryPage.storedCount > 0, null, { timeout: 20000 });
  const stored = await storedData(page);
  expect(/<Tutorials>\s*<string>/.test(stored), 'the finished tutorial is not in the stored data: ' +
    (stored.match(/<Tutorials>[\s\S]{0,200}/) || ['no tutorial list'])[0]);
  expect(page.errors.length === 0, 'page errors: ' + page.errors.join(' | '));
  await tutorial.close();
});

// The family's own server hosts the app and answers the app's origin.
const familyServer = path.resolve(here, '../../build/server/tessary-server');
await check('tessary-server serves the app and answers its origin', async () => {
  expect(fs.existsSync(familyServer), 'no ' + familyServer + ' (make test builds it)');
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'tessary-web-server-'));
  const portFile = path.join(data, 'port');
  const child = spawn(familyServer, ['--port', '0', '--port-file', portFile, '--data', data,
    '--web-root', root, '--web-origin', url.replace(/\/$/, '')],
    { env: { ...process.env, TESSARY_API_KEY: '0123456789abcdef0123456789abcdef' }, stdio: 'ignore' });
  try {
    const port = await new Promise((resolve, reject) => {
      const started = Date.now();
      const look = () => {
        const text = fs.existsSync(portFile) ? fs.readFileSync(portFile, 'utf8').trim() : '';
        if (text) resolve(text);
        else if (child.exitCode !== null) reject(new Error('tessary-server stopped at start'));
        else if (Date.now() - started > 20000) reject(new Error('tessary-server did not start'));
        else setTimeout(look, 50);
      };
      look();
    });
    const hosted = `http://127.0.0.1:${port}/`;
    const served = await browser.newContext({ viewport: { width: 1180, height: 820 }, hasTouch: true });
    const page = await served.newPage();
    await page.goto(hosted);
    await page.waitForFunction(() => window.tessaryPage && tessaryPage.marks.interactive, null, { timeout: 60000 });
    await locate(page, 'NewDrawingButton');
    await page.screenshot({ path: path.join(out, 'home-from-tessary-server.png') });
    await served.close();
    // From the static server's page (another origin), the API's answer is readable.
    const other = await browser.newContext();
    const caller = await other.newPage();
    await caller.goto(url + 'manifest.webmanifest');
    const status = await caller.evaluate((api) => fetch(api + 'api/enter', {
      method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{}',
    }).then((answer) => answer.status), hosted);
    expect(status >= 200 && status < 600, 'no readable answer from the API');
    await other.close();
  } finally {
    child.kill();
    fs.rmSync(data, { recursive: true, force: true });
  }
});

// The account sync with tessary-server (sync-journeys.mjs).
await syncJourneys({ browser, root, out, check, expect, locate, tap, frames, drag });

// A picture for the family, shared by link (share-journeys.mjs).
await shareJourneys({ browser, root, out, check, expect, locate, tap, frames, drag });

// Downloads and updates (update-checks.mjs).
await updateChecks({ browser, root, out, check, expect, locate, frames });

// The app's replay scripts (replays.mjs).
await runReplays({ browser, url, out, check, expect, open, storedData });

// The start and the web views: tests/web/media-checks.mjs.
await mediaChecks({ browser, url, out, check, expect, open, frames, locate, tap });
await printChecks({ browser, url, out, check, expect, open, frames, locate, tap });

await browser.close();
server.close();
if (failures.length) {
  console.log(`${failures.length} failed: ${failures.join('; ')}`);
  process.exit(1);
}
console.log('all browser checks passed');
