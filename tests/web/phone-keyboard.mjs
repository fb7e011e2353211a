// A phone's on-screen keyboard, driven through the page's focused input
// element as one would: text inserted (beforeinput/input), composition for
// Japanese (an input method's preedit, then the chosen word), deletion and
// Enter. No desktop keyboard: the app must have focused a real input element.
export function phoneKeyboard(page) {
  let session = null;
  const cdp = async () => (session ??= await page.context().newCDPSession(page));

  // The app's field must have put the page's input element under the keyboard.
  async function focused(type) {
    await page.waitForFunction((wanted) => {
      const element = document.activeElement;
      return element && element.id === 'tessary-text' && (!wanted || element.type === wanted);
    }, type, { timeout: 10000 }).catch(async () => {
      const seen = await page.evaluate(() => `${document.activeElement.tagName}#${document.activeElement.id} type=${document.activeElement.type}`);
      throw new Error(`no input element of type ${type || 'any'} has the focus (${seen})`);
    });
    await page.evaluate(() => {
      const element = document.activeElement;
      if (element.tessaryHeard) return;
      element.tessaryHeard = [];
      for (const kind of ['beforeinput', 'input', 'compositionstart', 'compositionupdate', 'compositionend']) {
        element.addEventListener(kind, (event) => element.tessaryHeard.push(kind + ':' + (event.inputType || '')));
      }
    });
  }

  return {
    focused,
    // What the page's input element heard since a test first typed into it.
    heard: () => page.evaluate(() => document.getElementById('tessary-text').tessaryHeard || []),
    async type(text, type) {
      await focused(type);
      for (const character of text) await (await cdp()).send('Input.insertText', { text: character });
    },
    // An input method's preedit steps, then the word it commits.
    async compose(steps, word, type) {
      await focused(type);
      const session = await cdp();
      for (const step of steps) await session.send('Input.imeSetComposition', { text: step, selectionStart: step.length, selectionEnd: step.length });
      await session.send('Input.insertText', { text: word });
    },
    async deleteBackward(times) {
      await focused();
      for (let i = 0; i < times; ++i) await page.evaluate(() => document.execCommand('delete'));
    },
    async enter() {
      await focused();
      const session = await cdp();
      for (const type of ['rawKeyDown', 'keyUp']) {
        await session.send('Input.dispatchKeyEvent', { type, key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13, nativeVirtualKeyCode: 13 });
      }
    },
  };
}
