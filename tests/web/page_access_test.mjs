// The page for every visitor, in headless Chromium: what a screen reader
// finds in its accessibility tree (the screen's text, its changes announced
// once per answer and the printer's alarm assertively, a name for every
// control); the page embedded in a frame of another page, which says how
// to give it the keys, and in a sandboxed one, which says that it may not
// save files; the title's colours under reduced motion; fullscreen and
// mute; and the page's icon, theme colour, description and title.
//
//   node tests/web/page_access_test.mjs [PAGE.html] [NATIVE egacolors]
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { Browser } from './chromium.mjs';
import { Visitor, nativeBinary, openPage, pagePath, pageUrl, runNative, sleep, waitFor } from './page_driver.mjs';

// The page served from a web server of its own, and a page that embeds it.
const kSite = 'http://egacolors.test';
const kServedPage = `${kSite}/egacolors.html`;
const kEmbedding = `${kSite}/blog.html`;

// Counts the changes of an element's text, for the announcements.
const kChangeCounter = `(() => {
  window.__egacolorsChanges = { announce: 0, alarm: 0 };
  for (const id of ['announce', 'alarm']) {
    new MutationObserver(() => { ++window.__egacolorsChanges[id]; })
      .observe(document.getElementById(id), { childList: true, characterData: true, subtree: true });
  }
})()`;

// The background colour of the title (a pixel inside its border) every
// 50 ms for `ms`: the moments at which it changed.
const kBackgroundChanges = `async (ms) => {
  const screen = document.getElementById('screen');
  const changes = [];
  let last = null;
  const end = performance.now() + ms;
  while (performance.now() < end) {
    const pixel = String(screen.getContext('2d').getImageData(8, 8, 1, 1).data);
    if (last !== null && pixel !== last) changes.push(performance.now());
    last = pixel;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return changes;
}`;

// The page's nodes in the accessibility tree, with their roles, names and
// the text they hold.
async function accessibilityTree(page) {
  const { nodes } = await page.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const textOf = (node) => {
    if (!node) return '';
    if (node.role?.value === 'StaticText' || node.role?.value === 'InlineTextBox') return node.name?.value ?? '';
    return (node.childIds ?? []).map((id) => textOf(byId.get(id))).join('');
  };
  return nodes.filter((node) => !node.ignored).map((node) => ({
    role: node.role?.value, name: node.name?.value ?? '', text: textOf(node),
    live: node.properties?.find((property) => property.name === 'live')?.value.value,
  }));
}

describe('the page for every visitor', () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'egacolors-page-access-'));
  let browser;

  before(async () => {
    runNative(folder, ['key Space', `snap ${folder}/menu.png`, 'key Esc']);
    browser = await Browser.launch();
  });

  after(async () => {
    await browser?.close();
    rmSync(folder, { recursive: true, force: true });
  });

  async function visit(viewport = null, beforeOpen = undefined) {
    const visitor = new Visitor(await openPage(browser, pageUrl, viewport, beforeOpen), folder);
    await visitor.waitForFirstPicture();
    return visitor;
  }

  it("gives screen readers the screen's text, its changes once per key, the alarm assertively", async () => {
    const visitor = await visit();
    await visitor.page.send('Accessibility.enable');
    // The title is announced once; its colours step and nothing more is.
    await waitFor(visitor.page, `document.getElementById('announce').textContent`, (text) => text !== '');
    assert.match(await visitor.evaluate(`document.getElementById('announce').textContent`), /Press any key/);
    await visitor.evaluate(kChangeCounter);
    await sleep(1500);
    assert.deepEqual(await visitor.evaluate('window.__egacolorsChanges'), { announce: 0, alarm: 0 });

    await visitor.keys('key Space');
    await visitor.expectPicture('menu');
    await waitFor(visitor.page, 'window.__egacolorsChanges.announce', (count) => count > 0);
    let tree = await accessibilityTree(visitor.page);
    const copy = tree.find((node) => node.text.includes('EGA Color Demonstration') && node.text.includes('Instructions'));
    assert.ok(copy, "the screen's text is in the accessibility tree");
    assert.ok(/F2\s+View Colors/.test(copy.text), copy.text);
    const polite = tree.find((node) => node.live === 'polite');
    assert.ok(polite && polite.text.includes('EGA Color Demonstration'), 'the menu is announced');

    // The instructions, and a tutorial page with blinking text: one
    // announcement for each key, none for the blinking.
    for (const [key, count] of [['key F1', 2], ['key Space', 3]]) {
      await visitor.keys(key);
      await waitFor(visitor.page, 'window.__egacolorsChanges.announce', (changes) => changes >= count);
    }
    await sleep(2500);
    assert.equal(await visitor.evaluate('window.__egacolorsChanges.announce'), 3);

    await visitor.keys('key Esc');
    await visitor.evaluate(`(() => {
      const printer = document.getElementById('printer');
      printer.value = 'timeout';
      printer.dispatchEvent(new Event('change'));
    })()`);
    await visitor.keys('key F3', 'key Space');
    await waitFor(visitor.page, 'window.__egacolorsChanges.alarm', (count) => count > 0);
    tree = await accessibilityTree(visitor.page);
    const alarm = tree.find((node) => node.role === 'alert');
    assert.ok(alarm && alarm.live === 'assertive', 'the alarm region is assertive');
    assert.match(alarm.text, /THE PRINTER IS NOT READY!/);

    // The on-screen keys too.
    await visitor.click('#keys-toggle');
    tree = await accessibilityTree(visitor.page);
    const unnamed = tree.filter((node) => ['button', 'combobox', 'checkbox', 'textbox', 'application'].includes(node.role) &&
                                          node.name.trim() === '');
    assert.deepEqual(unnamed, [], 'every control has a name');
    const names = tree.filter((node) => node.role === 'button').map((node) => node.name);
    for (const name of ['Mute', 'Fullscreen', 'On-screen keys', 'Clear the paper', 'Left', 'Backspace']) {
      assert.ok(names.includes(name), `a button named "${name}" (${names.join(', ')})`);
    }
  });

  it('says how to give the keys to the page when it is embedded, and takes them at a click', async () => {
    const page = await openPage(browser, kEmbedding, { width: 1200, height: 900 }, async (opening) => {
      opening.serve(kServedPage, readFileSync(pagePath));
      opening.serve(kEmbedding, `<!doctype html><title>A blog</title><p>A post about colours.</p>
        <button id="outside">Like</button>
        <iframe name="plain" src="${kServedPage}" width="820" height="620"></iframe>
        <iframe name="boxed" src="${kServedPage}" width="820" height="620" sandbox="allow-scripts allow-same-origin"></iframe>
        <script>document.getElementById('outside').focus();</script>`);
    });
    // The page in a frame, for the visitor's helpers.
    const framed = async (name) => {
      const frameId = await waitFor(page, `document.getElementsByName('${name}')[0].contentDocument?.readyState`,
                                    (state) => state === 'complete').then(() => page.frameNamed(name));
      const visitor = new Visitor(page, folder);
      visitor.evaluate = (expression) => page.evaluate(expression, frameId);
      visitor.frameOffset = () => page.evaluate(`(() => {
        const box = document.getElementsByName('${name}')[0].getBoundingClientRect();
        return { x: box.left, y: box.top };
      })()`);
      return visitor;
    };
    const plain = await framed('plain');
    await plain.waitForFirstPicture();
    // A page in a frame leaves the focus on the blog's button.
    assert.equal(await page.evaluate(`document.activeElement.id`), 'outside', 'the blog keeps the focus');
    assert.equal(await plain.evaluate('document.hasFocus()'), false, 'the framed page is not focused');
    assert.equal(await plain.evaluate(`document.getElementById('focus-hint').hidden`), false);
    assert.equal(await plain.evaluate(`document.getElementById('focus-hint').textContent`),
                 'Click or tap to use the keyboard');
    // The picture shows through.
    assert.equal(await plain.evaluate(`getComputedStyle(document.getElementById('screen')).visibility`), 'visible');

    await page.evaluate(`document.getElementsByName('plain')[0].scrollIntoView()`);
    const offset = await plain.frameOffset();
    const { x, y } = await plain.centreOf('#screen-box', false);
    for (const type of ['mousePressed', 'mouseReleased']) {
      await page.send('Input.dispatchMouseEvent', { type, x: offset.x + x, y: offset.y + y, button: 'left', clickCount: 1 });
    }
    assert.equal(await waitFor(plain, `document.getElementById('focus-hint').hidden`, (hidden) => hidden), true,
                 'one click hides the hint');
    assert.equal(await plain.focused(), 'screen-box');
    await plain.keys('key Space');
    await plain.expectPicture('menu');

    // A frame that may not download says so when asked to.
    const boxed = await framed('boxed');
    await boxed.waitForFirstPicture();
    await boxed.evaluate(`document.querySelector('[data-format="gpl"]').click()`);
    assert.match(await boxed.evaluate(`document.getElementById('colors-notice').textContent`),
                 /does not let it save files.*egacolors\.gpl/);
    assert.equal(await plain.evaluate(`document.getElementById('colors-notice').textContent`), '');
  });

  it('steps the title at most once a second under reduced motion, and at its own pace otherwise', async () => {
    const visitor = await visit();
    const ownPace = await visitor.evaluate(`(${kBackgroundChanges})(2000)`);
    assert.ok(ownPace.length >= 7, `${ownPace.length} steps in 2 s at the program's own pace`);
    // The setting changes while the title shows, as a visitor may change it.
    await visitor.page.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-reduced-motion', value: 'reduce' }] });
    await sleep(500);
    const calm = await visitor.evaluate(`(${kBackgroundChanges})(4500)`);
    assert.ok(calm.length >= 3 && calm.length <= 5, `${calm.length} steps in 4.5 s with less motion`);
    for (let i = 1; i < calm.length; ++i) {
      assert.ok(calm[i] - calm[i - 1] >= 900, `steps ${calm[i] - calm[i - 1]} ms apart`);
    }
    // A key still ends the title at once.
    await visitor.keys('key Space');
    await visitor.expectPicture('menu');
  });

  it('goes fullscreen and mutes, with the pressed state on both buttons', async () => {
    const visitor = await visit({ width: 1280, height: 720 });
    const pressed = (id) => visitor.evaluate(`document.getElementById('${id}').getAttribute('aria-pressed')`);
    await visitor.keys('key Space');
    await visitor.expectPicture('menu');

    await visitor.click('#mute');
    assert.equal(await pressed('mute'), 'true');
    const tones = await visitor.evaluate('window.__egacolorsTones.length');
    await visitor.keys('key x');
    await sleep(500);
    assert.equal(await visitor.evaluate('window.__egacolorsTones.length'), tones, 'a muted page plays no tone');
    await visitor.click('#mute');
    assert.equal(await pressed('mute'), 'false');
    await visitor.keys('key x');
    assert.equal(await waitFor(visitor.page, 'window.__egacolorsTones.length', (count) => count > tones), tones + 1);

    await visitor.click('#fullscreen');
    const full = await waitFor(visitor.page, `(() => {
      const screen = document.getElementById('screen').getBoundingClientRect();
      return { element: document.fullscreenElement?.id, width: screen.width, height: screen.height,
               left: screen.left, top: screen.top, windowWidth: innerWidth, windowHeight: innerHeight,
               background: getComputedStyle(document.getElementById('screen-box')).backgroundColor };
    })()`, (state) => state.element === 'screen-box');
    assert.equal(full.element, 'screen-box', 'the screen alone is fullscreen');
    assert.equal(await waitFor(visitor, `document.getElementById('fullscreen').getAttribute('aria-pressed')`,
                               (state) => state === 'true'), 'true');
    assert.equal(full.background, 'rgb(0, 0, 0)');
    assert.ok(Math.abs(full.width / full.height - 4 / 3) < 0.01, `${full.width}×${full.height} is 4:3`);
    assert.ok(Math.abs(full.height - full.windowHeight) < 1 && Math.abs(2 * full.left + full.width - full.windowWidth) < 1,
              'letterboxed: as tall as the window, in the middle');
    assert.equal(await visitor.focused(), 'screen-box');
    await visitor.evaluate('document.exitFullscreen()');
    assert.equal(await waitFor(visitor.page, `document.getElementById('fullscreen').getAttribute('aria-pressed')`,
                               (state) => state === 'false'), 'false');
  });

  it("has the program's icon, a theme colour, a description and a title", async () => {
    const visitor = await visit();
    const head = await visitor.evaluate(`({
      icon: document.querySelector('link[rel=icon]').href,
      theme: document.querySelector('meta[name=theme-color]').content,
      description: document.querySelector('meta[name=description]').content,
      title: document.title,
    })`);
    assert.ok(head.icon.startsWith('data:image/svg+xml,'), head.icon.slice(0, 40));
    const icon = decodeURIComponent(head.icon.slice('data:image/svg+xml,'.length));
    const nativeIcon = readFileSync(path.join(path.dirname(nativeBinary), 'generated/icons/hicolor/scalable/apps',
                                              'io.github.egacolors.egacolors.svg'), 'utf8');
    const words = (svg) => svg.replace(/\s+/g, ' ').trim();
    assert.equal(icon, words(nativeIcon), "the favicon is the program's icon");
    assert.match(head.theme, /^#[0-9a-f]{6}$/i);
    assert.match(head.description, /64 colours of the EGA/);
    assert.equal(head.title, 'egacolors: the 64 colours of the EGA');
    assert.deepEqual(visitor.page.requests.filter((url) => !url.startsWith('data:') && url !== pageUrl), []);
  });
});
