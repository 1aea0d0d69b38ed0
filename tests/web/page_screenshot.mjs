// The README's picture of the web page: headless Chromium opens the page
// in a 1024x768 window, the keys go to the menu, the colour list and the
// printer, and the whole page, paper included, is saved as a PNG.
//
//   node tests/web/page_screenshot.mjs [PAGE.html] [OUT.png]
//        (defaults: build-web/egacolors.html, docs/page.png)
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { Browser } from './chromium.mjs';

const pagePath = path.resolve(process.argv[2] ?? 'build-web/egacolors.html');
const output = process.argv[3] ?? 'docs/page.png';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const keys = {
  Space: { key: ' ', code: 'Space', text: ' ', windowsVirtualKeyCode: 32 },
  F3: { key: 'F3', code: 'F3', windowsVirtualKeyCode: 114 },
};

const browser = await Browser.launch();
try {
  const page = await browser.newPage();
  await page.send('Emulation.setDeviceMetricsOverride', { width: 1024, height: 768, deviceScaleFactor: 1, mobile: false });
  await page.open(pathToFileURL(pagePath).href);
  await sleep(500);
  // The menu, the colour list, and the list printed: back at the menu.
  for (const name of ['Space', 'F3', 'Space']) {
    await page.send('Input.dispatchKeyEvent', { type: keys[name].text ? 'keyDown' : 'rawKeyDown', ...keys[name] });
    await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...keys[name], text: undefined });
    await sleep(300);
  }
  const { cssContentSize } = await page.send('Page.getLayoutMetrics');
  const { data } = await page.send('Page.captureScreenshot', {
    format: 'png', captureBeyondViewport: true,
    clip: { x: 0, y: 0, width: cssContentSize.width, height: cssContentSize.height, scale: 1 },
  });
  writeFileSync(output, Buffer.from(data, 'base64'));
  console.log(`${output}: the page, ${cssContentSize.width}x${cssContentSize.height}`);
} finally {
  await browser.close();
}
