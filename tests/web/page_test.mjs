// The page in a real browser: headless Chromium opens build-web/egacolors.html
// from file:// with every network lookup refused, and a visitor's keys
// (real key events, so that the page's key mapping is tested) take it
// through every screen. After each step the canvas must show, pixel for
// pixel, the snapshot the native headless program takes after the same
// keys; the paper must hold what the native program printed, and the
// speaker must play the tones it asked for. The printer switch takes the
// printer off line for the recovery, the end offers a new start, the keys
// split between the program and the browser as one table says, Tab takes
// the focus to the page's controls, the paper grows by each job and can be
// copied, cleared and downloaded, and the page asks for nothing but its
// own file and logs no error.
//
//   node tests/web/page_test.mjs [PAGE.html] [NATIVE egacolors]
//
// On a mismatch the page's picture is written beside the native one as
// NAME-ACTUAL.png in the run's folder, which is then kept and named.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { Browser, isInsideThePage } from './chromium.mjs';
import {
  Visitor, keyEvent, keyEventsOf, kHeight, kStepTimeoutMs, kTicksPerSecond, kWidth, openPage, pageUrl, runNative,
  sleep, waitFor,
} from './page_driver.mjs';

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

// The native program's script for the tour: its snapshots and dumps.
function nativeTourScript(folder) {
  const lines = [];
  for (const step of kTour) {
    const [command, name] = step.split(' ');
    if (command === 'snap' && name !== 'closing') lines.push(`snap ${path.join(folder, name)}.png`);
    else if (command === 'paper' || command === 'sound') lines.push(`dump ${path.join(folder, name)}.json`);
    else if (command !== 'snap') lines.push(step);
  }
  return lines;
}

// The printed bytes (a dump holds each as one character) as the paper shows them.
const asPaper = (bytes) => bytes.replace(/\r\n?/g, '\n');

// The native program's tones, without rests, with their lengths in seconds.
const audibleTones = (dumped) =>
  dumped.filter(([frequency]) => frequency > 0).map(([frequency, ticks]) => ({ frequency, seconds: ticks / kTicksPerSecond }));

// Installed once the page runs, after its own key handler: whether each key
// reached the browser. While __egacolorsHoldBrowser is set it also keeps
// what the page left to the browser from the browser (a reload would end
// the test).
const kKeyProbe = `window.__egacolorsKeys = [];
  window.addEventListener('keydown', (event) => {
    window.__egacolorsKeys.push({ key: event.key, prevented: event.defaultPrevented });
    if (window.__egacolorsHoldBrowser) event.preventDefault();
  });`;

// Which keys the program takes in its menu (each answered there with a
// beep) and which the browser keeps.
const kKeyTable = [
  // key, whether the program takes it
  ['x', true],
  ['Backspace', true],       // the browser's back, once
  ['Shift+F1', true],
  ['F4', true],
  ['F8', true],
  ['Shift+F11', true],
  ['Ctrl+A', true],
  ['Ctrl+C', true],          // with nothing selected
  ['Ctrl+G', true],
  ['Alt+X', true],
  ['Tab', false],            // focus to the page's controls (and Shift+Tab back)
  ['Shift+Tab', false],
  ['Ctrl+F', false],         // find
  ['Ctrl+P', false],         // print
  ['Ctrl+S', false],         // save
  ['Ctrl+R', false],         // reload
  ['F5', false],             // reload
  ['F12', false],            // the developer tools
  ['Ctrl+Shift+I', false],
  ['Ctrl+Shift+J', false],
  ['Ctrl+Shift+C', false],
  ['F6', false],             // the address bar
  ['F7', false],             // caret browsing
  ['F10', false],            // the menu
  ['Alt+Left', false],       // back
  ['Alt+Right', false],      // forward
  ['Alt+D', false],          // the address bar
  ['Alt+F', false],          // the menu
  ['Alt+Home', false],       // the home page
  ['Ctrl+D', false],         // bookmark
  ['Ctrl+H', false],         // history
  ['Ctrl+J', false],         // downloads
  ['Ctrl+U', false],         // the source
  ['Ctrl+0', false],         // zoom
  ['Ctrl+=', false],
  ['Ctrl+-', false],
  ['F11', false],            // fullscreen
  ['Ctrl+L', false],
  ['Shift', false],          // a modifier alone
];

describe('the page in headless Chromium', () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'egacolors-page-test-'));
  let browser;
  let page;
  let visitor;
  let failed = false;
  const navigations = [];
  const pageTones = { seen: 0 };
  const nativeTones = { seen: 0 };

  const native = (name, extension) => path.join(folder, `${name}.${extension}`);
  const paperText = () => visitor.evaluate(`document.getElementById('paper').textContent`);

  async function switchPrinter(state) {
    await visitor.evaluate(`(() => {
      const printer = document.getElementById('printer');
      printer.value = '${state}';
      printer.dispatchEvent(new Event('change'));
    })()`);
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

  // After the first print, the paper's first block is marked, so that the
  // later prints can be seen to leave it as it was.
  async function markFirstJob() {
    await visitor.evaluate(`window.__egacolorsFirstJob = document.getElementById('paper').firstElementChild;
                            window.__egacolorsFirstJobText = window.__egacolorsFirstJob.textContent;`);
  }

  async function play(step) {
    const [command, name, option] = step.split(' ');
    if (command === 'snap') return visitor.expectPicture(name, option === 'any-background');
    if (command === 'paper') {
      await expectPaper(name);
      if (name === 'printed-once') await markFirstJob();
      return;
    }
    if (command === 'sound') return expectSound(name);
    if (command === 'printer') return switchPrinter(name);
    return visitor.press(keyEventsOf(step));
  }

  before(async () => {
    runNative(folder, nativeTourScript(folder), ['--snap-on-exit', native('closing', 'png')]);
    browser = await Browser.launch();
    page = await openPage(browser, pageUrl, null, async (opening) => {
      opening.on('Page.frameNavigated', ({ frame }) => { if (!frame.parentId) navigations.push(frame.url); });
    });
    visitor = new Visitor(page, folder);
    await visitor.waitForFirstPicture();
    await visitor.evaluate(kKeyProbe);
  });

  after(async () => {
    await browser?.close();
    if (failed || visitor?.failedPictures) console.log(`# the pictures of the failed run are in ${folder}`);
    else rmSync(folder, { recursive: true, force: true });
  });

  it('shows its first picture without a click, with the screen focused', async () => {
    assert.deepEqual(await visitor.evaluate(`(() => {
      const screen = document.getElementById('screen');
      return [screen.width, screen.height];
    })()`), [kWidth, kHeight]);
    assert.equal(await visitor.focused(), 'screen-box');
  });

  it('matches the native program on every screen, on paper and in sound', async () => {
    for (const step of kTour) {
      try {
        await play(step);
      } catch (error) {
        failed = true;
        error.message = `at "${step}": ${error.message}`;
        throw error;
      }
    }
  });

  it('keeps every key of the tour from the browser', async () => {
    const keys = await visitor.evaluate('window.__egacolorsKeys');
    assert.ok(keys.length > 50, `${keys.length} keys`);
    assert.deepEqual(keys.filter((key) => !key.prevented), []);
  });

  it('adds each print job to the paper, leaving what was printed before as it was', async () => {
    const paper = await visitor.evaluate(`(() => {
      const paper = document.getElementById('paper');
      const first = window.__egacolorsFirstJob;
      const newest = paper.lastElementChild;
      return { blocks: paper.children.length, firstKept: paper.firstElementChild === first,
               firstText: first.textContent === window.__egacolorsFirstJobText,
               scrolledTo: paper.scrollTop, newestTop: newest.offsetTop - parseFloat(getComputedStyle(paper).paddingTop),
               scrollable: paper.scrollHeight > paper.clientHeight };
    })()`);
    assert.equal(paper.blocks, 2, 'one block for each of the two jobs');
    assert.ok(paper.firstKept && paper.firstText, 'the first job is the same block, with the same text');
    assert.ok(paper.scrollable, 'the paper holds more than it shows');
    assert.ok(Math.abs(paper.scrolledTo - paper.newestTop) <= 1,
              `the paper shows the newest job's first line (scrolled to ${paper.scrolledTo}, not ${paper.newestTop})`);
    assert.equal(await visitor.evaluate(`document.getElementById('print-notice').textContent`),
                 '1 page, 35 lines printed — see the paper');
  });

  it('says that the program has ended, and starts it again', async () => {
    const ended = await waitFor(page, `document.getElementById('ended').hidden ? '' :
                                       document.getElementById('ended-message').textContent`, (text) => text !== '');
    assert.equal(ended, 'The program has ended.');
    // The last picture stays.
    await visitor.expectPicture('closing');
    const paper = await paperText();
    await visitor.click('#start-again');
    assert.equal(await visitor.evaluate(`document.getElementById('ended').hidden`), true);
    assert.equal(await visitor.focused(), 'screen-box');
    await visitor.expectPicture('title', true);
    await visitor.keys('key Space');
    await visitor.expectPicture('menu');
    assert.equal(await paperText(), paper, 'the paper is kept');
  });

  it('gives the program its keys and leaves the browser its own, as one table says', async () => {
    // In the menu, which answers every key it does not take with a beep.
    const before = await visitor.evaluate('window.__egacolorsKeys.length');
    const beeps = await visitor.evaluate('window.__egacolorsTones.length');
    await visitor.evaluate('window.__egacolorsHoldBrowser = true');
    for (const [name] of kKeyTable) await visitor.press([keyEvent(name)]);
    await visitor.evaluate('window.__egacolorsHoldBrowser = false');
    const seen = (await visitor.evaluate('window.__egacolorsKeys')).slice(before);
    assert.deepEqual(seen.map((key) => [key.key, key.prevented]), kKeyTable.map(([name, takes]) => [keyEvent(name).key, takes]));
    const taken = kKeyTable.filter(([, takes]) => takes).length;
    await waitFor(page, 'window.__egacolorsTones.length', (count) => count >= beeps + taken);
    // A moment more, for a beep that should not come.
    await sleep(300);
    const answered = (await visitor.evaluate('window.__egacolorsTones')).slice(beeps);
    assert.deepEqual(answered.map((tone) => tone.frequency), Array(taken).fill(50));
    await visitor.expectPicture('menu');
  });

  it('lets Tab take the focus to the printer switch and Download, and gives a key back to the screen', async () => {
    await visitor.click('#screen-box');
    await visitor.keys('key Tab');
    assert.equal(await visitor.focused(), 'printer');
    const order = [];
    for (let i = 0; i < 8 && order.at(-1) !== 'download'; ++i) {
      await visitor.keys('key Tab');
      order.push(await visitor.focused());
    }
    assert.equal(order.at(-1), 'download', `Tab went through ${order.join(', ')}`);
    // Enter works the focused button itself.
    await visitor.press([keyEvent('Shift+Tab')]);
    for (let i = 0; i < 12 && (await visitor.focused()) !== 'screen-box'; ++i) await visitor.press([keyEvent('Shift+Tab')]);
    assert.equal(await visitor.focused(), 'screen-box', 'Shift+Tab goes back to the screen');
    assert.equal(await visitor.evaluate(`getComputedStyle(document.getElementById('screen')).outlineStyle`), 'solid',
                 'the screen shows that it has the focus');
    // A key of the program's on a focused control goes to the program.
    await visitor.keys('key Tab');
    assert.equal(await visitor.focused(), 'printer');
    await visitor.keys('key F3');
    await visitor.expectPicture('color-list');
    assert.equal(await visitor.focused(), 'screen-box');
    await visitor.keys('key Esc');
    await visitor.expectPicture('menu');
  });

  it('copies selected paper text with Ctrl+C', async () => {
    const selected = await visitor.evaluate(`(() => {
      window.__egacolorsCopied = null;
      document.addEventListener('copy', () => { window.__egacolorsCopied = String(document.getSelection()); });
      const line = document.getElementById('paper').firstElementChild.firstChild;
      const range = document.createRange();
      range.setStart(line, 0);
      range.setEnd(line, line.data.indexOf('\\n', 1));
      document.getSelection().removeAllRanges();
      document.getSelection().addRange(range);
      return String(document.getSelection());
    })()`);
    assert.match(selected, /EGA Colors/);
    const before = await visitor.evaluate('window.__egacolorsKeys.length');
    await visitor.press([{ ...keyEvent('Ctrl+C'), commands: ['copy'] }]);
    const copied = await waitFor(page, 'window.__egacolorsCopied', (text) => text !== null);
    assert.equal(copied, selected);
    assert.deepEqual((await visitor.evaluate('window.__egacolorsKeys')).slice(before), [{ key: 'c', prevented: false }]);
    await visitor.evaluate('document.getSelection().removeAllRanges()');
  });

  it('downloads the paper as egacolors-colors.txt, and clears it', async () => {
    const downloads = path.join(folder, 'downloads');
    await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
    const done = new Promise((resolve) => {
      browser.on('Browser.downloadProgress', (progress) => {
        if (progress.state !== 'inProgress') resolve(progress.state);
      });
      setTimeout(() => resolve('not finished in time'), kStepTimeoutMs);
    });
    await visitor.click('#download');
    assert.equal(await done, 'completed');
    assert.deepEqual(readdirSync(downloads), ['egacolors-colors.txt']);
    const printed = JSON.parse(readFileSync(native('nothing-more-printed', 'json'), 'utf8')).printer;
    assert.equal(readFileSync(path.join(downloads, 'egacolors-colors.txt'), 'latin1'), printed);

    await visitor.click('#clear');
    assert.deepEqual(await visitor.evaluate(`['paper', 'print-notice'].map((id) => document.getElementById(id).textContent)
                                               .concat(['download', 'print', 'clear'].map((id) => document.getElementById(id).disabled))`),
                     ['', '', true, true, true]);
    // Printing again starts a fresh paper, which is what Download saves.
    await visitor.keys('key F3', 'key Space');
    const once = asPaper(JSON.parse(readFileSync(native('printed-once', 'json'), 'utf8')).printer);
    assert.equal(await waitFor(page, `document.getElementById('paper').textContent`, (text) => text === once), once);
    assert.equal(await visitor.evaluate(`document.getElementById('paper').scrollTop`), 0, 'the paper opens at its first line');
  });

  it('shows a line end that two prints split between them as one', async () => {
    // As the host hands the paper what the printer took when a job stops
    // between a carriage return and its line feed.
    await visitor.click('#clear');
    await visitor.evaluate(`EgaPage.print('one\\r'); EgaPage.print('\\ntwo\\r\\n'); EgaPage.print('thr'); EgaPage.print('ee\\r\\n')`);
    assert.equal(await paperText(), 'one\ntwo\nthree\n');
    assert.deepEqual(await visitor.evaluate(`[...document.getElementById('paper').children].map((block) => block.textContent)`),
                     ['one\n', 'two\n', 'three\n'], 'a line left open goes on in its block');
  });

  it('asks for nothing but its own file and logs no error', async () => {
    assert.deepEqual(navigations, [pageUrl]);
    assert.ok(page.requests.includes(pageUrl), "the page's own request is seen");
    const leaving = page.requests.filter((url) => url !== pageUrl && !isInsideThePage(url));
    assert.deepEqual(leaving, []);
    assert.deepEqual(page.problems, []);
  });
});
