// The colours the page offers to take away, in headless Chromium: each
// format of the desktop program's --colors, of all 64 colours and of the 16
// of the default palette, downloaded from the page as a visitor would and
// compared byte for byte with what `egacolors --colors FORMAT` writes.
//
//   node tests/web/page_colors_test.mjs [PAGE.html] [NATIVE egacolors]
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { Browser } from './chromium.mjs';
import { Visitor, kStepTimeoutMs, nativeOutput, openPage, pageUrl } from './page_driver.mjs';

const kFormats = [
  // --colors FORMAT, the file the page saves
  ['gpl', 'egacolors.gpl'],
  ['pal', 'egacolors.pal'],
  ['hex', 'egacolors.hex'],
  ['css', 'egacolors.css'],
  ['json', 'egacolors.json'],
  ['table', 'egacolors.txt'],
];

describe('the colours to take away', () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'egacolors-page-colors-'));
  let browser;
  let visitor;
  const finished = new Map();  // download guid -> its state
  const started = new Map();   // download guid -> its file name

  before(async () => {
    browser = await Browser.launch();
    await browser.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: folder, eventsEnabled: true });
    browser.on('Browser.downloadWillBegin', ({ guid, suggestedFilename }) => started.set(guid, suggestedFilename));
    browser.on('Browser.downloadProgress', ({ guid, state }) => { if (state !== 'inProgress') finished.set(guid, state); });
  });

  after(async () => {
    await browser?.close();
    rmSync(folder, { recursive: true, force: true });
  });

  // Clicks the format's button and returns the file's name and bytes.
  async function download(format) {
    const guids = new Set(started.keys());
    await visitor.click(`[data-format="${format}"]`);
    const deadline = Date.now() + kStepTimeoutMs;
    for (;;) {
      const guid = [...started.keys()].find((id) => !guids.has(id));
      if (guid && finished.has(guid)) {
        assert.equal(finished.get(guid), 'completed', format);
        return { name: started.get(guid), bytes: readFileSync(path.join(folder, guid)) };
      }
      if (Date.now() > deadline) throw new Error(`${format}: no download`);
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }

  for (const [set, checked, extra] of [['all 64 colours', false, []], ['the default palette', true, ['--default-palette']]]) {
    it(`saves ${set} in every format exactly as --colors writes them`, async () => {
      // A tab of its own, since a browser holds back a tab's many downloads.
      visitor = new Visitor(await openPage(browser, pageUrl), folder);
      await visitor.waitForFirstPicture();
      await visitor.evaluate(`document.getElementById('default-palette').checked = ${checked}`);
      for (const [format, file] of kFormats) {
        const { name, bytes } = await download(format);
        assert.equal(name, checked ? file.replace('egacolors', 'egacolors-default-palette') : file);
        const native = nativeOutput(['--colors', format, ...extra]);
        assert.ok(native.length > 100, `${format}: the native program wrote its colours`);
        assert.ok(bytes.equals(native), `${format} (${set}): the page's ${bytes.length} bytes are not the native ${native.length}`);
      }
    });
  }
});
