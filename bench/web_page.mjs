// What the web page costs, in headless Chromium (tests/web/chromium.mjs):
// its size, as a file and gzipped as a web server would send it; how soon
// after navigation it shows its first picture (the page marks it with
// performance.mark('egacolors-first-frame')), over several loads; and the
// CPU time its renderer process uses while the program waits in its menu,
// against a blank page's renderer over the same time.
//
//   node bench/web_page.mjs [PAGE.html] [SECONDS] [LOADS]
//        (defaults: build-web/egacolors.html, 20, 10)
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

import { Browser } from '../tests/web/chromium.mjs';

const pagePath = path.resolve(process.argv[2] ?? 'build-web/egacolors.html');
const seconds = Number(process.argv[3] ?? 20);
const loads = Number(process.argv[4] ?? 10);
const pageUrl = pathToFileURL(pagePath).href;
const settleMs = 2000;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function waitFor(page, expression) {
  for (let tries = 0; tries < 500; ++tries) {
    const value = await page.evaluate(expression);
    if (value) return value;
    await sleep(10);
  }
  throw new Error(`the page never showed ${expression}`);
}

const firstFrame = `performance.getEntriesByName('egacolors-first-frame')[0]?.startTime`;

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mean = values.reduce((sum, v) => sum + v, 0) / values.length;
  return `mean ${mean.toFixed(1)} ms, median ${sorted[sorted.length >> 1].toFixed(1)} ms, ` +
         `${sorted[0].toFixed(1)}–${sorted[sorted.length - 1].toFixed(1)} ms`;
}

const file = readFileSync(pagePath);
console.log(`web page: ${(file.length / 1024).toFixed(0)} KiB (${file.length} bytes), ` +
            `gzipped ${(gzipSync(file, { level: 9 }).length / 1024).toFixed(0)} KiB`);

const browser = await Browser.launch();
try {
  // A fresh tab for each load, so that none reuses the one before.
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const page = await browser.newPage();
    await page.open(pageUrl);
    times.push(await waitFor(page, firstFrame));
    await page.send('Page.close');
  }
  console.log(`web page: first picture after navigation over ${loads} loads: ${summary(times)}`);

} finally {
  await browser.close();
}

// The CPU seconds of each of the browser's processes, by type and id.
async function cpuSeconds(browser) {
  const { processInfo } = await browser.send('SystemInfo.getProcessInfo');
  return new Map(processInfo.map((p) => [`${p.type} ${p.id}`, p.cpuTime]));
}

// A browser of its own with one tab, which shows `url` and, given keys,
// receives them; then its CPU time over the measured interval. (The
// DevTools' performance metrics would cost more than the page itself.)
async function idleCost(url, keys, settled) {
  const idle = await Browser.launch();
  try {
    const page = await idle.newPage();
    await page.open(url);
    if (keys.length > 0) await waitFor(page, firstFrame);
    for (const key of keys) {
      await page.send('Input.dispatchKeyEvent', { type: 'keyDown', ...key });
      await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key, text: undefined });
    }
    await sleep(settleMs);
    if (settled && !(await page.evaluate(settled))) throw new Error(`${url} did not settle: ${settled}`);
    const cpuBefore = await cpuSeconds(idle);
    await sleep(seconds * 1000);
    const cpuAfter = await cpuSeconds(idle);
    const used = [...cpuAfter].map(([process, cpu]) => [process, cpu - (cpuBefore.get(process) ?? 0)]);
    // The tab's renderer is the one that worked; the others are spares.
    const renderer = Math.max(...used.filter(([process]) => process.startsWith('renderer')).map(([, cpu]) => cpu));
    const percent = (value) => `${(100 * value / seconds).toFixed(2)}%`;
    return { renderer: percent(renderer), all: percent(used.reduce((sum, [, cpu]) => sum + cpu, 0)) };
  } finally {
    await idle.close();
  }
}

const space = { key: ' ', code: 'Space', text: ' ', windowsVirtualKeyCode: 32 };
// The menu's screen is gold (colour 38) around its frame.
const inTheMenu = `String(document.getElementById('screen').getContext('2d').getImageData(4, 4, 1, 1).data) ===
                   '255,170,0,255'`;
const menu = await idleCost(pageUrl, [space], inTheMenu);
const blank = await idleCost('about:blank', [], null);
console.log(`web page idle in its menu over ${seconds} s: its renderer process ${menu.renderer} of one core, ` +
            `the whole browser ${menu.all}; a blank page: its renderer ${blank.renderer}, the browser ${blank.all}`);
