// The browser app's account sync with a real tessary-server (build/server,
// made by `make test`) on 127.0.0.1 with a temporary SQLite store:
// - served by tessary-server itself: the parent gate, a new account, a drawing
//   painted, the kid's state on the server; after a reload still logged in;
//   feedback, the logout and a password reset reach the server too;
// - offline, a logged-in start goes on at once and a drawing waits for the
//   network;
// - served by a static server on another origin whose tessary.conf names the
//   server: the origin of --web-origin syncs, any other is refused by CORS;
// - without a tessary.conf, the page's own origin and one warning;
// - the settings from the network while online, the last copy offline;
// - answers of the wrong shape and a server that never answers: logged
//   failures, no crash.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { phoneKeyboard } from './phone-keyboard.mjs';
import { staticFiles } from './static-files.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const serverProgram = path.resolve(here, '../../build/server/tessary-server');
export const apiKey = 'a1b2c3d4e5f60718293a4b5c6d7e8f90';
const password = 'crayons42';

// tessary-server as a family runs it; its log is kept for the checks.
export async function startServer(args) {
  if (!fs.existsSync(serverProgram)) throw new Error('no ' + serverProgram + ' (make test builds it)');
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'tessary-web-sync-'));
  const portFile = path.join(data, 'port');
  const child = spawn(serverProgram, ['--listen', '127.0.0.1', '--port', '0', '--port-file', portFile, '--data', data, ...args],
    { env: { ...process.env, TESSARY_API_KEY: apiKey }, stdio: ['ignore', 'ignore', 'pipe'] });
  const server = { child, data, log: '' };
  child.stderr.on('data', (bytes) => { server.log += bytes; });
  const port = await new Promise((resolve, reject) => {
    const started = Date.now();
    const look = () => {
      const text = fs.existsSync(portFile) ? fs.readFileSync(portFile, 'utf8').trim() : '';
      if (text) resolve(text);
      else if (child.exitCode !== null) reject(new Error('tessary-server stopped at start: ' + server.log));
      else if (Date.now() - started > 20000) reject(new Error('tessary-server did not start'));
      else setTimeout(look, 50);
    };
    look();
  });
  server.origin = `http://127.0.0.1:${port}`;
  server.stop = () => {
    child.kill();
    fs.rmSync(data, { recursive: true, force: true });
  };
  return server;
}

// The kids of an account as the server keeps them, through its own API.
async function serverKids(server, email) {
  const api = server.origin + '/api/';
  const entered = await fetch(api + 'enter', {
    method: 'POST', headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ user: { email, password }, apiKey }),
  }).then((answer) => answer.json());
  if (!entered.token) throw new Error('the server does not know ' + email + ': ' + JSON.stringify(entered));
  const fetched = await fetch(api + 'fetch?token=' + entered.token).then((answer) => answer.json());
  return fetched.kids || [];
}

// A static copy of the app, whose tessary.conf and /api answers the test sets.
async function startStaticServer(root) {
  const files = staticFiles(root);
  const site = { conf: null, api: null, online: true };
  site.server = http.createServer((request, answer) => {
    if (!site.online) { request.socket.destroy(); return; }
    const file = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    if (file.startsWith('/api/')) {
      if (site.api) site.api(request, answer);
      else { answer.writeHead(404); answer.end(); }
      return;
    }
    if (file === '/tessary.conf' && site.conf !== null) {
      answer.writeHead(200, { 'Content-Type': 'text/plain' });
      answer.end(site.conf);
      return;
    }
    files.serve(request, answer);
  });
  await new Promise((resolve) => site.server.listen(0, '127.0.0.1', resolve));
  site.port = site.server.address().port;
  return site;
}

export async function syncJourneys({ browser, root, out, check, expect, locate, tap, frames, drag }) {
  const scene = (page) => page.evaluate(() => tessaryPage.module.ccall('tessary_scene', 'string', [], []));
  const shown = (text, name) => new RegExp('^\\s*' + name + ' active.*$', 'm').test(text);

  async function openAt(context, address) {
    const page = await context.newPage();
    page.crashes = [];
    page.lines = [];
    page.on('pageerror', (error) => page.crashes.push(error.message));
    page.on('console', (line) => {
      page.lines.push(line.text());
      if (/Aborted\(|RuntimeError|uncaught exception/i.test(line.text())) page.crashes.push(line.text());
    });
    await page.goto(address);
    await page.waitForFunction(() => window.tessaryPage && tessaryPage.marks.interactive, null, { timeout: 60000 });
    return page;
  }

  const waitForScene = (page, test, what) => page.waitForFunction((source) => {
    const text = tessaryPage.module.ccall('tessary_scene', 'string', [], []);
    return new Function('text', 'return ' + source)(text);
  }, test, { timeout: 30000, polling: 250 }).catch(() => { throw new Error('never came: ' + what); });
  const waitForLine = async (page, pattern) => {
    for (let tries = 0; !page.lines.some((line) => pattern.test(line)); ++tries) {
      if (tries > 400) throw new Error('no log line ' + pattern);
      await frames(page, 10);
    }
  };

  // The padlock, then the multiplication the gate asks, read from the scene.
  async function passGate(page) {
    await tap(page, 'btnParents');
    await waitForScene(page, String.raw`/^\s*txtNumber1 active.*text="\d+"/m.test(text)`, 'the gate');
    const text = await scene(page);
    const number = (name) => Number(text.match(new RegExp('^\\s*' + name + ' active.*text="(\\d+)"', 'm'))[1]);
    for (const digit of String(number('txtNumber1') * number('txtNumber2')).padStart(2, '0')) await tap(page, 'btnDigit' + digit);
    // The gate closes, then the dashboard's account card takes taps.
    await waitForScene(page, String.raw`/^\s*panEquation inactive/m.test(text) && /^\s*pan(On|Off)line active/m.test(text)`, 'the dashboard');
    await frames(page, 30);
  }

  // The account page's form, for a new account.
  async function logIn(page, email, send = true) {
    await tap(page, 'btnLogin');
    await waitForScene(page, String.raw`/^\s*panLogin active/m.test(text) && /^\s*btnTabNew active/m.test(text)`, 'the account page');
    await frames(page, 30);
    await tap(page, 'btnTabNew');
    const keys = phoneKeyboard(page);
    await tap(page, 'txtEmail');
    await keys.type(email, 'email');
    await tap(page, 'txtPassword');
    await keys.type(password, 'password');
    await waitForScene(page, String.raw`/^\s*lblText active.*text="\*{${password.length}}"/m.test(text)`, 'the password typed');
    if (send) await tap(page, 'btnValidate');
  }

  // A kid named through a Japanese input method, then renamed: deleted back and composed again.
  async function addAndRenameKid(page) {
    const keys = phoneKeyboard(page);
    const nameShown = (name) => String.raw`/^\s*KidNameItem active[^\n]*(\n\s+[^\n]*)*?\n\s*lblKidName active.*text="${name}"/m.test(text)`;
    await frames(page, 30);
    await tap(page, 'btnCreateKid');
    await waitForScene(page, String.raw`/^\s*panKidEditor active/m.test(text)`, 'the kid editor');
    await frames(page, 30);
    await tap(page, 'txtKidName');
    await keys.compose(['は', 'はな', 'はなこ'], '花子', 'text');
    await keys.enter();
    await tap(page, 'btnSaveKid');
    await waitForScene(page, nameShown('花子'), 'the new kid 花子');
    await frames(page, 30);
    await tap(page, 'btnEditKidRow');
    await waitForScene(page, String.raw`/^\s*panKidEditor active/m.test(text)`, 'the kid editor again');
    await frames(page, 30);
    await tap(page, 'txtKidName');
    await keys.deleteBackward(1);
    await keys.compose(['み', 'みか'], '美香');
    await tap(page, 'btnSaveKid');
    await waitForScene(page, nameShown('花美香'), 'the kid renamed 花美香');
    const heard = (await keys.heard()).join(' ');
    for (const event of ['beforeinput:insertText', 'input:insertText', 'compositionstart', 'compositionend', 'input:deleteContentBackward']) {
      expect(heard.includes(event), 'the input element never heard ' + event + ': ' + heard);
    }
    let kids = [];
    for (let tries = 0; tries < 60 && !kids.some((kid) => kid.firstName === '花美香'); ++tries) {
      await frames(page, 30);
      kids = await serverKids(server, 'hosted.parent@example.org');
    }
    expect(kids.some((kid) => kid.firstName === '花美香'), 'the renamed kid is not on the server: ' + JSON.stringify(kids.map((kid) => kid.firstName)));
  }

  // A new drawing with one stroke, saved on the way back home.
  async function paint(page, stroke) {
    await tap(page, 'NewDrawingButton');
    await tap(page, 'btnNewDrawing');
    await frames(page, 30);
    await drag(page, [stroke]);
    await tap(page, 'btnBack');
    await locate(page, 'DrawingItem');
  }

  const drawingsOnServer = async (email) => (await serverKids(server, email))
    .map((kid) => ((kid.state || '').match(/<string>0\|/g) || []).length).reduce((a, b) => a + b, 0);

  const context = () => browser.newContext({ viewport: { width: 1180, height: 820 }, hasTouch: true });
  const site = await startStaticServer(root);
  const staticOrigin = `http://127.0.0.1:${site.port}`;
  let server = null;
  try {
    server = await startServer(['--web-root', root, '--web-origin', staticOrigin]);
    const hosted = await context();

    await check('tessary-server hosts the app: log in, draw, the drawing reaches the server', async () => {
      const page = await openAt(hosted, server.origin + '/');
      hosted.page = page;
      expect(page.lines.some((line) => line.includes('the account server is ' + server.origin)), 'the app does not talk to its own server');
      await passGate(page);
      await logIn(page, 'hosted.parent@example.org');
      await waitForScene(page, String.raw`/^\s*panKidManagement active/m.test(text)`, 'the kids panel after the login');
      await addAndRenameKid(page);
      await tap(page, 'btnBackSubPage');
      await waitForScene(page, String.raw`/^\s*lblEmailConnected active.*text="hosted.parent@example.org"/m.test(text)`, 'logged in on the dashboard');
      await frames(page, 30);
      await page.screenshot({ path: path.join(out, 'dashboard-logged-in.png') });
      await tap(page, 'btnCloseDashboard');
      await paint(page, [420, 250, 780, 560]);
      // The kid's state with that drawing, as the chain after the save gave it.
      let kids = [];
      for (let tries = 0; tries < 60 && !kids.some((kid) => /<Drawings>\s*<string>0\|\d+\|\d+\|/.test(kid.state || '')); ++tries) {
        await frames(page, 30);
        kids = await serverKids(server, 'hosted.parent@example.org');
      }
      const drawing = kids.map((kid) => (kid.state || '').match(/<Drawings>\s*<string>([^<]*)<\/string>/)).find(Boolean);
      expect(drawing, 'no drawing on the server: ' + JSON.stringify(kids).slice(0, 400));
      expect(/POST \/api\/chain 200/.test(server.log), 'no chain reached the server');
      expect(!page.lines.some((line) => line.includes(apiKey) || line.includes(password)), 'a secret reached the log');
      expect(page.crashes.length === 0, 'crashes: ' + page.crashes.join(' | '));
    });

    await check('after a reload the app is still logged in, with the drawing', async () => {
      const page = hosted.page;
      await page.reload();
      await page.waitForFunction(() => window.tessaryPage && tessaryPage.marks.interactive, null, { timeout: 60000 });
      await locate(page, 'DrawingItem');
      await passGate(page);
      await waitForScene(page, String.raw`/^\s*lblEmailConnected active.*text="hosted.parent@example.org"/m.test(text)`, 'logged in after the reload');
      expect(page.crashes.length === 0, 'crashes: ' + page.crashes.join(' | '));
    });

    await check('feedback, the logout and a password reset go out through the browser too', async () => {
      // On the dashboard still, from the check before.
      const page = hosted.page;
      await frames(page, 30);
      await tap(page, 'btn_feedback');
      await waitForScene(page, String.raw`/^\s*txtFeedback active/m.test(text)`, 'the feedback page');
      await frames(page, 30);
      const keys = phoneKeyboard(page);
      await tap(page, 'txtFeedbackEmail');
      await keys.type('hosted.parent@example.org', 'email');
      await tap(page, 'txtFeedback');
      await keys.type('Drawn in the browser, ', 'text');
      await keys.compose(['え', 'えい', 'えいご'], '英語');
      await keys.enter();
      await waitForScene(page, String.raw`/^\s*lblText active.*text="Drawn in the browser, 英語"/m.test(text)`, 'the feedback typed');
      await tap(page, 'btnSend');
      for (let tries = 0; tries < 60 && !/POST \/api\/support 200/.test(server.log); ++tries) await frames(page, 10);
      expect(/POST \/api\/support 200/.test(server.log), 'the feedback did not reach the server');
      await tap(page, 'btnBackSubPage');
      await waitForScene(page, String.raw`/^\s*btnLogout active/m.test(text)`, 'the dashboard');
      await frames(page, 30);
      const chains = (server.log.match(/POST \/api\/chain 200/g) || []).length;
      await tap(page, 'btnLogout');
      await waitForScene(page, String.raw`/^\s*panOffline active/m.test(text)`, 'logged out');
      for (let tries = 0; tries < 60 && (server.log.match(/POST \/api\/chain 200/g) || []).length === chains; ++tries) await frames(page, 10);
      expect((server.log.match(/POST \/api\/chain 200/g) || []).length > chains, 'the logout chain did not reach the server');
      await tap(page, 'btnLogin');
      await waitForScene(page, String.raw`/^\s*btnTabExisting active/m.test(text)`, 'the account page');
      await frames(page, 30);
      await tap(page, 'btnTabExisting');
      await tap(page, 'txtEmail');
      await phoneKeyboard(page).type('hosted.parent@example.org', 'email');
      await tap(page, 'btnForgotPassword');
      for (let tries = 0; tries < 60 && !/POST \/api\/forgot_password 200/.test(server.log); ++tries) await frames(page, 10);
      expect(/POST \/api\/forgot_password 200/.test(server.log), 'the reset request did not reach the server');
      expect(fs.readdirSync(path.join(server.data, 'outbox')).some((name) => name.endsWith('.eml')), 'no reset mail in the outbox');
      expect(page.crashes.length === 0, 'crashes: ' + page.crashes.join(' | '));
    });
    await hosted.close();

    await check('a static copy without tessary.conf talks to its own origin and warns once of the missing key', async () => {
      site.conf = null;
      const bare = await context();
      const page = await openAt(bare, staticOrigin + '/');
      await locate(page, 'NewDrawingButton');
      expect(page.lines.some((line) => line.includes('the account server is ' + staticOrigin)), 'not on the page\'s origin');
      const warnings = page.lines.filter((line) => /api_key/.test(line));
      expect(warnings.length === 1 && warnings[0].includes(staticOrigin + '/tessary.conf'), 'warnings: ' + warnings.join(' | '));
      expect(page.crashes.length === 0, 'crashes: ' + page.crashes.join(' | '));
      await bare.close();
    });

    await check('the settings come from the network while online, and from the last copy offline', async () => {
      const conf = (origin) => `server_prod=${origin}\nserver_staging=${origin}\napi_key=${apiKey}\n`;
      const talksTo = (page, origin) => page.lines.some((line) => line.includes('the account server is ' + origin));
      const reload = async (page) => {
        page.lines.length = 0;
        await page.reload();
        await page.waitForFunction(() => window.tessaryPage && tessaryPage.marks.interactive, null, { timeout: 60000 });
      };
      site.conf = conf('https://first.invalid');
      const installed = await context();
      const page = await openAt(installed, staticOrigin + '/');
      await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.ready;
        const worker = registration.active;
        if (worker.state !== 'activated') await new Promise((resolve) => worker.addEventListener('statechange', () => worker.state === 'activated' && resolve()));
      });
      await reload(page);
      expect(talksTo(page, 'https://first.invalid'), 'the first settings did not apply');
      site.conf = conf('https://second.invalid');
      await reload(page);
      expect(talksTo(page, 'https://second.invalid'), 'a stale copy of the settings was used while online');
      site.online = false;
      await installed.setOffline(true);
      await reload(page);
      await locate(page, 'NewDrawingButton');
      expect(talksTo(page, 'https://second.invalid'), 'offline, the last copy of the settings was not used');
      await installed.setOffline(false);
      site.online = true;
      expect(page.crashes.length === 0, 'crashes: ' + page.crashes.join(' | '));
      await installed.close();
    });

    await check('offline, a logged-in start goes on at once and a drawing waits; once back online it goes out', async () => {
      const away = await context();
      const page = await openAt(away, server.origin + '/');
      await passGate(page);
      await logIn(page, 'offline.parent@example.org');
      await waitForScene(page, String.raw`/^\s*panKidManagement active/m.test(text)`, 'the kids panel after the login');
      await tap(page, 'btnBackSubPage');
      await waitForScene(page, String.raw`/^\s*lblEmailConnected active/m.test(text)`, 'logged in on the dashboard');
      await frames(page, 30);
      await tap(page, 'btnCloseDashboard');
      await page.evaluate(async () => {
        const worker = (await navigator.serviceWorker.ready).active;
        if (worker.state !== 'activated') await new Promise((resolve) => worker.addEventListener('statechange', () => worker.state === 'activated' && resolve()));
      });
      await away.setOffline(true);
      page.lines.length = 0;
      await page.reload();
      await page.waitForFunction(() => window.tessaryPage && tessaryPage.marks.interactive, null, { timeout: 60000 });
      await paint(page, [420, 250, 780, 560]);
      await frames(page, 120);
      expect(!page.lines.some((line) => /TimeOut/.test(line)), 'a request waited for its time-out: ' + page.lines.filter((line) => /TimeOut/.test(line)).join(' | '));
      expect(await drawingsOnServer('offline.parent@example.org') === 0, 'a drawing reached the server while offline');
      await away.setOffline(false);
      await paint(page, [780, 250, 420, 560]);
      let count = 0;
      for (let tries = 0; tries < 60 && count < 2; ++tries) {
        await frames(page, 30);
        count = await drawingsOnServer('offline.parent@example.org');
      }
      expect(count === 2, 'the server has ' + count + ' of the 2 drawings');
      expect(page.crashes.length === 0, 'crashes: ' + page.crashes.join(' | '));
      await away.close();
    });

    const serverConf = `server_prod=${server.origin}\nserver_staging=${server.origin}\napi_key=${apiKey}\n`;
    await check('a static copy on the allowed origin syncs with the server its tessary.conf names', async () => {
      site.conf = serverConf;
      const copy = await context();
      const page = await openAt(copy, staticOrigin + '/');
      await passGate(page);
      await logIn(page, 'static.parent@example.org');
      await waitForScene(page, String.raw`/^\s*panKidManagement active/m.test(text)`, 'the kids panel after the login');
      let kids = [];
      for (let tries = 0; tries < 60 && kids.length === 0; ++tries) {
        await frames(page, 30);
        kids = await serverKids(server, 'static.parent@example.org');
      }
      expect(kids.length > 0, 'the kid did not reach the server');
      expect(page.crashes.length === 0, 'crashes: ' + page.crashes.join(' | '));
      await copy.close();
    });

    await check('another origin is refused by CORS: a logged failure, no crash', async () => {
      site.conf = serverConf;
      const foreign = await context();
      const page = await openAt(foreign, `http://localhost:${site.port}/`);
      await passGate(page);
      await logIn(page, 'foreign.parent@example.org');
      await waitForLine(page, /Enter : Error no answer/);
      await waitForScene(page, String.raw`/^\s*btnValidate active/m.test(text) && /^\s*panLogin active/m.test(text)`, 'the form back');
      await page.screenshot({ path: path.join(out, 'login-refused-origin.png') });
      expect(/OPTIONS \/api\/enter 403/.test(server.log), 'the server did not refuse the preflight');
      expect(page.crashes.length === 0, 'crashes: ' + page.crashes.join(' | '));
      await foreign.close();
    });

    await check('answers of the wrong shape and a server that never answers: logged failures, no crash', async () => {
      site.conf = `server_prod=${staticOrigin}\nserver_staging=${staticOrigin}\napi_key=${apiKey}\n`;
      const answers = ['[1, 2, 3]', '{"token": 42}', 'not json at all'];
      site.api = (request, answer) => {
        request.resume();
        const body = answers.shift();
        if (body === undefined) return;  // never answers: the app's time-out ends it
        answer.writeHead(200, { 'Content-Type': 'application/json' });
        answer.end(body);
      };
      const fake = await context();
      const page = await openAt(fake, staticOrigin + '/');
      await passGate(page);
      await logIn(page, 'shape.parent@example.org', false);
      for (const line of [/Enter : the answer is not a JSON object/, /Enter : the answer has no token/, /Enter : the answer is not a JSON object/]) {
        page.lines.length = 0;
        await waitForScene(page, String.raw`/^\s*btnValidate active/m.test(text)`, 'the button to send');
        await tap(page, 'btnValidate');
        await waitForLine(page, line);
      }
      page.lines.length = 0;
      await waitForScene(page, String.raw`/^\s*btnValidate active/m.test(text)`, 'the button to send');
      await tap(page, 'btnValidate');
      await waitForLine(page, /AsyncHttpRequest : TimeOut/);
      await waitForScene(page, String.raw`/^\s*btnValidate active/m.test(text)`, 'the form back after the time-out');
      expect(page.crashes.length === 0, 'crashes: ' + page.crashes.join(' | '));
      await fake.close();
    });
  } finally {
    if (server) server.stop();
    site.server.closeAllConnections();
    site.server.close();
  }
}
