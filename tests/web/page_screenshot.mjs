// The README's pictures of the web page, made in headless Chromium: on a
// desktop (a 1366x768 window; the keys go to the menu, the colour list and
// the printer, so that the paper beside the screen holds the list) and on
// a phone (390x844 at three device pixels to the CSS pixel, by touch: a
// tap on the screen brings the menu, above the on-screen keys).
//
//   node tests/web/page_screenshot.mjs [PAGE.html] [DESKTOP.png] [PHONE.png]
//        (defaults: build-web/egacolors.html, docs/page.png, docs/page-phone.png)
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { Browser } from './chromium.mjs';
import { Visitor, openPage, sleep } from './page_driver.mjs';

const pagePath = path.resolve(process.argv[2] ?? 'build-web/egacolors.html');
const desktopPicture = process.argv[3] ?? 'docs/page.png';
const phonePicture = process.argv[4] ?? 'docs/page-phone.png';
const url = pathToFileURL(pagePath).href;

async function screenshot(page, file, scale) {
  const { data } = await page.send('Page.captureScreenshot', { format: 'png' });
  writeFileSync(file, Buffer.from(data, 'base64'));
  const { cssVisualViewport } = await page.send('Page.getLayoutMetrics');
  console.log(`${file}: the page at ${cssVisualViewport.clientWidth}x${cssVisualViewport.clientHeight}, ` +
              `${scale} device pixel(s) to the CSS pixel`);
}

const browser = await Browser.launch();
try {
  const desktop = new Visitor(await openPage(browser, url, { width: 1366, height: 768 }), '');
  await desktop.waitForFirstPicture();
  for (const line of ['key Space', 'key F3', 'key Space']) {
    await desktop.keys(line);
    await sleep(300);
  }
  await screenshot(desktop.page, desktopPicture, 1);

  const phone = new Visitor(await openPage(browser, url, { width: 390, height: 844, scale: 3, mobile: true, touch: true }), '');
  await phone.waitForFirstPicture();
  await phone.tap('#screen-box');
  await sleep(500);
  await screenshot(phone.page, phonePicture, 3);
} finally {
  await browser.close();
}
