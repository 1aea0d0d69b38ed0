// The page on phones, tablets and desktops of several sizes, in headless
// Chromium: a phone goes through the program by touch alone (taps on the
// screen, the on-screen keys, and typing through the device's keyboard)
// with the canvas matching the native program's snapshots; the on-screen
// keys are large, show that they are held and repeat as a held PC key
// does; a first touch brings them on a desktop, and a keyboard shows or
// hides them; and each common window size shows the screen, the hint or
// the keys and the printer switch at once, without scrolling; and the
// picture the visitor sees is drawn at device pixels, sharp.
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

// The picture on the display canvas against the adapter's in #screen,
// along the lines of the display that lie wholly inside one row (or
// column) of the adapter's pixels: the longest run of pixels that are not
// exactly their adapter pixel's colour (the mixed ones where two blocks
// meet), and how many pixels wide (or tall) the block of each adapter
// pixel that differs from both its neighbours is, as counts by width. Also
// the display's backing store and its size in device pixels.
const kSharpness = `(async () => {
  const display = document.getElementById('display');
  const box = await new Promise((resolve) => {
    const observer = new ResizeObserver((entries) => {
      observer.disconnect();
      const size = entries[0].devicePixelContentBoxSize?.[0];
      const rect = display.getBoundingClientRect();
      resolve(size && Math.abs(size.inlineSize - rect.width * devicePixelRatio) <= 1
              ? [size.inlineSize, size.blockSize]
              : [Math.round(rect.width * devicePixelRatio), Math.round(rect.height * devicePixelRatio)]);
    });
    observer.observe(display);
  });
  const source = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 350).data;
  const W = display.width, H = display.height;
  const out = display.getContext('2d').getImageData(0, 0, W, H).data;
  const color = (data, width, x, y) => {
    const i = (y * width + x) * 4;
    return data[i] << 16 | data[i + 1] << 8 | data[i + 2];
  };
  const inside = (o, outSize, inSize) =>
    Math.floor(o * inSize / outSize) === Math.floor(((o + 1) * inSize - 1) / outSize);
  const result = { box, store: [W, H], lines: 0, longestMixedRun: 0, widths: {}, heights: {} };
  const scan = (length, inLength, exactAt, sourceAt, sizes) => {
    ++result.lines;
    const block = new Array(inLength).fill(0);
    for (let o = 0, run = 0; o < length; ++o) {
      // A pixel across two adapter pixels may be given wholly to either.
      const c = Math.floor(o * inLength / length);
      const whole = exactAt(o, c) ? c
                    : !inside(o, length, inLength) && c + 1 < inLength && exactAt(o, c + 1) ? c + 1 : -1;
      if (whole >= 0) {
        run = 0;
        ++block[whole];
      } else {
        result.longestMixedRun = Math.max(result.longestMixedRun, ++run);
      }
    }
    for (let c = 1; c + 1 < inLength; ++c) {
      if (sourceAt(c) === sourceAt(c - 1) || sourceAt(c) === sourceAt(c + 1)) continue;
      sizes[block[c]] = (sizes[block[c]] ?? 0) + 1;
    }
  };
  for (let y = 0; y < H; ++y) {
    if (!inside(y, H, 350)) continue;
    const r = Math.floor(y * 350 / H);
    scan(W, 640, (x, c) => color(out, W, x, y) === color(source, 640, c, r), (c) => color(source, 640, c, r),
         result.widths);
  }
  for (let x = 0; x < W; ++x) {
    if (!inside(x, W, 640)) continue;
    const c = Math.floor(x * 640 / W);
    scan(H, 350, (y, r) => color(out, W, x, y) === color(source, 640, c, r), (r) => color(source, 640, c, r),
         result.heights);
  }
  return result;
})()`;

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

  // At a device pixel ratio of 1 these sizes enlarge the picture by less
  // than two (1.16 and 1.83 across), where blocks are one whole pixel and a
  // mixed one at most; at 2 by more.
  it('draws the picture at device pixels, in sharp blocks with one mixed pixel at most between them', async () => {
    const cases = [
      { width: 1366, height: 768, scale: 1 }, { width: 1920, height: 1080, scale: 1 },
      { width: 1366, height: 768, scale: 2 }, { width: 1920, height: 1080, scale: 2 },
    ];
    for (const viewport of cases) {
      const name = `${viewport.width}×${viewport.height} at ${viewport.scale}×`;
      const visitor = await visit(viewport);
      await visitor.keys('key Space');
      await visitor.expectPicture('menu');
      await sleep(300);
      const shown = await visitor.evaluate(kSharpness);
      console.log(`# ${name}: ${JSON.stringify(shown)}`);
      assert.deepEqual(shown.store, shown.box, `${name}: one canvas pixel to a device pixel`);
      assert.ok(shown.lines > 0, `${name}: lines inside the adapter's rows and columns`);
      assert.ok(shown.longestMixedRun <= 1, `${name}: at most one mixed pixel between blocks`);
      for (const sizes of [shown.widths, shown.heights]) {
        const seen = Object.keys(sizes).map(Number);
        assert.ok(seen.length > 0 && Math.min(...seen) >= 1 && Math.max(...seen) - Math.min(...seen) <= 1,
                  `${name}: blocks of whole pixels, ${JSON.stringify(sizes)}, differing by one pixel at most`);
      }
      await visitor.page.send('Page.close');
    }
  });
});
