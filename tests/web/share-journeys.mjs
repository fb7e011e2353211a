// A picture for the family from the browser app, with a real tessary-server
// (build/server) serving the app on 127.0.0.1: logged in, a drawing painted,
// its share button behind the gate; the link lands on the browser's
// clipboard (no share sheet on a desktop Chromium) and the panel shows it;
// then the link opened in a fresh browser with no login: the picture alone,
// no script, nothing the page's policy refuses. Screenshots in tests/web/out/.
import path from 'node:path';
import { phoneKeyboard } from './phone-keyboard.mjs';
import { startServer } from './sync-journeys.mjs';

export async function shareJourneys({ browser, root, out, check, expect, locate, tap, frames, drag }) {
  const scene = (page) => page.evaluate(() => tessaryPage.module.ccall('tessary_scene', 'string', [], []));
  const waitForScene = (page, test, what) => page.waitForFunction((source) => {
    const text = tessaryPage.module.ccall('tessary_scene', 'string', [], []);
    return new Function('text', 'return ' + source)(text);
  }, test, { timeout: 30000, polling: 250 }).catch(() => { throw new Error('never came: ' + what); });

  async function answerGate(page) {
    await waitForScene(page, String.raw`/^\s*txtNumber1 active.*text="\d+"/m.test(text)`, 'the gate');
    const text = await scene(page);
    const number = (name) => Number(text.match(new RegExp('^\\s*' + name + ' active.*text="(\\d+)"', 'm'))[1]);
    for (const digit of String(number('txtNumber1') * number('txtNumber2')).padStart(2, '0')) await tap(page, 'btnDigit' + digit);
    await waitForScene(page, String.raw`/^\s*panEquation inactive/m.test(text)`, 'the gate closed');
  }

  let server = null;
  try {
    server = await startServer(['--web-root', root]);
    const origin = server.origin;
    const context = await browser.newContext({ viewport: { width: 1180, height: 820 }, hasTouch: true });
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin });
    let link = '';

    await check('a parent shares a drawing: the gate, then the link on the clipboard and on the panel', async () => {
      const page = await context.newPage();
      const crashes = [];
      const lines = [];
      page.on('pageerror', (error) => crashes.push(error.message));
      page.on('console', (line) => lines.push(line.text()));
      await page.goto(origin + '/');
      await page.waitForFunction(() => window.tessaryPage && tessaryPage.marks.interactive, null, { timeout: 60000 });
      await tap(page, 'btnParents');
      await answerGate(page);
      await waitForScene(page, String.raw`/^\s*panOffline active/m.test(text)`, 'the dashboard');
      await frames(page, 30);
      await tap(page, 'btnLogin');
      await waitForScene(page, String.raw`/^\s*btnTabNew active/m.test(text)`, 'the account page');
      await frames(page, 30);
      await tap(page, 'btnTabNew');
      const keys = phoneKeyboard(page);
      await tap(page, 'txtEmail');
      await keys.type('share.parent@example.org', 'email');
      await tap(page, 'txtPassword');
      await keys.type('crayons42', 'password');
      await tap(page, 'btnValidate');
      await waitForScene(page, String.raw`/^\s*panKidManagement active/m.test(text)`, 'logged in');
      await tap(page, 'btnBackSubPage');
      await frames(page, 30);
      await tap(page, 'btnCloseDashboard');
      await tap(page, 'NewDrawingButton');
      await tap(page, 'btnNewDrawing');
      await frames(page, 30);
      await drag(page, [[380, 230, 800, 560]]);
      await drag(page, [[380, 560, 800, 230]]);
      await tap(page, 'btnBack');
      await tap(page, 'DrawingItem');
      await tap(page, 'btnShareLink');
      await answerGate(page);
      await waitForScene(page, String.raw`/^\s*lblShareLink active.*text="http[^"]+"/m.test(text)`, 'the link on the panel');
      await frames(page, 20);
      await page.screenshot({ path: path.join(out, 'share-link-copied.png') });
      link = (await scene(page)).match(/^\s*lblShareLink active.*text="([^"]+)"/m)[1];
      expect(new RegExp('^' + origin.replace(/[.]/g, '\\.') + '/s/[A-Za-z0-9_-]{43}$').test(link), 'not a share link: ' + link);
      const copied = await page.evaluate(() => navigator.clipboard.readText());
      expect(copied === link, `the clipboard holds "${copied}", not the link`);
      expect(/lblShareMessage active.*text="Link copied!/m.test(await scene(page)), 'the parent is not told the link is copied');
      expect(!lines.some((line) => line.includes(link.split('/s/')[1]) && !line.includes('lblShareLink')), 'the link reached the log');
      expect(crashes.length === 0, 'crashes: ' + crashes.join(' | '));
      await page.close();
    });

    await check('the link opens in a browser with no login: the picture alone, no script, nothing refused', async () => {
      expect(link, 'no link from the check before');
      for (const [name, width, height] of [['phone', 390, 844], ['desktop', 1400, 900]]) {
        const stranger = await browser.newContext({ viewport: { width, height }, isMobile: name === 'phone' });
        const page = await stranger.newPage();
        const complaints = [];
        page.on('console', (line) => complaints.push(line.text()));
        page.on('pageerror', (error) => complaints.push(error.message));
        page.on('response', (response) => { if (response.status() >= 400) complaints.push(response.status() + ' ' + response.url()); });
        const answer = await page.goto(link);
        expect(answer.status() === 200, 'the page answered ' + answer.status());
        const headers = answer.headers();
        expect(/default-src 'none'/.test(headers['content-security-policy'] || ''), 'no strict policy');
        expect(headers['referrer-policy'] === 'no-referrer', 'the link could leave as a referrer');
        expect(/noindex/.test(headers['x-robots-tag'] || ''), 'search engines may index it');
        await page.waitForFunction(() => document.images.length === 1 && document.images[0].complete, null, { timeout: 10000 });
        const seen = await page.evaluate(() => ({
          width: document.images[0].naturalWidth,
          scripts: document.scripts.length,
          links: document.querySelectorAll('a, form, iframe').length,
        }));
        expect(seen.width > 0, 'the picture did not load');
        expect(seen.scripts === 0 && seen.links === 0, 'the page holds more than the picture: ' + JSON.stringify(seen));
        expect(complaints.length === 0, 'the browser complained: ' + complaints.join(' | '));
        await page.screenshot({ path: path.join(out, `share-page-${name}.png`) });
        await stranger.close();
      }
    });
    await context.close();
  } finally {
    if (server) server.stop();
  }
}
