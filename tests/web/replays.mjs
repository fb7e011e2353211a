// The app's replay scripts played by the browser build, each from the page's
// load (?replay=FILE) in a fresh browser profile, at the sizes their desktop
// tests use and at phone, tablet and desktop sizes, with the desktop tests'
// checks where they make some; the parents' tour, whose desktop test writes
// its script in code, is written here in three parts handed to the running
// page. Each run's screenshots and dumps go to out/replays/SCRIPT-WxH/. The
// tutorial editor's script is left out: the editor is not part of the
// browser build.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const script = (file) => fs.readFileSync(path.join(repo, file), 'utf8');
const childTour = 'tests/library/ChildTour.replay';
const resizeWhileDrawing = 'tests/library/ResizeWhileDrawing.replay';
const dragAcrossGrid = 'tests/canvas/replays/drag-across-grid.txt';
const catTutorial = 'tests/tutorials/replays/cat-tutorial.txt';
// The first pot's red (src/canvas/GouachePalette.cpp).
const red = [229, 57, 53];

// The files a script names for its screenshots and dumps.
function namedFiles(text) {
  return text.split('\n').map((line) => line.match(/^(?:screenshot|dump)\s+(.+?)\s*$/)).filter(Boolean).map((found) => found[1]);
}

function pngWidth(bytes) { return bytes.readUInt32BE(16); }

// The painted triangles of the first stored drawing ("0|columns|rows|r,g,b|..."), by index.
function paintedOf(stored) {
  const record = (stored.match(/<Drawings>\s*<string>([^<]*)<\/string>/) || [])[1];
  if (!record) return null;
  return new Set(record.split('|').slice(3).map((colour, index) => (colour === '1,1,1' ? -1 : index)).filter((index) => index >= 0));
}

// The taps that answer the gate's question its dump shows, as a parent reads the screen.
function answerOf(dump) {
  const text = fs.readFileSync(dump, 'utf8');
  const first = text.match(/txtNumber1 active [^\n]*text="(\d)"/);
  const second = text.match(/txtNumber2 active [^\n]*text="(\d)"/);
  if (!first || !second) throw new Error('no question in ' + path.basename(dump));
  return [...String(Number(first[1]) * Number(second[1]))].map((digit) => `tap @btnDigit${digit}\n`).join('');
}

// The app's own first data file, made a family's: logged in, its kid with one drawing
// (30 red triangles on the 8x6 grid). Written back as the app writes it, UTF-16 with a byte order mark.
async function loggedInFamily(page) {
  await page.waitForFunction(() => tessaryPage.module.FS.analyzePath('/data/DataFile.xml').exists, null, { timeout: 20000 });
  await page.evaluate(() => new Promise((resolve, reject) => {
    const FS = tessaryPage.module.FS;
    const file = '/data/DataFile.xml';
    const bytes = FS.readFile(file);
    const text = new TextDecoder(bytes[0] === 0xfe ? 'utf-16be' : bytes[0] === 0xff ? 'utf-16le' : 'utf-8').decode(bytes);
    let record = '0|8|6';
    for (let i = 0; i < 96; ++i) record += i < 30 ? '|1,0,0' : '|1,1,1';
    const family = text.replace(/(<UserAccount[^>]*>)/, '$1\n  <Email>parent@example.org</Email>\n  <Token>session-token</Token>')
      .split('<Drawings />').join(`<Drawings><string>${record}</string></Drawings>`);
    const units = new Uint16Array(family.length + 1);
    units[0] = 0xfeff;
    for (let i = 0; i < family.length; ++i) units[i + 1] = family.charCodeAt(i);
    FS.writeFile(file, new Uint8Array(units.buffer));
    FS.syncfs(false, (error) => (error ? reject(error) : resolve()));
  }));
}

export async function runReplays({ browser, url, out, check, expect, open, storedData }) {
  // Plays pText from the page's load at pWidth x pHeight; answers the page, its context and the files the script wrote.
  // pDevice: 'touch' (a tablet), 'phone', or 'mouse' (a desktop browser, where the mouse paints).
  // pPrepare(page), when given, runs on a first visit, to leave stored data for the script's.
  async function play(name, text, width, height, device = 'touch', prepare = null) {
    const context = await browser.newContext({
      viewport: { width, height }, hasTouch: device !== 'mouse', isMobile: device === 'phone', serviceWorkers: 'block',
    });
    if (prepare) {
      const first = await open(context);
      await prepare(first);
      await first.close();
    }
    await context.route(`${url}replays/${name}`, async (route) => {
      // The tests' viewport follows the script's resizes.
      const page = route.request().frame().page();
      await page.evaluate(() => { tessaryPage.onReplayResize = (w, h) => window.tessaryTestViewport(w, h); });
      await route.fulfill({ body: text, contentType: 'text/plain; charset=utf-8' });
    });
    await context.exposeBinding('tessaryTestViewport', ({ page }, w, h) => page.setViewportSize({ width: w, height: h }));
    const page = await open(context, `${url}?replay=replays/${encodeURIComponent(name)}`);
    page.downloads = [];
    page.on('download', (download) => page.downloads.push(download));
    const run = await ended(page);
    return { context, page, ...run, folder: await keep(page, run.files, `${name}-${width}x${height}`) };
  }

  async function ended(page) {
    await page.waitForFunction(() => tessaryPage.replayState.ended, null, { timeout: 180000, polling: 100 });
    return page.evaluate(() => ({ error: tessaryPage.replayState.error, files: tessaryPage.replayState.files }));
  }

  // Copies the script's files out of the page into out/replays/pLabel (emptied first unless pAdding).
  async function keep(page, files, label, adding = false) {
    const folder = path.join(out, 'replays', label);
    if (!adding) fs.rmSync(folder, { recursive: true, force: true });
    fs.mkdirSync(folder, { recursive: true });
    for (const file of files) {
      const base64 = await page.evaluate((name) => {
        const bytes = tessaryPage.module.FS.readFile('/replay/' + name);
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        return btoa(text);
      }, file);
      fs.writeFileSync(path.join(folder, file), Buffer.from(base64, 'base64'));
    }
    return folder;
  }

  // One more script, handed to the running page; its files join the run's folder.
  async function playMore(run, text) {
    expect(await run.page.evaluate((t) => tessaryPage.replay(t), text), 'the page refused the script');
    const more = await ended(run.page);
    await keep(run.page, more.files, path.basename(run.folder), true);
    return { ...run, ...more };
  }

  // pExpected: page lines the check expects, left out of the errors.
  function expectClean(run, text, pExpected = null) {
    expect(run.error === '', 'the script stopped: ' + run.error);
    const missing = namedFiles(text).filter((file) => !run.files.includes(file));
    expect(missing.length === 0, 'not written: ' + missing.join(', '));
    const errors = run.page.errors.filter((line) => !(pExpected && pExpected.test(line)));
    expect(errors.length === 0, 'page errors: ' + errors.join(' | '));
  }

  // The child's tour at its desktop test's size and at the three device sizes.
  for (const [label, width, height, device] of [['', 960, 540], ['phone', 844, 390, 'phone'], ['tablet', 1180, 820], ['desktop', 1600, 900]]) {
    await check(`replay ${childTour} at ${width}x${height}${label ? ` (${label})` : ''}`, async () => {
      const text = script(childTour);
      const run = await play('ChildTour.replay', text, width, height, device);
      expectClean(run, text);
      const painted = paintedOf(await storedData(run.page));
      expect(painted && painted.size > 0, 'no painted drawing in the stored data');
      expect(run.page.downloads.length === 1, `${run.page.downloads.length} pictures exported, not 1`);
      const saved = path.join(run.folder, 'export.jpg');
      await run.page.downloads[0].saveAs(saved);
      const bytes = fs.readFileSync(saved);
      expect(bytes[0] === 0xff && bytes[1] === 0xd8, 'the export is not a JPEG');
      await run.context.close();
    });
  }

  // As its desktop test: red triangles under the finger's path and nowhere else right of the pots.
  await check(`replay ${dragAcrossGrid} at 960x540`, async () => {
    const text = script(dragAcrossGrid);
    const run = await play('drag-across-grid.txt', text, 960, 540);
    expectClean(run, text);
    const png = fs.readFileSync(path.join(run.folder, 'drawing-drag.png')).toString('base64');
    const found = await run.page.evaluate(async ([data, colour]) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + data;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, image.width, image.height).data;
      const w = image.width;
      const h = image.height;
      // From the bottom left, as the app counts.
      const isRed = (x, y) => {
        const at = 4 * ((h - 1 - y) * w + x);
        return [0, 1, 2].every((c) => Math.abs(pixels[at + c] - colour[c]) <= 3);
      };
      const from = [0.35 * w, 0.3 * h];
      const to = [0.75 * w, 0.7 * h];
      const reach = 0.88 * h / 10 * 1.5;
      // The browser draws the grid's lines over the paint a pixel or two wider than the desktop.
      const margin = 6;
      const distance = (x, y) => {
        const along = [to[0] - from[0], to[1] - from[1]];
        const t = Math.min(1, Math.max(0, ((x - from[0]) * along[0] + (y - from[1]) * along[1]) / (along[0] ** 2 + along[1] ** 2)));
        return Math.hypot(x - from[0] - along[0] * t, y - from[1] - along[1] * t);
      };
      let painted = 0;
      const stray = [];
      for (let y = 0; y < h; ++y) {
        for (let x = Math.floor(0.2 * w); x < w; ++x) {
          if (!isRed(x, y)) continue;
          ++painted;
          if (distance(x, y) > reach && stray.length < 5) stray.push(`${x},${y}`);
        }
      }
      const unpainted = [];
      for (let t = 0.05; t < 1; t += 0.05) {
        const x = Math.floor(from[0] + (to[0] - from[0]) * t);
        const y = Math.floor(from[1] + (to[1] - from[1]) * t);
        let near = false;
        for (let dy = -margin; dy <= margin; ++dy) for (let dx = -margin; dx <= margin; ++dx) near = near || isRed(x + dx, y + dy);
        if (!near) unpainted.push(`${x},${y}`);
      }
      return { width: w, painted, stray, unpainted };
    }, [png, red]);
    expect(found.width === 960, `the screenshot is ${found.width} wide`);
    expect(found.painted > 5000, `only ${found.painted} red pixels`);
    expect(found.stray.length === 0, 'red away from the path at ' + found.stray.join(' '));
    expect(found.unpainted.length === 0, 'nothing painted under the path at ' + found.unpainted.join(' '));
    await run.context.close();
  });

  // As its desktop test: the triangles painted before the first resize are all still painted after
  // both, the stroke went on through them, and each screenshot has the width of its size.
  await check(`replay ${resizeWhileDrawing} at 1600x900, resized to 1024x768 and 2400x1080`, async () => {
    const text = script(resizeWhileDrawing);
    const lines = text.split('\n');
    const cut = lines.slice(0, lines.findIndex((line) => line.startsWith('resize'))).join('\n') + '\nrelease\nwait 0.6\ntap @btnBack\nwait 1\n';
    const first = await play('before-resize.replay', cut, 1600, 900);
    expectClean(first, cut);
    const before = paintedOf(await storedData(first.page));
    await first.context.close();
    const whole = await play('ResizeWhileDrawing.replay', text, 1600, 900);
    expectClean(whole, text);
    const after = paintedOf(await storedData(whole.page));
    expect(before && before.size >= 4, `only ${before ? before.size : 0} triangles painted before the first resize`);
    expect(after, 'no drawing stored after the resizes');
    const lost = [...before].filter((index) => !after.has(index));
    expect(lost.length === 0, 'lost triangles ' + lost.join(', '));
    expect(after.size >= before.size + 4, `the stroke stopped at a resize (${before.size} then ${after.size} triangles)`);
    for (const [file, width] of [['resize-2400x1080.png', 2400], ['resize-1024x768.png', 1024], ['resize-1600x900.png', 1600]]) {
      const shot = pngWidth(fs.readFileSync(path.join(whole.folder, file)));
      expect(shot === width, `${file} is ${shot} wide`);
    }
    await whole.context.close();
  });

  // Mouse drags at the pixels of the 1600x900 layout, to the tutorial's stars; then a second
  // script, handed to the running page, goes home, where the finished picture is kept.
  await check(`replay ${catTutorial} at 1600x900 with the mouse, then home through the page's hook`, async () => {
    const text = script(catTutorial);
    const run = await play('cat-tutorial.txt', text, 1600, 900, 'mouse');
    expectClean(run, text);
    expect(await run.page.evaluate(() => tessaryPage.replay('tap @btnBack\nwait 1\ndump home.txt\n')), 'the page refused the second script');
    const home = await ended(run.page);
    expect(home.error === '' && home.files.includes('home.txt'), 'the second script: ' + (home.error || 'no dump'));
    const stored = await storedData(run.page);
    expect(/<Tutorials>\s*<string>/.test(stored), 'the finished tutorial is not in the stored data');
    await run.context.close();
  });

  // The parents' tour of its desktop test, at its three sizes, for a family logged in on this
  // device with one kid and a drawing: the gate answered from the question its dump shows, the
  // dashboard, Japanese then Thai, home again, a kid added behind the gate, and the arrows.
  for (const [width, height] of [[1600, 900], [1024, 768], [2400, 1080]]) {
    await check(`the parents' tour replayed at ${width}x${height}`, async () => {
      const first = 'wait 0.5\nscreenshot 1-home.png\ntap @btnParents\nwait 1\nscreenshot 2-gate.png\ndump gate1.txt\n';
      const run = await play('parent-tour.txt', first, width, height, 'touch', loggedInFamily);
      // The family's server is this page's origin, a static server without the API: the
      // logged-in start's fetch finds nothing there and says so.
      const noApi = /ScriptDecodeJSON => Fetch : Error HTTP 404/;
      expectClean(run, first, noApi);
      const second = answerOf(path.join(run.folder, 'gate1.txt')) + 'wait 2.5\nscreenshot 3-dashboard.png\n' +
        'tap @btn_settings\nwait 1\ntap @btnLanguage_ja\nwait 0.5\nscreenshot 4-settings-ja.png\n' +
        'tap @btnLanguage_th\nwait 0.5\nscreenshot 5-settings-th.png\nkey Escape\nwait 1\nkey Escape\nwait 1.5\n' +
        'screenshot 6-home-th.png\ntap @btnAddKidWidget\nwait 1\ndump gate2.txt\n';
      expectClean(await playMore(run, second), second, noApi);
      const third = answerOf(path.join(run.folder, 'gate2.txt')) + 'wait 2\ntype Noé\nwait 0.3\nscreenshot 7-editor.png\n' +
        'tap @btnSaveKid\nwait 1.5\nscreenshot 8-home-new-kid.png\ntap @btnKidRight\nwait 1\n' +
        'screenshot 9-home-first-kid.png\ndump home.txt\n';
      expectClean(await playMore(run, third), third, noApi);
      const stored = await storedData(run.page);
      const kids = ((stored.match(/<Kids>[\s\S]*?<\/Kids>/) || [''])[0].match(/<Kid>/g) || []).length;
      expect(kids === 2, `${kids} kids stored, not 2`);
      expect(/<Language>th<\/Language>/.test(stored), 'Thai is not the stored language');
      const current = (stored.match(/<currentKid>[\s\S]*?<\/currentKid>/) || [''])[0];
      expect((current.match(/<Drawings>[\s\S]*?<\/Drawings>/) || [''])[0].split('<string>').length === 2, 'the first kid does not have their one drawing');
      expect(fs.readFileSync(path.join(run.folder, 'home.txt'), 'utf8').includes('DrawingItem active'), 'no drawing on the first kid\'s home');
      await run.context.close();
    });
  }

  // What goes wrong reaches the page with its line: a line the player does not know refuses the
  // whole script, a command that cannot be carried out stops it there.
  await check('a replay\'s bad line and failed command reach the page with their line numbers', async () => {
    const run = await play('short.txt', 'wait 2 frames\n', 844, 390, 'phone');
    expectClean(run, 'wait 2 frames\n');
    expect(!(await run.page.evaluate(() => tessaryPage.replay('wait 1\njump\n'))), 'a script with a bad line was taken');
    const refused = await run.page.evaluate(() => tessaryPage.replayState.error);
    expect(refused === 'line 2: unknown command "jump"', 'refused with: ' + refused);
    expect(await run.page.evaluate(() => tessaryPage.replay('wait 2 frames\ntap @noSuchButton\nscreenshot never.png\n')), 'a good script was refused');
    const stopped = await ended(run.page);
    expect(/^line 2: no active object named "noSuchButton"/.test(stopped.error), 'stopped with: ' + stopped.error);
    expect(!stopped.files.includes('never.png'), 'the script went on after its failed line');
    await run.context.close();
  });
}
