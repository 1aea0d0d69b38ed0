// What the web page costs, in headless Chromium (tests/web/chromium.mjs),
// each figure beside its target:
//   - its size, as a file and gzipped as a web server would send it;
//   - how soon after navigation it shows its first picture (the page marks
//     it with performance.mark('egacolors-first-frame')), over several loads,
//     with the moments before it (its WebAssembly compiled, the program
//     started) and after it (the frame that paints it done);
//   - the CPU time its renderer process uses while the program waits in its
//     menu, and while the title screen steps its colours in a 1920x1080
//     window at two device pixels to the CSS pixel, against a blank page's
//     renderer over the same time;
//   - how long the paper takes to add a print job (laid out) at the first
//     job and at the 300th.
//
//   node bench/web_page.mjs [PAGE.html] [SECONDS] [LOADS]
//        (defaults: build-web/egacolors.html, 20, 10)
import { appendFileSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

import { Browser } from '../tests/web/chromium.mjs';

const pagePath = path.resolve(process.argv[2] ?? 'build-web/egacolors.html');
const seconds = Number(process.argv[3] ?? 20);
const loads = Number(process.argv[4] ?? 10);
const pageUrl = pathToFileURL(pagePath).href;
const settleMs = 2000;

// The targets.
const kMaxBytes = 200 * 1000;
const kMaxFirstPictureMs = 60;
const kMaxMenuPercent = 1;
const kMaxTitlePercent = 3;
const kPrintJobs = 300;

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
// The page's marks of its start, by name, once the first picture's frame has
// been painted, and the moment the browser itself reports its first paint of
// anything but the background (first-contentful-paint): when the visitor
// first sees the page, with the picture already on its canvas.
const kStartMarks = ['program-compiled', 'program-started', 'first-frame', 'first-frame-painted', 'contentful-paint'];
const startMarks = `(() => {
  const at = (name) => name === 'contentful-paint'
      ? performance.getEntriesByName('first-contentful-paint')[0]?.startTime
      : performance.getEntriesByName('egacolors-' + name)[0]?.startTime;
  const marks = Object.fromEntries(${JSON.stringify(kStartMarks)}.map((name) => [name, at(name)]));
  return Object.values(marks).includes(undefined) ? null : marks;
})()`;

function summary(values, unit = 'ms') {
  const sorted = [...values].sort((a, b) => a - b);
  const mean = values.reduce((sum, v) => sum + v, 0) / values.length;
  return `mean ${mean.toFixed(1)} ${unit}, median ${sorted[sorted.length >> 1].toFixed(1)} ${unit}, ` +
         `${sorted[0].toFixed(1)}–${sorted[sorted.length - 1].toFixed(1)} ${unit}`;
}

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

// The figures that bench/web_page.sh weighs against their targets, one
// "name value" a line, to the file WEB_FIGURES names (if any).
const figure = (name, value) => {
  if (process.env.WEB_FIGURES) appendFileSync(process.env.WEB_FIGURES, `${name} ${value}\n`);
};

const file = readFileSync(pagePath);
console.log(`web page: ${(file.length / 1000).toFixed(0)} KB (${file.length} bytes; target at most ` +
            `${kMaxBytes / 1000} KB), gzipped ${(gzipSync(file, { level: 9 }).length / 1000).toFixed(0)} KB`);
figure('size_kb', (file.length / 1000).toFixed(1));
figure('max_kb', kMaxBytes / 1000);
figure('max_first_picture_ms', kMaxFirstPictureMs);
figure('max_menu_percent', kMaxMenuPercent);
figure('max_title_percent', kMaxTitlePercent);

const space = { key: ' ', code: 'Space', text: ' ', windowsVirtualKeyCode: 32 };
const f3 = { key: 'F3', code: 'F3', windowsVirtualKeyCode: 114 };

async function press(page, keys) {
  for (const key of keys) {
    await page.send('Input.dispatchKeyEvent', { type: key.text ? 'keyDown' : 'rawKeyDown', ...key });
    await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key, text: undefined });
  }
}

// Times each print job the paper takes: the program prints the colour list
// once, and the same text is then handed to the paper as the host hands it,
// each time as a new job, until there are `jobs`. A job's time includes
// laying the paper out.
const kTimePrints = `async (jobs) => {
  const times = [];
  let printed = null;
  const print = EgaPage.print;
  const paper = document.getElementById('paper');
  EgaPage.print = (text) => {
    printed = printed ?? text;
    const start = performance.now();
    print(text);
    void paper.scrollHeight;
    times.push(performance.now() - start);
  };
  while (printed === null) await new Promise((resolve) => setTimeout(resolve, 10));
  while (times.length < jobs) {
    // What the visitor does between two prints (here, the printer switch
    // moved) makes the next text a new job.
    document.getElementById('printer').dispatchEvent(new Event('change'));
    EgaPage.print(printed);
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  }
  EgaPage.print = print;
  return times;
}`;

const browser = await Browser.launch();
try {
  // A fresh tab for each load, so that none reuses the one before.
  const marks = [];
  for (let i = 0; i < loads; ++i) {
    const page = await browser.newPage();
    await page.open(pageUrl);
    marks.push(await waitFor(page, startMarks));
    await page.send('Page.close');
  }
  const times = marks.map((m) => m['first-frame']);
  console.log(`web page: first picture after navigation over ${loads} loads: ${summary(times)} ` +
              `(target: at most ${kMaxFirstPictureMs} ms)`);
  figure('first_picture_ms', median(times).toFixed(1));
  console.log(`web page: its start, medians after navigation: ` +
              kStartMarks.map((name) => `${name} ${median(marks.map((m) => m[name])).toFixed(1)} ms`).join(', '));

  const page = await browser.newPage();
  await page.open(pageUrl);
  await waitFor(page, firstFrame);
  const timing = page.evaluate(`(${kTimePrints})(${kPrintJobs})`);
  await press(page, [space, f3, space]);
  const jobs = await timing;
  const last = jobs.slice(-10);
  console.log(`web page: adding a print job to the paper: the first ${jobs[0].toFixed(1)} ms, ` +
              `the ${kPrintJobs}th ${median(last).toFixed(1)} ms (the median of the last 10)`);
} finally {
  await browser.close();
}

// The CPU seconds of each of the browser's processes, by type and id.
async function cpuSeconds(browser) {
  const { processInfo } = await browser.send('SystemInfo.getProcessInfo');
  return new Map(processInfo.map((p) => [`${p.type} ${p.id}`, p.cpuTime]));
}

// A browser of its own with one tab, which shows `url` in `viewport` and,
// given keys, receives them; then its CPU time over the measured interval.
// (The DevTools' performance metrics would cost more than the page itself.)
async function idleCost(url, keys, settled, viewport = null) {
  const idle = await Browser.launch();
  try {
    const page = await idle.newPage();
    if (viewport) await page.send('Emulation.setDeviceMetricsOverride', { mobile: false, ...viewport });
    await page.open(url);
    if (url === pageUrl) await waitFor(page, firstFrame);
    await press(page, keys);
    await sleep(settleMs);
    if (settled && !(await page.evaluate(settled))) throw new Error(`${url} did not settle: ${settled}`);
    const cpuBefore = await cpuSeconds(idle);
    await sleep(seconds * 1000);
    const cpuAfter = await cpuSeconds(idle);
    const used = [...cpuAfter].map(([process, cpu]) => [process, cpu - (cpuBefore.get(process) ?? 0)]);
    // The tab's renderer is the one that worked; the others are spares.
    const renderer = Math.max(...used.filter(([process]) => process.startsWith('renderer')).map(([, cpu]) => cpu));
    return { renderer: 100 * renderer / seconds, all: 100 * used.reduce((sum, [, cpu]) => sum + cpu, 0) / seconds };
  } finally {
    await idle.close();
  }
}

const percent = (value) => `${value.toFixed(2)}%`;
// A pixel inside the screen's frame: gold (colour 38) in the menu; on the
// title, the background inside its white border.
const pixel = (x, y) => `String(document.getElementById('screen').getContext('2d').getImageData(${x}, ${y}, 1, 1).data)`;
const inTheMenu = `${pixel(4, 4)} === '255,170,0,255'`;
const onTheTitle = `${pixel(2, 2)} === '255,255,255,255'`;

const menu = await idleCost(pageUrl, [space], inTheMenu);
const title = await idleCost(pageUrl, [], onTheTitle, { width: 1920, height: 1080, deviceScaleFactor: 2 });
const blank = await idleCost('about:blank', [], null);
console.log(`web page idle in its menu over ${seconds} s: its renderer process ${percent(menu.renderer)} of one core ` +
            `(target: at most ${kMaxMenuPercent}%), the whole browser ${percent(menu.all)}`);
console.log(`web page on its title screen, 1920x1080 at 2 device pixels a CSS pixel, over ${seconds} s: its renderer ` +
            `${percent(title.renderer)} (target: at most ${kMaxTitlePercent}%), the whole browser ${percent(title.all)}`);
console.log(`a blank page over ${seconds} s: its renderer ${percent(blank.renderer)}, the browser ${percent(blank.all)}`);
figure('menu_percent', menu.renderer.toFixed(2));
figure('title_percent', title.renderer.toFixed(2));
figure('blank_percent', blank.renderer.toFixed(2));
