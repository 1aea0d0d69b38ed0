// What the browser tests of the page share: the visitor's keys, taps and
// clicks as real input events, the native program run on the same keys for
// its snapshots and printer output, and waiting for the canvas to show a
// snapshot pixel for pixel.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { readPng, writeRgbPng } from './png.mjs';

export const pagePath = path.resolve(process.argv[2] ?? 'build-web/egacolors.html');
export const nativeBinary = path.resolve(process.argv[3] ?? 'build/egacolors');
export const pageUrl = pathToFileURL(pagePath).href;

export const kWidth = 640;
export const kHeight = 350;
export const kTicksPerSecond = 18.2;
// How long a step may take to show its picture: the page shows it within
// milliseconds, but a loaded machine may be slow.
export const kStepTimeoutMs = 15000;

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls `probe` (an expression) until `accept` takes its value, or the time is up.
export async function waitFor(page, probe, accept, timeoutMs = kStepTimeoutMs) {
  const deadline = Date.now() + timeoutMs;
  let value;
  for (;;) {
    value = await page.evaluate(probe);
    if (accept(value) || Date.now() > deadline) return value;
    await sleep(20);
  }
}

// ---- Keys --------------------------------------------------------------------

// The key events of the script's key names.
const kNamedKeys = {
  Esc: { key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 },
  Space: { key: ' ', code: 'Space', windowsVirtualKeyCode: 32, text: ' ' },
  Enter: { key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13, text: '\r' },
  Backspace: { key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8 },
  Tab: { key: 'Tab', code: 'Tab', windowsVirtualKeyCode: 9 },
  Up: { key: 'ArrowUp', code: 'ArrowUp', windowsVirtualKeyCode: 38 },
  Down: { key: 'ArrowDown', code: 'ArrowDown', windowsVirtualKeyCode: 40 },
  Left: { key: 'ArrowLeft', code: 'ArrowLeft', windowsVirtualKeyCode: 37 },
  Right: { key: 'ArrowRight', code: 'ArrowRight', windowsVirtualKeyCode: 39 },
  Home: { key: 'Home', code: 'Home', windowsVirtualKeyCode: 36 },
  End: { key: 'End', code: 'End', windowsVirtualKeyCode: 35 },
  PgUp: { key: 'PageUp', code: 'PageUp', windowsVirtualKeyCode: 33 },
  PgDn: { key: 'PageDown', code: 'PageDown', windowsVirtualKeyCode: 34 },
  Ins: { key: 'Insert', code: 'Insert', windowsVirtualKeyCode: 45 },
  Del: { key: 'Delete', code: 'Delete', windowsVirtualKeyCode: 46 },
  Shift: { key: 'Shift', code: 'ShiftLeft', windowsVirtualKeyCode: 16 },
};
for (let n = 1; n <= 12; ++n) kNamedKeys[`F${n}`] = { key: `F${n}`, code: `F${n}`, windowsVirtualKeyCode: 111 + n };

// DevTools' modifier bits.
const kModifierBits = { Alt: 1, Ctrl: 2, Meta: 4, Shift: 8 };

// The key event of a named key, such as "Shift+F1" or "Ctrl+=", or of one character.
export function keyEvent(name) {
  const plus = name.lastIndexOf('+', name.length - 2);
  const parts = plus > 0 ? name.slice(0, plus).split('+') : [];
  const base = plus > 0 ? name.slice(plus + 1) : name;
  const modifiers = parts.reduce((bits, part) => bits | kModifierBits[part], base === 'Shift' ? kModifierBits.Shift : 0);
  if (kNamedKeys[base]) return { ...kNamedKeys[base], modifiers };
  if ([...base].length !== 1) throw new Error(`no key event for "${name}"`);
  const upper = base.toUpperCase();
  const punctuation = { '=': ['Equal', 187], '+': ['Equal', 187], '-': ['Minus', 189], '0': ['Digit0', 48] };
  const [code, virtualKey] = /^[A-Z]$/.test(upper) ? [`Key${upper}`, upper.charCodeAt(0)]
    : /^[0-9]$/.test(base) ? [`Digit${base}`, base.charCodeAt(0)] : punctuation[base] ?? ['', 0];
  // A chord without Shift names the letter in lower case.
  const chord = modifiers & (kModifierBits.Ctrl | kModifierBits.Alt);
  const key = chord && !(modifiers & kModifierBits.Shift) ? base.toLowerCase() : base;
  const event = { key, code, modifiers };
  if (virtualKey) event.windowsVirtualKeyCode = virtualKey;
  // Ctrl and Alt chords type no text.
  if (!chord) event.text = base;
  return event;
}

// The key events of a script line: `key NAME [xN]` or `text "..."`.
export function keyEventsOf(line) {
  let match = /^key (\S+)(?: x(\d+))?$/.exec(line);
  if (match) return Array(Number(match[2] ?? 1)).fill(keyEvent(match[1]));
  match = /^text "(.*)"$/.exec(line);
  if (match) return [...match[1].replace(/\\"/g, '"')].map(keyEvent);
  throw new Error(`not a key line: ${line}`);
}

// ---- The native program --------------------------------------------------------

// Runs the native program headless on the script `lines` in `folder`.
export function runNative(folder, lines, extraArguments = []) {
  const script = path.join(folder, 'native.script');
  writeFileSync(script, lines.join('\n') + '\n');
  execFileSync(nativeBinary, ['--headless', '--script', script, ...extraArguments],
               { stdio: ['ignore', 'inherit', 'inherit'] });
}

// The native program's standard output for `args`.
export function nativeOutput(args) {
  return execFileSync(nativeBinary, args, { stdio: ['ignore', 'pipe', 'inherit'] });
}

// ---- In the page -------------------------------------------------------------------

// Installed before the page's own scripts: a record of every tone the page
// plays through Web Audio.
export const kToneProbe = `(() => {
  const tones = window.__egacolorsTones = [];
  const create = AudioContext.prototype.createOscillator;
  AudioContext.prototype.createOscillator = function () {
    const oscillator = create.call(this);
    const tone = { context: this };
    const start = oscillator.start;
    const stop = oscillator.stop;
    oscillator.start = function (when) {
      Object.assign(tone, { type: oscillator.type, frequency: oscillator.frequency.value, start: when });
      tones.push(tone);
      return start.apply(this, arguments);
    };
    oscillator.stop = function (when) {
      tone.stop = when;
      return stop.apply(this, arguments);
    };
    return oscillator;
  };
})();`;

// Waits until the canvas shows `expected` (RGB, base64); with
// `anyBackground`, the most frequent colour of the expected picture may be
// any one colour. Reads the canvas through a canvas of its own, made for
// reading. Resolves with the differing pixels of the closest picture.
const kWaitForPicture = `async (expectedBase64, anyBackground, timeoutMs) => {
  const expected = Uint8Array.from(atob(expectedBase64), (c) => c.charCodeAt(0));
  const pixels = expected.length / 3;
  let background = -1;
  if (anyBackground) {
    const counts = new Map();
    for (let i = 0; i < pixels; ++i) {
      const rgb = (expected[3 * i] << 16) | (expected[3 * i + 1] << 8) | expected[3 * i + 2];
      counts.set(rgb, (counts.get(rgb) ?? 0) + 1);
    }
    background = [...counts].sort((a, b) => b[1] - a[1])[0][0];
  }
  const screen = document.getElementById('screen');
  const copy = document.createElement('canvas');
  copy.width = screen.width;
  copy.height = screen.height;
  const reader = copy.getContext('2d', { willReadFrequently: true });
  const deadline = performance.now() + timeoutMs;
  let closest = null;
  for (;;) {
    reader.drawImage(screen, 0, 0);
    const shown = reader.getImageData(0, 0, copy.width, copy.height).data;
    let differing = 0;
    let backgroundShown = -1;
    for (let i = 0; i < pixels; ++i) {
      const r = shown[4 * i], g = shown[4 * i + 1], b = shown[4 * i + 2];
      const wanted = (expected[3 * i] << 16) | (expected[3 * i + 1] << 8) | expected[3 * i + 2];
      const got = (r << 16) | (g << 8) | b;
      if (wanted === background) {
        if (backgroundShown < 0) backgroundShown = got;
        if (got !== backgroundShown) ++differing;
      } else if (got !== wanted) {
        ++differing;
      }
    }
    if (closest === null || differing < closest.differing) closest = { differing, shown: shown.slice() };
    if (differing === 0 || performance.now() > deadline) break;
    await new Promise((resolve) => setTimeout(resolve, 15));
  }
  let rgb = '';
  if (closest.differing > 0) {
    const bytes = new Uint8Array(pixels * 3);
    for (let i = 0; i < pixels; ++i) bytes.set(closest.shown.subarray(4 * i, 4 * i + 3), 3 * i);
    for (let i = 0; i < bytes.length; i += 0x8000) rgb += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    rgb = btoa(rgb);
  }
  return { differing: closest.differing, rgb };
}`;

// A visitor at one page: keys, clicks and taps as the browser's own input
// events, and what the page shows.
export class Visitor {
  // `folder` holds the native snapshots, and the page's pictures that differ.
  constructor(page, folder) {
    this.page = page;
    this.folder = folder;
    this.failedPictures = false;
  }

  evaluate(expression) { return this.page.evaluate(expression); }

  async press(events) {
    for (const event of events) {
      await this.page.send('Input.dispatchKeyEvent', { type: event.text ? 'keyDown' : 'rawKeyDown', ...event });
      await this.page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event, text: undefined });
    }
  }

  // Script lines of keys (`key NAME [xN]`, `text "..."`).
  async keys(...lines) {
    for (const line of lines) await this.press(keyEventsOf(line));
  }

  // The middle of the element `selector` (scrolled into view unless
  // `scroll` is false), in the page's CSS pixels.
  async centreOf(selector, scroll = true) {
    return this.evaluate(`(() => {
      const target = document.querySelector(${JSON.stringify(selector)});
      if (${scroll}) target.scrollIntoView({ block: 'center' });
      const box = target.getBoundingClientRect();
      return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
    })()`);
  }

  async click(selector) {
    const { x, y } = await this.centreOf(selector);
    for (const type of ['mousePressed', 'mouseReleased']) {
      await this.page.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
    }
  }

  // A finger on the element `selector` for `holdMs`.
  async tap(selector, holdMs = 30) {
    const { x, y } = await this.centreOf(selector, false);
    await this.page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await sleep(holdMs);
    await this.page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  async expectPicture(name, anyBackground = false) {
    const { rgb } = readPng(readFileSync(path.join(this.folder, `${name}.png`)));
    const result = await this.evaluate(
      `(${kWaitForPicture})('${rgb.toString('base64')}', ${anyBackground}, ${kStepTimeoutMs})`);
    if (result.differing > 0) {
      this.failedPictures = true;
      writeFileSync(path.join(this.folder, `${name}-ACTUAL.png`),
                    writeRgbPng(kWidth, kHeight, Buffer.from(result.rgb, 'base64')));
    }
    assert.equal(result.differing, 0, `${name}: ${result.differing} pixels differ (see ${this.folder})`);
  }

  async waitForFirstPicture() {
    const marks = await waitFor(this, `performance.getEntriesByName('egacolors-first-frame').length`,
                                (n) => n > 0);
    assert.equal(marks, 1, 'the page shows its first picture');
  }

  // The id of the focused element, or the tag of one without.
  focused() { return this.evaluate(`document.activeElement.id || document.activeElement.tagName`); }
}

// A page of its own in `browser`, with the tone probe, shown at `viewport`
// ({ width, height, scale, mobile, touch }), opened at `url`.
export async function openPage(browser, url, viewport = null, beforeOpen = async () => {}) {
  const page = await browser.newPage();
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: kToneProbe });
  if (viewport) {
    await page.send('Emulation.setDeviceMetricsOverride', {
      width: viewport.width, height: viewport.height, deviceScaleFactor: viewport.scale ?? 1,
      mobile: viewport.mobile ?? false,
    });
    if (viewport.touch) await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  }
  await page.send('Emulation.setFocusEmulationEnabled', { enabled: true });
  await beforeOpen(page);
  await page.open(url);
  return page;
}
