// Build-time tool: the program's first picture, as the page's own program
// makes it. The script and WebAssembly that emscripten made for the page
// run here in a stand-in for the page with nothing but what the program
// asks of it before its first picture (a canvas for #screen, the page's
// settings at their defaults), until the page's script (page.js,
// showFrame) puts that first picture on #screen; that picture is what the
// page shows before the program has started (hosts/web/page_preview.js).
//
//   firstPicture(PARTS.js, PARTS.wasm) -> {x, y, width, height, rgba}
//   storedPicture(picture) -> {colors, runs}
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

// Where the page says that the program cannot go on.
const kStopNotes = ['cannot-start', 'ended-message'];

// An element of the stand-in page: every method does nothing, every
// property can be set; #screen's 2D context keeps the first picture put on it.
function standInElement(id, pictures, stopped) {
  const context = {
    putImageData: (image, x, y) => {
      if (id !== 'screen') return;
      pictures.push({x, y, width: image.width, height: image.height, rgba: Buffer.from(image.data)});
    },
  };
  const fields = {classList: {add() {}, remove() {}, toggle() {}}, style: {}, dataset: {}, getContext: () => context};
  return new Proxy(fields, {
    get: (target, name) => (name in target ? target[name] : () => {}),
    set: (target, name, value) => {
      target[name] = value;
      if (name === 'textContent' && kStopNotes.includes(id)) stopped(value);
      return true;
    },
  });
}

// Resolves with the program's first picture; fails if the program stops, or
// if it shows none within `timeoutMs`.
export function firstPicture(partsJs, partsWasm, timeoutMs = 20000) {
  return new Promise((resolve, reject) => {
    const pictures = [];
    const elements = new Map();
    const stopped = (note) => finish(new Error(`no first picture: the page says "${note}"`));
    const element = (id) => elements.get(id) ?? elements.set(id, standInElement(id, pictures, stopped)).get(id);
    const noMatch = () => ({matches: false, addEventListener() {}});
    const timers = new Set();
    let finished = false;
    // What the program throws past the page's script fails the picture, in one line.
    const thrown = (error) =>
      finish(new Error(`the program stopped before its first picture: ${error?.message ?? error}`));
    process.on('uncaughtException', thrown);
    process.on('unhandledRejection', thrown);
    const watch = setInterval(() => { if (pictures.length > 0) finish(null, pictures[0]); }, 1);
    const deadline =
        setTimeout(() => finish(new Error(`the program showed no picture within ${timeoutMs} ms`)), timeoutMs);
    const finish = (error, picture) => {
      if (finished) return;
      finished = true;
      process.off('uncaughtException', thrown);
      process.off('unhandledRejection', thrown);
      clearInterval(watch);
      clearTimeout(deadline);
      for (const timer of timers) clearTimeout(timer);
      if (error) reject(error);
      else resolve(picture);
    };
    const page = {
      console: {log() {}, warn() {}, error() {}},
      document: {getElementById: element, hasFocus: () => true, fullscreenEnabled: false, addEventListener() {}},
      matchMedia: noMatch,
      addEventListener() {},
      performance: {now: () => performance.now(), mark() {}, getEntriesByName: () => []},
      // The program's timers run until its first picture; after it none
      // does, and the program sleeps in its first wait until it is dropped.
      setTimeout: (callback, ms) => {
        if (pictures.length > 0) return 0;
        const timer = setTimeout(() => { timers.delete(timer); callback(); }, ms);
        timers.add(timer);
        return timer;
      },
      clearTimeout: (timer) => { clearTimeout(timer); timers.delete(timer); },
      requestAnimationFrame() {},
      ImageData: class { constructor(data, width, height) { Object.assign(this, {data, width, height}); } },
      WebAssembly, DecompressionStream, Uint8Array, Uint8ClampedArray, TextDecoder, Promise, Math, JSON,
      EgaProgram: WebAssembly.compile(readFileSync(partsWasm)),
    };
    page.window = page;
    page.top = page;
    page.self = page;
    try {
      vm.runInContext(readFileSync(partsJs, 'utf8'), vm.createContext(page), {filename: partsJs});
    } catch (error) {
      finish(error);
    }
  });
}

// The picture as hosts/web/page_preview.js reads it: {colors, runs}, the
// two attributes of its script (see there). Each run is the longer of the
// two that start at its pixel: the pixels the same as those above them, or
// the pixels of its pixel's colour.
export function storedPicture({width, height, rgba}) {
  const count = width * height;
  const colorAt = (pixel) => rgba.readUInt32BE(4 * pixel);
  const colors = [];
  for (let pixel = 0; pixel < count; ++pixel) {
    if (!colors.includes(colorAt(pixel))) colors.push(colorAt(pixel));
  }
  const kinds = colors.length + 1;
  const digits = [];
  const putNumber = (number) => {
    const base32 = [];
    do {
      base32.unshift(number % 32);
      number = Math.floor(number / 32);
    } while (number > 0);
    base32.forEach((digit, i) => digits.push(48 + digit + (i < base32.length - 1 ? 32 : 0)));
  };
  for (let start = 0; start < count;) {
    let copied = 0;
    while (start >= width && start + copied < count && colorAt(start + copied) === colorAt(start + copied - width)) {
      ++copied;
    }
    let filled = 1;
    while (start + filled < count && colorAt(start + filled) === colorAt(start)) ++filled;
    if (copied >= filled) {
      putNumber((copied - 1) * kinds);
      start += copied;
    } else {
      putNumber((filled - 1) * kinds + 1 + colors.indexOf(colorAt(start)));
      start += filled;
    }
  }
  return {colors: colors.map((color) => color.toString(16).padStart(8, '0')).join(','),
          runs: String.fromCharCode(...digits)};
}
