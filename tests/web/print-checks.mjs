// Printing in the browser: a drawing, the print button, the parents' gate, then
// window.print() with the page's SVG in the printed copy only. window.print is
// replaced by a recorder, so the check sees what the browser would print.
import path from 'node:path';
import fs from 'node:fs';
import { execFileSync } from 'node:child_process';

export async function printChecks({ browser, url, out, check, expect, open, frames, locate, tap }) {
  const scene = (page) => page.evaluate(() => tessaryPage.module.ccall('tessary_scene', 'string', [], []));
  const labelText = async (page, name) => {
    const found = (await scene(page)).match(new RegExp('^\\s*' + name + ' active.*text="([^"]*)"', 'm'));
    return found ? found[1] : '';
  };
  // Taps once the widget has stopped moving (the gate grows in).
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

  const cases = [
    { locale: 'fr-FR', pageSize: 'A4 landscape', width: '297.00mm', height: '210.00mm', points: [841.9, 595.3] },
    { locale: 'en-US', pageSize: 'letter landscape', width: '279.40mm', height: '215.90mm', points: [792, 612] },
  ];
  for (const c of cases) {
    await check(`print: the gate, then the browser prints the drawing (${c.locale})`, async () => {
      const context = await browser.newContext({ viewport: { width: 1180, height: 820 }, hasTouch: true, locale: c.locale });
      const page = await open(context);
      await page.evaluate(() => {
        window.printed = [];
        window.print = () => {
          const holder = document.getElementById('tessary-print');
          window.printed.push({ html: holder ? holder.innerHTML : '', title: document.title });
        };
      });
      await tap(page, 'NewDrawingButton');
      await tap(page, 'btnNewDrawing');
      await frames(page, 30);
      const viewport = page.viewportSize();
      await page.touchscreen.tap(viewport.width * 0.45, viewport.height * 0.5);
      const cdp = await context.newCDPSession(page);
      const stroke = (t) => [{ x: viewport.width * (0.3 + 0.3 * t), y: viewport.height * (0.3 + 0.4 * t), id: 0 }];
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: stroke(0) });
      for (let i = 1; i <= 20; ++i) {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: stroke(i / 20) });
        await frames(page, 1);
      }
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await frames(page, 30);
      await tap(page, 'btnBack');
      await frames(page, 30);
      await tap(page, 'DrawingItem');

      await tap(page, 'btnPrint');
      await page.waitForFunction(() => /^\s*txtNumber1 active.*text="\d+"/m.test(tessaryPage.module.ccall('tessary_scene', 'string', [], [])),
        null, { timeout: 20000 });
      expect((await page.evaluate(() => window.printed.length)) === 0, 'printed before the gate was answered');
      const product = Number(await labelText(page, 'txtNumber1')) * Number(await labelText(page, 'txtNumber2'));
      await tapSteady(page, `btnDigit${Math.floor(product / 10)}`);
      await tap(page, `btnDigit${product % 10}`);
      await page.waitForFunction(() => window.printed.length > 0, null, { timeout: 20000 });

      const printed = await page.evaluate(() => window.printed);
      expect(printed.length === 1, `window.print called ${printed.length} times`);
      const { html, title } = printed[0];
      expect(/Tessary/.test(title), 'the print job has no title of ours: ' + title);
      expect(html.includes(`@page { size: ${c.pageSize}; margin: 0 }`), 'no ' + c.pageSize + ' page size in ' + html.slice(-600));
      const pages = html.match(/<svg [^>]*>/g) || [];
      expect(pages.length === 1, `${pages.length} pages for a free drawing`);
      expect(pages[0].includes(`width="${c.width}" height="${c.height}"`), 'paper of the wrong size: ' + pages[0]);
      // One shape per paint colour, a "M…Z" for each of its triangles; empty triangles are the paper.
      const shapes = html.match(/<path class="cells"[^>]*>/g) || [];
      const painted = shapes.map((shape) => (shape.match(/M/g) || []).length).reduce((a, b) => a + b, 0);
      expect(shapes.length === 1 && /fill="#e53935"/.test(shapes[0]), 'shapes of other colours than the red pot: ' + shapes.length);
      expect(painted > 0 && painted < 96, `${painted} triangles painted`);

      // The printed copy shows the page and nothing of the app; the screen shows the app still.
      await page.emulateMedia({ media: 'print' });
      const shown = await page.evaluate(() => ({
        holder: getComputedStyle(document.getElementById('tessary-print')).display,
        canvas: getComputedStyle(document.getElementById('canvas')).display,
      }));
      await page.screenshot({ path: path.join(out, `print-${c.locale}.png`), fullPage: true });
      await page.emulateMedia({ media: null });
      expect(shown.holder === 'block' && shown.canvas === 'none', 'printed copy: ' + JSON.stringify(shown));
      expect(await page.evaluate(() => getComputedStyle(document.getElementById('tessary-print')).display === 'none'),
        'the page shows on the screen');
      // Chromium's own printing of the page: one sheet of the paper asked for, with
      // the drawing's triangles as vectors and nothing of the app's canvas.
      const file = path.join(out, `print-${c.locale}.pdf`);
      fs.writeFileSync(file, await page.pdf({ preferCSSPageSize: true, printBackground: true }));
      const info = execFileSync('pdfinfo', [file]).toString();
      const size = info.match(/Page size:\s+([\d.]+) x ([\d.]+) pts/);
      expect(/Pages:\s+1\n/.test(info), 'the printed copy is not one page: ' + info);
      expect(size && Math.abs(size[1] - c.points[0]) < 1 && Math.abs(size[2] - c.points[1]) < 1, 'printed on ' + (size && size[0]));
      expect(execFileSync('pdfimages', ['-list', file]).toString().trim().split('\n').length === 2, 'pictures in the printed copy');
      execFileSync('pdftoppm', ['-r', '40', '-png', '-singlefile', file, file.replace(/\.pdf$/, '-paper')]);
      const ppm = execFileSync('pdftoppm', ['-r', '20', '-singlefile', file]);
      const header = ppm.toString('latin1', 0, 20).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
      expect(header, 'no picture of the printed copy');
      const pixels = ppm.subarray(header[0].length);
      let red = 0, dark = 0;
      for (let i = 0; i + 2 < pixels.length; i += 3) {
        if (Math.abs(pixels[i] - 0xe5) < 8 && Math.abs(pixels[i + 1] - 0x39) < 8 && Math.abs(pixels[i + 2] - 0x35) < 8) ++red;
        if (pixels[i] < 60 && pixels[i + 1] < 60 && pixels[i + 2] < 60) ++dark;
      }
      expect(red > 0 && dark === 0, `printed copy: ${red} red pixels, ${dark} dark ones`);
      expect(page.errors.length === 0, 'page errors: ' + page.errors.join(' | '));
      await context.close();
    });
  }
}
