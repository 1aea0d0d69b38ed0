// Build-time tool: joins what emscripten made into the one offline page.
//
//   node hosts/web/pack_page.mjs PARTS.html PARTS.js PARTS.wasm UNPACK.js ICON.svg TERSER.js OUT.html
//
// Emscripten writes a page that loads its script and its WebAssembly from
// files beside it. Here the script goes into the page, the WebAssembly goes
// in gzipped and then base64-encoded at @PROGRAM@ in the page's head (about
// a third of the size of emscripten's own single file, which holds the
// WebAssembly as plain base64), as an attribute of the script that unpacks
// and compiles it while the rest of the page is read (UNPACK.js,
// hosts/web/page_unpack.js; page.js's Module.instantiateWasm takes the
// result): the browser reads a long attribute in about half the time it
// takes over the same text as a script's or a comment's. The program's
// icon becomes the page's favicon.
// The scripts' local names are shortened first, with emscripten's copy of
// terser (TERSER.js) on a syntax tree from acorn (Debian's node-acorn, found
// through NODE_PATH as emscripten's optimiser finds it); names at the top
// level stay, since the page and its tests reach EgaPage and Module by name.
// The page comes out as ASCII alone, its other characters written as
// character references (in its HTML) and escapes (in its scripts): a page
// of one-byte characters is decoded and parsed by the browser as one-byte
// text, which takes less time before the first picture than the two-byte
// text a single arrow or dash makes of all of it.
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

const [partsHtml, partsJs, partsWasm, unpackJs, iconSvg, terserJs, outHtml] = process.argv.slice(2);
if (!outHtml) {
  console.error('usage: pack_page.mjs PARTS.html PARTS.js PARTS.wasm UNPACK.js ICON.svg TERSER.js OUT.html');
  process.exit(2);
}

function fail(message) {
  console.error(`pack_page: ${message}`);
  process.exit(1);
}

// The page's comments are for its readers here, not for its visitors, and
// its style sheets need no room around their punctuation.
const compactStyle = (css) =>
  css.replace(/\/\*[\s\S]*?\*\//g, '').replace(/\s+/g, ' ').replace(/ ?([{};,>]) ?/g, '$1').replace(/: /g, ':').trim();
let page = readFileSync(partsHtml, 'utf8')
               .replace(/<!--[\s\S]*?-->\n?/g, '')
               .replace(/<style>([\s\S]*?)<\/style>/g, (tag, css) => `<style>${compactStyle(css)}</style>`);
function withShortLocalNames(code) {
  const require = createRequire(import.meta.url);
  const acorn = require('acorn');
  const terser = require(terserJs);
  const tree = terser.AST_Node.from_mozilla_ast(acorn.parse(code, { ecmaVersion: 2021 }));
  tree.figure_out_scope({});
  tree.compute_char_frequency({});  // the mangler's alphabet, most frequent characters first
  tree.mangle_names({ toplevel: false });
  return tree.print_to_string({ beautify: false, ascii_only: true });
}

const script = withShortLocalNames(readFileSync(partsJs, 'utf8'));
const unpack = withShortLocalNames(readFileSync(unpackJs, 'utf8'));
const program = gzipSync(readFileSync(partsWasm), { level: 9 }).toString('base64');

// Where emscripten put the tag that loads its script.
const scriptTag = `<script async type="text/javascript" src="${path.basename(partsJs)}"></script>`;
if (!page.includes(scriptTag)) fail(`${partsHtml} does not load ${path.basename(partsJs)} as expected`);
for (const [file, code] of [[partsJs, script], [unpackJs, unpack]]) {
  if (/<\/script/i.test(code)) fail(`${file} holds "</script", which would end the page's script early`);
}
if (!page.includes('@PROGRAM@')) fail(`${partsHtml} has no @PROGRAM@ for the program`);

// The icon as a data: URL, with what a URL may not hold written as %XX.
const icon = readFileSync(iconSvg, 'utf8').replace(/\s*\n\s*/g, ' ').trim();
const iconUrl = 'data:image/svg+xml,' + icon.replace(/[%#<>"\s]/g, (c) => c === ' ' ? '%20' :
  `%${c.charCodeAt(0).toString(16).toUpperCase().padStart(2, '0')}`);
if (!page.includes('@FAVICON_URL@')) fail(`${partsHtml} has no @FAVICON_URL@ for the icon`);
page = page.replace('@FAVICON_URL@', () => iconUrl);

// The HTML's characters beyond ASCII as character references; style sheets
// and scripts in the template, where those would not be read as such, are
// to hold none.
for (const [, block] of page.matchAll(/<(?:style|script)\b[^>]*>([\s\S]*?)<\/(?:style|script)>/g)) {
  if (/[^\x00-\x7f]/.test(block)) fail(`${partsHtml}: a style sheet or script holds a character beyond ASCII`);
}
page = page.replace(/[^\x00-\x7f]/gu, (c) => `&#x${c.codePointAt(0).toString(16)};`);

page = page.replace('@PROGRAM@', () =>
  `<script id="egacolors-program" data-program="${program}">${unpack}</script>`);
page = page.replace(scriptTag, () => `<script>${script}</script>`);
if (/[^\x00-\x7f]/.test(page)) fail('the packed page holds a character beyond ASCII');
writeFileSync(outHtml, page);
