// The page on phones, tablets and desktops of several sizes, in headless
// Chromium: a phone goes through the program by touch alone (taps on the
// screen, the on-screen keys, and typing through the device's keyboard)
// with the canvas matching the native program's snapshots; the on-screen
// keys are large, show that they are held and repeat as a held PC key
// does; a first touch brings them on a desktop, and a keyboard shows or
// hides them; and each common window size shows the screen, the hint or
// the keys and the printer switch at once, without scrolling.
//
//   node tests/web/page_touch_test.mjs [PAGE.html] [NATIVE egacolors]
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { Browser } from './chromium.mjs';
import { Visitor, openPage, pageUrl, runNative, sleep, waitFor } from './page_driver.mjs';

const kPhone = { width: 390, height: 844, scale: 3, mobile: true, touch: true };

// The smallest target a finger hits reliably, in CSS pixels.
const kMinimumTarget = 44;

// Counts the events the host takes from the page, by number: a key string
// of the PC keyboard as the host encodes it (256 and the scan code for an
// extended key).
const kEventCounter = `(() => {
  window.__egacolorsTaken = {};
  const next = EgaPage.nextEvent;
  EgaPage.nextEvent = () => {
    const event = next();
    window.__egacolorsTaken[event] = (window.__egacolorsTaken[event] ?? 0) + 1;
    return event;
  };
})()`;
const kEnd = 256 + 79;
const kHome = 256 + 71;

describe('the page by touch and at every size', () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'egacolors-page-touch-'));
  let browser;
  let failed = false;

  before(async () => {
    runNative(folder, [
      'key Space', `snap ${folder}/menu.png`,
      'key F2', 'text "Hi"', `snap ${folder}/sampler-typed.png`,
      'key Enter', 'key Up x2', 'key Right x3', `snap ${folder}/sampler-stepped.png`,
      'key Esc', `snap ${folder}/menu-after-sampler.png`,
      'key Esc',
    ], ['--snap-on-exit', path.join(folder, 'closing.png')]);
    browser = await Browser.launch();
  });

  after(async () => {
    await browser?.close();
    if (failed) console.log(`# the pictures of the failed run are in ${folder}`);
    else rmSync(folder, { recursive: true, force: true });
  });

  async function visit(viewport) {
    const visitor = new Visitor(await openPage(browser, pageUrl, viewport), folder);
    await visitor.waitForFirstPicture();
    return visitor;
  }

  it('goes from the title through the sampler and out on a phone, by touch alone', async () => {
    const phone = await visit(kPhone);
    try {
      assert.equal(await phone.evaluate(`document.getElementById('touch-keys').hidden`), false,
                   'a device whose pointer is a finger shows the keys');
      await phone.tap('#screen-box');
      await phone.expectPicture('menu');
      await phone.tap('[data-key="F2"]');
      await phone.tap('#type-key');
      assert.equal(await phone.focused(), 'typing', "the Type key brings up the device's keyboard");
      assert.equal(await phone.evaluate(`document.getElementById('type-key').getAttribute('aria-pressed')`), 'true');
      await phone.page.send('Input.insertText', { text: 'Hi' });
      await phone.expectPicture('sampler-typed');
      await phone.tap('[data-key="Enter"]');
      for (const key of ['ArrowUp', 'ArrowUp', 'ArrowRight', 'ArrowRight', 'ArrowRight']) {
        await phone.tap(`[data-key="${key}"]`);
      }
      await phone.expectPicture('sampler-stepped');
      await phone.tap('[data-key="Escape"]');
      await phone.expectPicture('menu-after-sampler');
      await phone.tap('[data-key="Escape"]');
      await phone.expectPicture('closing');
      assert.equal(await waitFor(phone.page, `document.getElementById('ended').hidden`, (hidden) => !hidden), false);
    } catch (error) {
      failed = true;
      throw error;
    }
  });

  it('has on-screen keys a finger can hit, that show they are held and repeat as a held key does', async () => {
    const phone = await visit(kPhone);
    const sizes = await phone.evaluate(`[...document.querySelectorAll('#touch-keys button')].map((button) => {
      const box = button.getBoundingClientRect();
      return [button.textContent, Math.round(box.width), Math.round(box.height)];
    })`);
    assert.deepEqual(sizes.map(([name]) => name),
                     ['Esc', 'F1', 'F2', 'F3', 'Home', 'End', 'Del', '←', '↑', '↓', '→', '⌫', 'Enter', 'Space', 'Type']);
    for (const [name, width, height] of sizes) {
      assert.ok(width >= kMinimumTarget && height >= kMinimumTarget, `${name} is ${width}×${height}`);
    }
    await phone.evaluate(kEventCounter);
    const idle = await phone.evaluate(`getComputedStyle(document.querySelector('[data-key="End"]')).backgroundColor`);
    const { x, y } = await phone.centreOf('[data-key="End"]', false);
    await phone.page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await sleep(100);
    const taken = (key) => phone.evaluate(`window.__egacolorsTaken[${key}] ?? 0`);
    const held = await phone.evaluate(`getComputedStyle(document.querySelector('[data-key="End"]')).backgroundColor`);
    assert.notEqual(held, idle, 'a held key looks pressed');
    assert.equal(await taken(kEnd), 1, 'a key pressed is sent at once, once');
    await sleep(1000);
    await phone.page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    // Held 1.1 s: the key, and after half a second some ten repeats a second.
    await sleep(100);
    const repeated = await taken(kEnd);
    assert.ok(repeated >= 4 && repeated <= 9, `End was sent ${repeated} times in 1.1 s`);
    await sleep(300);
    assert.equal(await taken(kEnd), repeated, 'a key let go repeats no more');
    assert.equal(await phone.evaluate(`getComputedStyle(document.querySelector('[data-key="End"]')).backgroundColor`),
                 idle);
    await phone.tap('[data-key="Home"]');
    await sleep(300);
    assert.equal(await taken(kHome), 1, 'a tap is one key');
  });

  it('brings the keys at the first touch on a desktop, and lets a keyboard show and hide them', async () => {
    const desktop = await visit({ width: 1280, height: 720 });
    const shown = () => desktop.evaluate(`[document.getElementById('touch-keys').hidden,
                                           document.getElementById('keys-toggle').getAttribute('aria-pressed')]`);
    assert.deepEqual(await shown(), [true, 'false']);
    await desktop.click('#keys-toggle');
    assert.deepEqual(await shown(), [false, 'true']);
    await desktop.click('#keys-toggle');
    assert.deepEqual(await shown(), [true, 'false']);

    const touched = await visit({ width: 1280, height: 720 });
    await touched.tap('header');
    assert.equal(await touched.evaluate(`document.getElementById('touch-keys').hidden`), false);
    assert.match(await touched.evaluate(`document.getElementById('key-hint').textContent`), /^Tap the screen/);
  });

  it('shows the screen, the hint or the keys and the printer switch together at each common size', async () => {
    const viewports = [
      { width: 1280, height: 720 }, { width: 1366, height: 768 }, { width: 1920, height: 1080 },
      kPhone, { width: 844, height: 390, scale: 3, mobile: true, touch: true },
    ];
    for (const viewport of viewports) {
      const visitor = await visit(viewport);
      const layout = await visitor.evaluate(`(() => {
        const box = (id) => {
          const r = document.getElementById(id).getBoundingClientRect();
          return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
        };
        const keys = document.getElementById('touch-keys').hidden ? 'key-hint' : 'touch-keys';
        return { width: innerWidth, height: innerHeight, scrolled: scrollX + scrollY,
                 wider: document.documentElement.scrollWidth > innerWidth,
                 screen: box('screen'), keys: box(keys), keysShown: keys, printer: box('printer'), paper: box('paper') };
      })()`);
      const name = `${viewport.width}×${viewport.height}`;
      assert.equal(layout.width, viewport.width, `${name}: the page's width`);
      assert.equal(layout.wider, false, `${name}: nothing is wider than the window`);
      assert.equal(layout.keysShown, viewport.touch ? 'touch-keys' : 'key-hint', name);
      for (const part of ['screen', 'keys', 'printer']) {
        const { left, top, right, bottom } = layout[part];
        assert.ok(left >= 0 && top >= 0 && right <= layout.width + 0.5 && bottom <= layout.height + 0.5,
                  `${name}: the ${part} (${left},${top})-(${right},${bottom}) is in the window`);
      }
      assert.ok(Math.abs(layout.screen.width / layout.screen.height - 4 / 3) < 0.01, `${name}: the screen is 4:3`);
      assert.ok(layout.screen.width >= Math.min(layout.width, layout.height) * 0.55,
                `${name}: the screen is ${layout.screen.width} wide`);
      if (viewport.width >= 1280) {
        assert.ok(layout.paper.left >= layout.screen.right && layout.paper.top < layout.height,
                  `${name}: the paper is beside the screen`);
      }
      await visitor.page.send('Page.close');
    }
  });
});
