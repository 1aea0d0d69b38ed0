// How the page starts, in headless Chromium: with JavaScript turned off,
// with a site policy that refuses its script or its WebAssembly (one plain
// sentence in place of the screen, no raw error), and under the strictest
// autoplay policy, where the sound starts with the first key the browser
// counts as a gesture (not Esc) and the tone asked for then is played.
//
//   node tests/web/page_start_test.mjs [PAGE.html] [NATIVE egacolors]
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

import { Browser } from './chromium.mjs';
import { Visitor, openPage, pagePath, pageUrl, sleep, waitFor } from './page_driver.mjs';

const kServedPage = 'http://egacolors.test/egacolors.html';

// What the visitor sees in place of the screen: the messages shown, and
// whether the canvas is.
const kShown = `(() => {
  const visible = (element) => element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';
  return {
    messages: [...document.querySelectorAll('.cannot-start')].filter(visible).map((p) => p.textContent.replace(/\\s+/g, ' ').trim()),
    canvas: visible(document.getElementById('screen')),
    body: document.body.innerText,
  };
})()`;

describe('how the page starts', () => {
  let browser;

  before(async () => { browser = await Browser.launch(); });
  after(async () => { await browser?.close(); });

  // The page from a web server whose policy is `policy`.
  async function servedWith(policy) {
    const page = await openPage(browser, kServedPage, null, async (opening) => {
      opening.serve(kServedPage, readFileSync(pagePath),
                    { 'Content-Type': 'text/html; charset=utf-8', 'Content-Security-Policy': policy });
    });
    await sleep(1000);
    return page;
  }

  it('says that it needs JavaScript where JavaScript is off', async () => {
    const page = await openPage(browser, pageUrl, null, async (opening) => {
      await opening.send('Emulation.setScriptExecutionDisabled', { value: true });
    });
    const shown = await page.evaluate(kShown);
    assert.deepEqual(shown.messages, ['This page runs its program with JavaScript, which is turned off in this browser.']);
    assert.equal(shown.canvas, false);
  });

  it("says that the site does not let it run its script", async () => {
    const shown = await (await servedWith("script-src 'none'")).evaluate(kShown);
    assert.deepEqual(shown.messages, ['This site does not let the page run its script, so the program cannot start.']);
    assert.equal(shown.canvas, false);
  });

  it('says that WebAssembly is not allowed, without the error behind it', async () => {
    const page = await servedWith("script-src 'unsafe-inline'");
    const shown = await page.evaluate(kShown);
    assert.deepEqual(shown.messages, ['This browser or this site does not allow WebAssembly, which the program needs to run.']);
    assert.equal(shown.canvas, false);
    assert.doesNotMatch(shown.body, /CompileError|abort|Refused|wasm-unsafe-eval|RuntimeError/i);
    assert.equal(await page.evaluate(`performance.getEntriesByName('egacolors-first-frame').length`), 0);
  });

  it('starts its sound with the first gesture, and plays the tone asked for then, after an Esc', async () => {
    const strict = await Browser.launch(['--autoplay-policy=document-user-activation-required']);
    try {
      const visitor = new Visitor(await openPage(strict, pageUrl), '');
      await visitor.waitForFirstPicture();
      // Esc is no gesture: it leaves the title, and the page stays silent.
      await visitor.keys('key Esc');
      await sleep(300);
      assert.equal(await visitor.evaluate('window.__egacolorsTones.length'), 0);
      // x is one; the menu beeps at it.
      await visitor.keys('key x');
      const tones = await waitFor(visitor, `window.__egacolorsTones.map((tone) => tone.frequency)`, (list) => list.length > 0);
      assert.deepEqual(tones, [50], 'the beep at the first gesture is played');
      assert.equal(await waitFor(visitor, `window.__egacolorsTones[0].context.state`, (state) => state === 'running'),
                   'running');
      assert.deepEqual(visitor.page.problems, [], 'no warning about a sound refused');
    } finally {
      await strict.close();
    }
  });
});
