// The page in a real browser: headless Chromium opens build-web/egacolors.html
// from file:// with every network lookup refused, and a visitor's keys
// (real key events, so that the page's key mapping is tested) take it
// through every screen. After each step the canvas must show, pixel for
// pixel, the snapshot the native headless program takes after the same
// keys; the paper must hold what the native program printed, and the
// speaker must play the tones it asked for. The printer switch takes the
// printer off line for the recovery, the end offers a new start, keys the
// program uses never reach the browser, and the page asks for nothing but
// its own file and logs no error.
//
//   node tests/web/page_test.mjs [PAGE.html] [NATIVE egacolors]
//
// On a mismatch the page's picture is written beside the native one as
// NAME-ACTUAL.png in the run's folder, which is then kept and named.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { Browser, isInsideThePage } from './chromium.mjs';
import { readPng, writeRgbPng } from './png.mjs';

const pagePath = path.resolve(process.argv[2] ?? 'build-web/egacolors.html');
const nativeBinary = path.resolve(process.argv[3] ?? 'build/egacolors');
const pageUrl = pathToFileURL(pagePath).href;

const kWidth = 640;
const kHeight = 350;
const kTicksPerSecond = 18.2;
// How long a step may take to show its picture: the page shows it within
// milliseconds, but a loaded machine may be slow.
const kStepTimeoutMs = 15000;

// ---- The tour ----------------------------------------------------------------
// Script lines for the keys, as the native program's script language writes
// them, and checkpoints:
//   snap NAME        the canvas against the native snapshot NAME
//   paper NAME       the paper against what the native printer took so far
//   sound NAME       the tones since the last sound checkpoint
//   printer STATE    the page's printer switch, the script's printer line
// The title screen's background steps through the colours on the clock, so
// there only the rest of the picture is compared.
const kTour = [
  'snap title any-background',
  'key Space',
  'snap menu',
  'key F2',
  // The line editor: typed text beyond ASCII, its editing keys, and a key
  // it refuses with a tone.
  'text "Grüße an EGA!"',
  'key Home',
  'key Del',
  'key End',
  'key Backspace',
  'key Left x2',
  'text "x"',
  'key Up',
  'snap sampler-editing',
  'key Enter',
  'key Up x3',
  'key Right x5',
  'key Left',
  'snap sampler',
  'key Esc',
  'snap menu-after-sampler',
  'key F1',
  'snap instructions',
  'key Space',
  'snap text-mode',
  'key Space x5',
  'snap text-mode-palette',
  'key Space',
  'snap graphics-mode',
  'key Space x5',
  'snap drawing',
  'key Space x5',
  'snap drawing-palette',
  'key Space',
  'snap menu-after-tutorials',
  'key F3',
  'snap color-list',
  'key Space',
  'paper printed-once',
  'snap menu-after-printing',
  'sound first-visits',
  // The printer off line: the alarm and the message; on line again, space
  // carries on from where it stopped.
  'printer timeout',
  'key F3',
  'key Space',
  'snap printer-not-ready',
  'sound alarm',
  'printer ready',
  'key Space',
  'paper printed-after-recovery',
  'snap menu-after-recovery',
  // Out of paper, and ESC goes back to the menu.
  'printer paper-out',
  'key F3',
  'key Space',
  'snap printer-out-of-paper',
  'key Esc',
  'snap menu-after-giving-up',
  'paper nothing-more-printed',
  'sound second-alarm',
  'printer ready',
  'key Esc',
  'snap closing',
];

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
};
for (let n = 1; n <= 12; ++n) kNamedKeys[`F${n}`] = { key: `F${n}`, code: `F${n}`, windowsVirtualKeyCode: 111 + n };

// DevTools' modifier bits.
const kModifierBits = { Alt: 1, Ctrl: 2, Meta: 4, Shift: 8 };

// The key event of a named key, such as "Shift+F1", or of one character.
function keyEvent(name) {
  const parts = name.length > 1 ? name.split('+') : [name];
  const base = parts.pop();
  const modifiers = parts.reduce((bits, part) => bits | kModifierBits[part], 0);
  if (kNamedKeys[base]) return { ...kNamedKeys[base], modifiers };
  if ([...base].length !== 1) throw new Error(`no key event for "${name}"`);
  const upper = base.toUpperCase();
  const code = /^[A-Z]$/.test(upper) ? `Key${upper}` : /^[0-9]$/.test(base) ? `Digit${base}` : '';
  const event = { key: base, code, modifiers };
  if (code) event.windowsVirtualKeyCode = upper.charCodeAt(0);
  // Ctrl and Alt chords type no text.
  if (!(modifiers & (kModifierBits.Ctrl | kModifierBits.Alt))) event.text = base;
  return event;
}

// The key events of a script line: `key NAME [xN]` or `text "..."`.
function keyEventsOf(line) {
  let match = /^key (\S+)(?: x(\d+))?$/.exec(line);
  if (match) return Array(Number(match[2] ?? 1)).fill(keyEvent(match[1]));
  match = /^text "(.*)"$/.exec(line);
  if (match) return [...match[1].replace(/\\"/g, '"')].map(keyEvent);
  throw new Error(`not a key line: ${line}`);
}

// ---- The native program --------------------------------------------------------

// Plays the tour on the native program and returns its snapshots and dumps.
function runNative(folder) {
  const lines = [];
  for (const step of kTour) {
    const [command, name] = step.split(' ');
    if (command === 'snap' && name !== 'closing') lines.push(`snap ${path.join(folder, name)}.png`);
    else if (command === 'paper' || command === 'sound') lines.push(`dump ${path.join(folder, name)}.json`);
    else if (command === 'printer') lines.push(step);
    else if (command === 'key' || command === 'text') lines.push(step);
  }
  const script = path.join(folder, 'tour.script');
  writeFileSync(script, lines.join('\n') + '\n');
  execFileSync(nativeBinary, ['--headless', '--script', script, '--snap-on-exit', path.join(folder, 'closing.png')],
               { stdio: ['ignore', 'inherit', 'inherit'] });
}

// ---- In the page -------------------------------------------------------------------

// Installed before the page's own scripts: a record of every tone the page
// plays through Web Audio.
const kToneProbe = `(() => {
  const tones = window.__egacolorsTones = [];
  const create = AudioContext.prototype.createOscillator;
  AudioContext.prototype.createOscillator = function () {
    const oscillator = create.call(this);
    const tone = {};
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

// Installed once the page runs, after its own key handler: whether each key
// reached the browser.
const kKeyProbe = `window.__egacolorsKeys = [];
  window.addEventListener('keydown', (event) => window.__egacolorsKeys.push(
    { key: event.key, prevented: event.defaultPrevented }));`;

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

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls `probe` (an expression) until `accept` takes its value, or the time is up.
async function waitFor(page, probe, accept, timeoutMs = kStepTimeoutMs) {
  const deadline = Date.now() + timeoutMs;
  let value;
  for (;;) {
    value = await page.evaluate(probe);
    if (accept(value) || Date.now() > deadline) return value;
    await sleep(20);
  }
}

// The printed bytes (a dump holds each as one character) as the paper shows them.
const asPaper = (bytes) => bytes.replace(/\r\n?/g, '\n');

// The native program's tones, without rests, with their lengths in seconds.
const audibleTones = (dumped) =>
  dumped.filter(([frequency]) => frequency > 0).map(([frequency, ticks]) => ({ frequency, seconds: ticks / kTicksPerSecond }));

// ---- The test ------------------------------------------------------------------------

describe('the page in headless Chromium', () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'egacolors-page-test-'));
  let browser;
  let page;
  let failed = false;
  const navigations = [];
  const pageTones = { seen: 0 };
  const nativeTones = { seen: 0 };

  const native = (name, extension) => path.join(folder, `${name}.${extension}`);

  async function press(events) {
    for (const event of events) {
      await page.send('Input.dispatchKeyEvent', { type: event.text ? 'keyDown' : 'rawKeyDown', ...event });
      await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event, text: undefined });
    }
  }

  async function click(id) {
    const { x, y } = await page.evaluate(`(() => {
      const target = document.getElementById('${id}');
      target.scrollIntoView({ block: 'center' });
      const box = target.getBoundingClientRect();
      return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
    })()`);
    for (const type of ['mousePressed', 'mouseReleased']) {
      await page.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
    }
  }

  async function switchPrinter(state) {
    await page.evaluate(`(() => {
      const printer = document.getElementById('printer');
      printer.value = '${state}';
      printer.dispatchEvent(new Event('change'));
    })()`);
  }

  async function expectPicture(name, anyBackground = false) {
    const { rgb } = readPng(readFileSync(native(name, 'png')));
    const result = await page.evaluate(
      `(${kWaitForPicture})('${rgb.toString('base64')}', ${anyBackground}, ${kStepTimeoutMs})`);
    if (result.differing > 0) {
      failed = true;
      writeFileSync(native(`${name}-ACTUAL`, 'png'), writeRgbPng(kWidth, kHeight, Buffer.from(result.rgb, 'base64')));
    }
    assert.equal(result.differing, 0, `${name}: ${result.differing} pixels differ (see ${folder})`);
  }

  async function expectPaper(name) {
    const printed = asPaper(JSON.parse(readFileSync(native(name, 'json'), 'utf8')).printer);
    const shown = await waitFor(page, `document.getElementById('paper').textContent`, (text) => text === printed);
    assert.equal(shown, printed, `${name}: the paper`);
  }

  // The tones the page played since the last sound checkpoint, against the
  // native program's since its last dump.
  async function expectSound(name) {
    const wanted = audibleTones(JSON.parse(readFileSync(native(name, 'json'), 'utf8')).tones).slice(nativeTones.seen);
    nativeTones.seen += wanted.length;
    assert.ok(wanted.length > 0, `${name}: the tour sounds a tone before each sound checkpoint`);
    const played = (await waitFor(page, 'window.__egacolorsTones.filter((tone) => tone.stop !== undefined)',
                                  (tones) => tones.length >= pageTones.seen + wanted.length)).slice(pageTones.seen);
    pageTones.seen += played.length;
    assert.deepEqual(played.map((tone) => tone.frequency), wanted.map((tone) => tone.frequency), `${name}: pitches`);
    for (const [i, tone] of played.entries()) {
      assert.equal(tone.type, 'square', `${name}: tone ${i} is a square wave`);
      assert.ok(Math.abs(tone.stop - tone.start - wanted[i].seconds) < 1e-6,
                `${name}: tone ${i} lasts ${tone.stop - tone.start} s, not ${wanted[i].seconds} s`);
      if (i > 0) assert.ok(tone.start >= played[i - 1].stop - 1e-9, `${name}: tone ${i} starts before the one before ends`);
    }
  }

  async function play(step) {
    const [command, name, option] = step.split(' ');
    if (command === 'snap') return expectPicture(name, option === 'any-background');
    if (command === 'paper') return expectPaper(name);
    if (command === 'sound') return expectSound(name);
    if (command === 'printer') return switchPrinter(name);
    return press(keyEventsOf(step));
  }

  before(async () => {
    runNative(folder);
    browser = await Browser.launch();
    page = await browser.newPage();
    page.on('Page.frameNavigated', ({ frame }) => { if (!frame.parentId) navigations.push(frame.url); });
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: kToneProbe });
    await page.open(pageUrl);
    await waitFor(page, `performance.getEntriesByName('egacolors-first-frame').length`, (n) => n > 0);
    await page.evaluate(kKeyProbe);
  });

  after(async () => {
    await browser?.close();
    if (failed) console.log(`# the pictures of the failed run are in ${folder}`);
    else rmSync(folder, { recursive: true, force: true });
  });

  it('shows its first picture without a click', async () => {
    const marks = await page.evaluate(`performance.getEntriesByName('egacolors-first-frame').length`);
    assert.equal(marks, 1);
    assert.deepEqual(await page.evaluate(`(() => {
      const screen = document.getElementById('screen');
      return [screen.width, screen.height];
    })()`), [kWidth, kHeight]);
  });

  it('matches the native program on every screen, on paper and in sound', async () => {
    for (const step of kTour) {
      try {
        await play(step);
      } catch (error) {
        error.message = `at "${step}": ${error.message}`;
        throw error;
      }
    }
  });

  it('keeps every key of the tour from the browser', async () => {
    const keys = await page.evaluate('window.__egacolorsKeys');
    assert.ok(keys.length > 50, `${keys.length} keys`);
    assert.deepEqual(keys.filter((key) => !key.prevented), []);
  });

  it('says that the program has ended, and starts it again', async () => {
    const ended = await waitFor(page, `document.getElementById('ended').hidden ? '' :
                                       document.getElementById('ended-message').textContent`, (text) => text !== '');
    assert.equal(ended, 'The program has ended.');
    // The last picture stays.
    await expectPicture('closing');
    const paper = await page.evaluate(`document.getElementById('paper').textContent`);
    await click('start-again');
    assert.equal(await page.evaluate(`document.getElementById('ended').hidden`), true);
    await expectPicture('title', true);
    await press(keyEventsOf('key Space'));
    await expectPicture('menu');
    assert.equal(await page.evaluate(`document.getElementById('paper').textContent`), paper, 'the paper is kept');
  });

  it('leaves the browser its own keys, and gives the program the rest', async () => {
    // In the menu, which answers every key it does not take with a beep.
    const table = [
      // key, whether the program takes it
      ['F5', true],          // the browser's reload
      ['Backspace', true],   // the browser's back
      ['Alt+Left', true],    // the browser's back
      ['Ctrl+F', true],      // the browser's find
      ['Shift+F1', true],
      ['Tab', true],
      ['x', true],
      ['Ctrl+L', false],     // the address bar
      ['F11', false],        // fullscreen
      ['Shift', false],      // a modifier alone
    ];
    const before = await page.evaluate('window.__egacolorsKeys.length');
    const beeps = await page.evaluate('window.__egacolorsTones.length');
    for (const [name] of table) {
      await press([name === 'Shift' ? { key: 'Shift', code: 'ShiftLeft', windowsVirtualKeyCode: 16, modifiers: 8 }
                                    : keyEvent(name)]);
    }
    const seen = (await page.evaluate('window.__egacolorsKeys')).slice(before);
    assert.deepEqual(seen.map((key) => key.prevented), table.map(([, takes]) => takes));
    const taken = table.filter(([, takes]) => takes).length;
    await waitFor(page, 'window.__egacolorsTones.length', (count) => count >= beeps + taken);
    // A moment more, for a beep that should not come.
    await sleep(300);
    const answered = (await page.evaluate('window.__egacolorsTones')).slice(beeps);
    assert.deepEqual(answered.map((tone) => tone.frequency), Array(taken).fill(50));
    await expectPicture('menu');
  });

  it('downloads the paper as egacolors-colors.txt', async () => {
    const downloads = path.join(folder, 'downloads');
    await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
    const done = new Promise((resolve) => {
      browser.on('Browser.downloadProgress', (progress) => {
        if (progress.state !== 'inProgress') resolve(progress.state);
      });
      setTimeout(() => resolve('not finished in time'), kStepTimeoutMs);
    });
    await click('download');
    assert.equal(await done, 'completed');
    assert.deepEqual(readdirSync(downloads), ['egacolors-colors.txt']);
    const printed = JSON.parse(readFileSync(native('nothing-more-printed', 'json'), 'utf8')).printer;
    assert.equal(readFileSync(path.join(downloads, 'egacolors-colors.txt'), 'latin1'), printed);
  });

  it('asks for nothing but its own file and logs no error', async () => {
    assert.deepEqual(navigations, [pageUrl]);
    assert.ok(page.requests.includes(pageUrl), "the page's own request is seen");
    const leaving = page.requests.filter((url) => url !== pageUrl && !isInsideThePage(url));
    assert.deepEqual(leaving, []);
    assert.deepEqual(page.problems, []);
  });
});
