// Updates and downloads of the browser app, served as tessary-server serves it
// (static-files.mjs):
// - what a first visit and a start with nothing changed download;
// - the update skew: build 1 installed, build 2 on the server with a slow
//   wasm, the browser closed 1, 2, 4 and 8 s into a start and started again:
//   every start is a working app of one build; once build 2 is installed
//   whole the next start is build 2; build 3 installed while build 2 runs is
//   offered in the parent area, and the parent's tap starts it at once.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { staticFiles } from './static-files.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const releaseScript = path.resolve(here, '../../scripts/web-release.py');
const plainFiles = ['page.js', 'tessary.js', 'tessary.wasm', 'tessary.data', 'audio-worklet.js', 'libfluidsynth.js',
  'js-synthesizer.min.js', 'js-synthesizer.worklet.min.js', 'music.sf2', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

// A release folder made from the built app's plain files; pChange alters them first.
function makeRelease(root, folder, change) {
  fs.mkdirSync(folder, { recursive: true });
  for (const name of plainFiles) fs.copyFileSync(path.join(root, name), path.join(folder, name));
  // The build's content-named copies and their siblings: only what changes is compressed again.
  for (const name of fs.readdirSync(root).filter((n) => /\.[0-9a-f]{16}\./.test(n))) {
    fs.copyFileSync(path.join(root, name), path.join(folder, name));
  }
  if (change) change(folder);
  execFileSync('python3', [releaseScript, folder], { stdio: 'ignore' });
  const index = fs.readFileSync(path.join(folder, 'index.html'), 'utf8');
  return JSON.parse(index.match(/window\.tessaryBuild = (\{.*\});/)[1]);
}

// Another build of the same program: a custom section at the end of the wasm
// (skipped by the engine), so that every content-named file of it differs.
const laterBuild = (number) => (folder) => {
  const name = Buffer.from('tessary-build');
  const payload = Buffer.from(String(number));
  const section = Buffer.concat([Buffer.from([0, 1 + name.length + payload.length, name.length]), name, payload]);
  fs.appendFileSync(path.join(folder, 'tessary.wasm'), section);
  fs.appendFileSync(path.join(folder, 'page.js'), `\n// build ${number}\n`);
};

// Polls pTest in the page until it holds (a page that reloads meanwhile is asked again).
async function until(page, test, arg, what, seconds = 90) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (await page.evaluate(test, arg).catch(() => false)) return;
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  throw new Error('never came: ' + what);
}

const scene = (page) => page.evaluate(() => tessaryPage.module.ccall('tessary_scene', 'string', [], []));
const untilScene = (page, pattern, what) => until(page, (source) => window.tessaryPage && tessaryPage.module &&
  new RegExp(source, 'm').test(tessaryPage.module.ccall('tessary_scene', 'string', [], [])), pattern.source, what, 30);

// What a page has: its build and the content-named files it loaded.
const pageState = (page) => page.evaluate(() => ({
  build: window.tessaryBuild ? window.tessaryBuild.id : '',
  interactive: !!(window.tessaryPage && tessaryPage.marks.interactive),
  loaded: performance.getEntriesByType('resource').map((entry) => new URL(entry.name).pathname.slice(1))
    .filter((name) => /\.[0-9a-f]{16}\./.test(name)),
})).catch(() => null);

export async function updateChecks({ browser, root, out, check, expect, locate, frames }) {
  const tap = async (page, name) => {
    const at = await locate(page, name);
    await page.touchscreen.tap(at.x, at.y);
    await frames(page, 30);
  };
  // The padlock, then the multiplication the gate asks, read from the scene.
  const passGate = async (page) => {
    await tap(page, 'btnParents');
    await untilScene(page, /^\s*txtNumber1 active.*text="\d+"/, 'the gate');
    const text = await scene(page);
    const number = (name) => Number(text.match(new RegExp('^\\s*' + name + ' active.*text="(\\d+)"', 'm'))[1]);
    for (const digit of String(number('txtNumber1') * number('txtNumber2')).padStart(2, '0')) await tap(page, 'btnDigit' + digit);
    await untilScene(page, /^\s*panEquation inactive/, 'the dashboard');
    await frames(page, 30);
  };
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tessary-web-update-'));
  const builds = [makeRelease(root, path.join(folder, 'v1')), makeRelease(root, path.join(folder, 'v2'), laterBuild(2)),
    makeRelease(root, path.join(folder, 'v3'), laterBuild(3))];
  const files = staticFiles(path.join(folder, 'v1'));
  const server = http.createServer((request, answer) => files.serve(request, answer));
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const sum = () => Object.values(files.sent).reduce((a, b) => a + b, 0);
  const installed = (page) => page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    const worker = registration.active;
    if (worker.state !== 'activated') await new Promise((resolve) => worker.addEventListener('statechange', () => worker.state === 'activated' && resolve()));
  });
  // A start's files all belong to one build, the one its page names.
  const oneBuild = (state, when) => {
    const build = builds.find((b) => b.id === state.build);
    expect(build, `${when}: a page of no known build (${state.build})`);
    const names = new Set(Object.values(build.files));
    const strangers = state.loaded.filter((name) => !names.has(name));
    expect(strangers.length === 0, `${when}: build ${state.build} loaded files of another build: ${strangers.join(', ')}`);
  };

  try {
    await check('a first visit downloads the compressed files once; a start with nothing changed only asks', async () => {
      const context = await browser.newContext({ viewport: { width: 1180, height: 820 }, hasTouch: true });
      const page = await context.newPage();
      files.sent = {};
      await page.goto(url);
      await page.waitForFunction(() => window.tessaryPage && tessaryPage.marks.music, null, { timeout: 60000 });
      await installed(page);
      await frames(page, 30);
      const first = sum();
      files.sent = {};
      await page.reload();
      await page.waitForFunction(() => window.tessaryPage && tessaryPage.marks.music, null, { timeout: 60000 });
      await locate(page, 'NewDrawingButton');
      await frames(page, 30);
      const again = sum();
      console.log(`     bytes: first visit ${first} (${(first / 1e6).toFixed(2)} MB), start with nothing changed ${again}: ${JSON.stringify(files.sent)}`);
      expect(first <= 2.5e6, 'the first visit downloads ' + first + ' bytes');
      expect(again <= 50e3, 'a start with nothing changed downloads ' + again + ' bytes');
      await context.close();
    });

    await check('an update never mixes two builds, closed at 1, 2, 4 and 8 s into a start', async () => {
      const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tessary-web-profile-'));
      const launch = () => chromium.launchPersistentContext(profile, {
        executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
        args: ['--no-sandbox', '--enable-unsafe-swiftshader'],
        viewport: { width: 1180, height: 820 }, hasTouch: true,
      });
      const start = async () => {
        const context = await launch();
        const page = context.pages()[0] || await context.newPage();
        await page.goto(url, { waitUntil: 'commit' });
        return { context, page };
      };
      try {
        files.root = path.join(folder, 'v1');
        let run = await start();
        await run.page.waitForFunction(() => window.tessaryPage && tessaryPage.marks.interactive, null, { timeout: 60000 });
        await installed(run.page);
        await run.context.close();

        files.root = path.join(folder, 'v2');
        files.throttle = [[/^\/tessary\.[0-9a-f]{16}\.wasm$/, 250e3]];
        const seen = [];
        for (const seconds of [1, 2, 4, 8]) {
          run = await start();
          await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
          const cut = await pageState(run.page);
          if (cut && cut.build) oneBuild(cut, `closed at ${seconds} s`);
          await run.context.close();

          run = await start();
          await run.page.waitForFunction(() => window.tessaryPage && tessaryPage.marks.interactive, null, { timeout: 60000 });
          await locate(run.page, 'NewDrawingButton');
          const state = await pageState(run.page);
          oneBuild(state, `the start after closing at ${seconds} s`);
          seen.push(`${seconds} s: build ${builds.findIndex((b) => b.id === state.build) + 1}`);
          await run.context.close();
        }
        // A start left open until build 2 is installed whole (its worker then
        // took over and the page hears of it): the next start is build 2.
        run = await start();
        await run.page.waitForFunction(() => window.tessaryPage && tessaryPage.marks.interactive, null, { timeout: 60000 });
        await until(run.page, () => tessaryPage.newVersionReady, null, 'build 2 installed whole');
        oneBuild(await pageState(run.page), 'the start that installed build 2');
        // The browser stores the new worker's state a moment after it took over.
        await new Promise((resolve) => setTimeout(resolve, 3000));
        await run.context.close();
        run = await start();
        await run.page.waitForFunction(() => window.tessaryPage && tessaryPage.marks.interactive, null, { timeout: 60000 });
        await locate(run.page, 'NewDrawingButton');
        const next = await pageState(run.page);
        oneBuild(next, 'the start after build 2 was installed');
        seen.push(`then build ${builds.findIndex((b) => b.id === next.build) + 1}`);
        expect(next.build === builds[1].id, 'build 2 was installed whole but the next start was still build ' +
          (builds.findIndex((b) => b.id === next.build) + 1));

        // Build 3 arrives while build 2 runs: the parent area offers it, and
        // the parent's tap starts it at once.
        files.root = path.join(folder, 'v3');
        await run.page.evaluate(() => navigator.serviceWorker.getRegistration().then((registration) => registration.update()));
        await until(run.page, () => tessaryPage.newVersionReady, null, 'build 3 installed whole');
        expect(!/^\s*panNewVersion active/m.test(await scene(run.page)), 'the new version sign shows outside the parent area');
        await passGate(run.page);
        await untilScene(run.page, /^\s*panNewVersion active/, 'the new version sign on the dashboard');
        await run.page.screenshot({ path: path.join(out, 'dashboard-new-version.png') });
        oneBuild(await pageState(run.page), 'build 2 offering build 3');
        // The tap reloads the page: no frames to wait for on this one.
        const restart = await locate(run.page, 'btnNewVersion');
        await run.page.touchscreen.tap(restart.x, restart.y);
        await until(run.page, (id) => window.tessaryBuild && tessaryBuild.id === id && tessaryPage.marks.interactive, builds[2].id, 'build 3 after the tap');
        await locate(run.page, 'NewDrawingButton');
        const accepted = await pageState(run.page);
        oneBuild(accepted, 'the start the parent asked for');
        seen.push(`build ${builds.findIndex((b) => b.id === accepted.build) + 1} at the parent's tap`);
        // The only page open is of build 3: the older builds' caches go.
        await until(run.page, () => caches.keys().then((names) => names.filter((name) => name !== 'tessary-settings').length === 1),
          null, "the older builds' caches dropped", 20);
        const workers = await run.page.evaluate(async () => {
          const registration = await navigator.serviceWorker.getRegistration();
          const state = (worker) => (worker ? worker.state : '-');
          return `active ${state(registration.active)}, waiting ${state(registration.waiting)}; caches ${(await caches.keys()).length}`;
        });
        console.log(`     starts after each close: ${seen.join(', ')} (${workers})`);
        await run.context.close();
      } finally {
        files.throttle = null;
        fs.rmSync(profile, { recursive: true, force: true });
      }
    });
  } finally {
    server.closeAllConnections();
    server.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
}
