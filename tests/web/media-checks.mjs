// The browser's start and web views: the intro video and the loading screen
// before home (with the sound and without, as a browser that refuses sound
// before a touch plays it), and the parents' guide in its web view at phone,
// tablet and desktop sizes: placed under the title bar, following a resize,
// its links leaving through the app, closed with its page.
import path from 'node:path';

export async function mediaChecks({ browser, url, out, check, expect, open, frames, locate, tap }) {
  const call = (page, name, ...args) => page.evaluate(([n, a]) => tessaryPage.module.ccall(n, 'string', a.map(() => 'string'), a), [name, args]);
  const waitFor = (page, name, ...args) => page.waitForFunction(([n, a]) => tessaryPage.module.ccall(n, 'string', a.map(() => 'string'), a) !== '',
    [name, args], { timeout: 20000 });
  // The scene's name and a label's text, from the scene's dump.
  const sceneName = async (page) => (await call(page, 'tessary_scene')).split(/\s/)[1];
  const labelText = async (page, name) => {
    const found = (await call(page, 'tessary_scene')).match(new RegExp('^\\s*' + name + ' active.*text="([^"]*)"', 'm'));
    return found ? found[1] : '';
  };

  // The share of the canvas's pixels that are clearly coloured (not white, grey or black), read
  // in the frame's own animation callback, right after the app drew it.
  const colourShare = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => {
    const canvas = document.getElementById('canvas');
    const copy = new OffscreenCanvas(canvas.width, canvas.height);
    const context = copy.getContext('2d');
    context.drawImage(canvas, 0, 0);
    const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let coloured = 0;
    for (let i = 0; i < pixels.length; i += 16) {
      if (Math.max(pixels[i], pixels[i + 1], pixels[i + 2]) - Math.min(pixels[i], pixels[i + 1], pixels[i + 2]) > 60) coloured += 1;
    }
    resolve(coloured / (pixels.length / 16));
  })));

  // The intro's pictures are on the canvas once a screenshot shows its colours.
  async function introFrame(page, file) {
    await waitFor(page, 'tessary_locate', 'imgVideo');
    for (let tries = 0; tries < 100; ++tries) {
      if (await colourShare(page) > 0.02 && await call(page, 'tessary_locate', 'imgVideo') !== '') {
        await page.screenshot({ path: path.join(out, file) });
        return;
      }
      await frames(page, 3);
    }
    throw new Error('the intro showed no picture');
  }

  async function startToHome(page, shotName) {
    expect(await sceneName(page) === 'start', 'the app did not open on its start scene');
    await introFrame(page, `intro-${shotName}.png`);
    await page.waitForFunction(() => tessaryPage.module.ccall('tessary_locate', 'string', ['string'], ['panLogo']) !== '', null, { timeout: 20000 });
    await page.screenshot({ path: path.join(out, `loading-${shotName}.png`) });
    await locate(page, 'NewDrawingButton');
    expect(await sceneName(page) === 'main', 'home is not in the main scene');
  }

  await check('the start plays the intro, shows the loading screen, then home', async () => {
    const context = await browser.newContext({ viewport: { width: 1180, height: 820 }, hasTouch: true });
    const page = await open(context);
    const said = [];
    page.on('console', (line) => said.push(line.text()));
    await startToHome(page, 'tablet');
    await frames(page, 20);
    await page.screenshot({ path: path.join(out, 'home-after-intro.png') });
    expect(!said.some((text) => /no intro video|cannot play/.test(text)), 'the intro was skipped: ' + said.join(' | '));
    expect(page.errors.length === 0, 'page errors: ' + page.errors.join(' | '));
    await context.close();
  });

  await check('a tap during the intro ends it, and the start goes on to home', async () => {
    const context = await browser.newContext({ viewport: { width: 1600, height: 900 }, hasTouch: true });
    await context.addInitScript(() => {
      window.videoPauses = 0;
      const pause = HTMLMediaElement.prototype.pause;
      HTMLMediaElement.prototype.pause = function () {
        window.videoPauses += 1;
        return pause.call(this);
      };
    });
    const page = await open(context);
    await introFrame(page, 'intro-desktop.png');
    const pausesBefore = await page.evaluate(() => window.videoPauses);
    await page.touchscreen.tap(800, 450);
    await frames(page, 3);
    expect(await page.evaluate(() => window.videoPauses) > pausesBefore, 'the intro still plays after the tap');
    // The loading screen then fades in over the intro's last picture, which goes with it.
    await page.waitForFunction(() => tessaryPage.module.ccall('tessary_locate', 'string', ['string'], ['imgVideo']) === '', null, { timeout: 5000 });
    await locate(page, 'NewDrawingButton');
    expect(page.errors.length === 0, 'page errors: ' + page.errors.join(' | '));
    await context.close();
  });

  // Phones refuse to start a video with its sound before a touch (this headless
  // Chromium, muted, does not): the refusal as they give it, and the intro plays muted.
  await check('without a touch yet, the intro plays without its sound', async () => {
    const context = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true });
    await context.addInitScript(() => {
      const play = HTMLMediaElement.prototype.play;
      window.plays = { refused: 0, muted: 0 };
      HTMLMediaElement.prototype.play = function () {
        if (!this.muted) {
          window.plays.refused += 1;
          return Promise.reject(new DOMException('play() needs a touch first', 'NotAllowedError'));
        }
        window.plays.muted += 1;
        return play.call(this);
      };
    });
    const page = await open(context);
    await startToHome(page, 'phone-muted');
    const plays = await page.evaluate(() => window.plays);
    expect(plays.refused === 1 && plays.muted === 1, 'the intro was not started again muted: ' + JSON.stringify(plays));
    expect(page.errors.length === 0, 'page errors: ' + page.errors.join(' | '));
    await context.close();
  });

  // A button that slides in is tapped once it stands still.
  async function tapSteady(page, name) {
    let at = await locate(page, name);
    for (let tries = 0; tries < 60; ++tries) {
      await frames(page, 5);
      const now = await locate(page, name);
      if (now.x === at.x && now.y === at.y) break;
      at = now;
    }
    await tap(page, name);
  }

  // Through the gate's multiplication, as a parent answers it.
  async function openParents(page) {
    await tap(page, 'btnParents');
    await page.waitForFunction(() => /^\s*txtNumber1 active.*text="\d+"/m.test(tessaryPage.module.ccall('tessary_scene', 'string', [], [])),
      null, { timeout: 20000 });
    const product = Number(await labelText(page, 'txtNumber1')) * Number(await labelText(page, 'txtNumber2'));
    expect(product >= 10 && product <= 99, 'the gate asks no two-digit product: ' + product);
    await tapSteady(page, `btnDigit${Math.floor(product / 10)}`);
    await tap(page, `btnDigit${product % 10}`);
    await locate(page, 'btn_guide');
  }

  const viewState = (page) => page.evaluate(() => {
    const frames = Array.from(document.querySelectorAll('iframe.tessary-view'));
    const frame = frames[0];
    if (!frame) return { count: 0 };
    const box = frame.getBoundingClientRect();
    let type = '';
    let text = '';
    try {
      type = frame.contentDocument.contentType;
      text = frame.contentDocument.body ? frame.contentDocument.body.innerText : '';
    } catch (error) {
      type = 'unreadable';
    }
    return { count: frames.length, shown: getComputedStyle(frame).display !== 'none', left: box.left, top: box.top, width: box.width,
             height: box.height, innerWidth, innerHeight, type, text: text.slice(0, 200), src: frame.src };
  });

  async function shownView(page) {
    await page.waitForFunction(() => {
      const frame = document.querySelector('iframe.tessary-view');
      return frame && getComputedStyle(frame).display !== 'none';
    }, null, { timeout: 20000 });
    await frames(page, 30);
    return viewState(page);
  }

  // On a phone the dashboard's main page scrolls: a drag brings the button into view first, as a parent's finger would.
  async function bringIntoView(page, name) {
    const { width, height } = page.viewportSize();
    for (let tries = 0; tries < 4; ++tries) {
      const at = await locate(page, name);
      if (at.y > 0 && at.y < height) return;
      await page.mouse.move(width * 0.75, height * 0.8);
      await page.mouse.down();
      for (let i = 1; i <= 10; ++i) {
        await page.mouse.move(width * 0.75, height * (0.8 - 0.06 * i));
        await frames(page, 1);
      }
      await page.mouse.up();
      await frames(page, 60);
    }
  }

  // The title bar's height on the screen now, from the scene (rounded to a pixel).
  async function titleBarHeight(page) {
    const text = await page.evaluate(() => tessaryPage.module.ccall('tessary_scene', 'string', [], []));
    const match = text.match(/^\s*panTitleBar \w+ rect=-?\d+,-?\d+,\d+,(\d+)/m);
    return match ? Number(match[1]) : 0;
  }

  // The view leaves the top 14.5 % of the screen to the page's title bar, or
  // the whole bar where finger-sized buttons make it taller (a phone).
  async function expectPlaced(page, view) {
    const share = Math.trunc(view.innerHeight * 0.145);
    const bar = await titleBarHeight(page);
    const top = view.top;
    const placed = bar > share + 1 ? Math.abs(top - bar) <= 1 : top === share;
    expect(view.left === 0 && placed && view.width === view.innerWidth && view.height === view.innerHeight - top,
      `the view is not under the title bar (${bar} pixels high): ${JSON.stringify(view)}`);
  }

  const sizes = [['phone', 844, 390, 1180, 820], ['tablet', 1180, 820, 1600, 900], ['desktop', 1600, 900, 844, 390]];
  for (const [name, width, height, nextWidth, nextHeight] of sizes) {
    await check(`the parents' guide shows in its web view at ${name} size, follows a resize and closes with its page`, async () => {
      const context = await browser.newContext({ viewport: { width, height }, hasTouch: true, isMobile: name === 'phone' });
      const page = await open(context);
      await locate(page, 'NewDrawingButton');
      await openParents(page);
      await bringIntoView(page, 'btn_guide');
      await tapSteady(page, 'btn_guide');
      const view = await shownView(page);
      expect(view.count === 1, 'not one web view: ' + view.count);
      expect(view.src.startsWith('blob:') && view.type === 'application/pdf', 'the view does not show the guide PDF: ' + JSON.stringify(view));
      await expectPlaced(page, view);
      await page.screenshot({ path: path.join(out, `guide-${name}.png`) });
      await page.setViewportSize({ width: nextWidth, height: nextHeight });
      await frames(page, 10);
      const moved = await viewState(page);
      expect(moved.innerWidth === nextWidth && moved.innerHeight === nextHeight, 'the window did not resize');
      await expectPlaced(page, moved);
      await page.screenshot({ path: path.join(out, `guide-${name}-resized.png`) });
      await tapSteady(page, 'btnBackSubPage');
      await frames(page, 30);
      expect((await viewState(page)).count === 0, 'the web view stayed after its page closed');
      expect(page.errors.length === 0, 'page errors: ' + page.errors.join(' | '));
      await context.close();
    });
  }

  // Phones show no PDF inside a page: the guide's HTML form stands in, and its
  // links leave through the app's safe link path, never in place of the app.
  await check("where the browser shows no PDF, the guide's page form shows and its links leave through the app", async () => {
    const context = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true });
    await context.addInitScript(() => {
      Object.defineProperty(Navigator.prototype, 'pdfViewerEnabled', { get: () => false });
      window.opened = [];
      window.open = (address) => { window.opened.push(address); return null; };
    });
    const page = await open(context);
    await locate(page, 'NewDrawingButton');
    await openParents(page);
    await bringIntoView(page, 'btn_guide');
    await tapSteady(page, 'btn_guide');
    const view = await shownView(page);
    expect(view.type === 'text/html' && /guide for parents/i.test(view.text), 'the guide page form is not shown: ' + JSON.stringify(view));
    await expectPlaced(page, view);
    await page.screenshot({ path: path.join(out, 'guide-phone-page-form.png') });
    const home = page.url();
    for (const [address, target] of [['https://example.org/help', '_top'], ['javascript:alert(1)', '']]) {
      await page.evaluate(([href, aim]) => {
        const doc = document.querySelector('iframe.tessary-view').contentDocument;
        const link = doc.createElement('a');
        link.href = href;
        if (aim) link.target = aim;
        link.textContent = 'link';
        doc.body.appendChild(link);
        link.click();
      }, [address, target]);
      await frames(page, 10);
    }
    expect(page.url() === home, 'the app page was led away to ' + page.url());
    const opened = await page.evaluate(() => window.opened);
    expect(opened.length === 1 && opened[0] === 'https://example.org/help', 'the links were not handed over as they should: ' + JSON.stringify(opened));
    expect((await viewState(page)).count === 1, 'the view went away');
    await tapSteady(page, 'btnBackSubPage');
    await frames(page, 30);
    expect((await viewState(page)).count === 0, 'the web view stayed after its page closed');
    await context.close();
  });
}
