// The first part of the script just after the screen's canvas (the rest is
// hosts/web/page_unpack.js): it puts the program's first picture on
// #screen before the program is unpacked and compiled. The picture was
// taken from the page's own program when the page was built
// (hosts/web/first_picture.mjs, packed by pack_page.mjs) and is held in the
// script's data-colors and data-runs attributes; the program's own first
// picture, when it comes, puts the same pixels there. It is drawn only
// where the program can start (WebAssembly allowed, the program
// unpackable), so that a page that cannot start never shows it.//
// The picture is stored as runs of pixels, each run either the same as
// the pixels above it or of one colour. data-colors lists the colours, as
// eight hex digits of R, G, B and A each; data-runs holds each run as the
// number (length - 1) * (count of colours + 1) + kind, where kind is 0 for
// the pixels above and 1 + n for colour n, in base 32, most significant
// digit first, each digit a character from '0' on: the last digit of a
// number as '0' + digit, the others as '0' + 32 + digit. Each run is then
// one fill or a copy a row at a time, which the browser does itself.

(function () {
  var kWidth = 640;
  var kHeight = 350;

  function programCanStart() {
    if (typeof WebAssembly !== 'object' || typeof DecompressionStream !== 'function') return false;
    try {
      // A site's policy without 'wasm-unsafe-eval' refuses even the empty module.
      new WebAssembly.Module(new Uint8Array([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00]));
      return true;
    } catch (error) {
      return false;
    }
  }

  // Each colour as this machine's 32-bit word of its four bytes.
  function wordsOf(hexList) {
    var bytes = new Uint8Array(4);
    var word = new Uint32Array(bytes.buffer);
    return hexList.split(',').map(function (hex) {
      for (var i = 0; i < 4; ++i) bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
      return word[0];
    });
  }

  function picture(colors, runs) {
    var pixels = new Uint32Array(kWidth * kHeight);
    var kinds = colors.length + 1;
    var at = 0;
    var number = 0;
    for (var i = 0; i < runs.length; ++i) {
      var digit = runs.charCodeAt(i) - 48;
      number = number * 32 + (digit & 31);
      if (digit >= 32) continue;
      var kind = number % kinds;
      var end = at + (number - kind) / kinds + 1;
      number = 0;
      if (kind > 0) {
        pixels.fill(colors[kind - 1], at, end);
        at = end;
      }
      // Each row copies the one just made above it.
      for (var row; at < end; at += row) {
        row = Math.min(end - at, kWidth);
        pixels.copyWithin(at, at - kWidth, at - kWidth + row);
      }
    }
    return new ImageData(new Uint8ClampedArray(pixels.buffer), kWidth, kHeight);
  }

  if (!programCanStart()) return;
  // Whatever happens here, the unpacking after it goes ahead; the program's
  // own first picture then comes alone.
  try {
    var stored = document.getElementById('egacolors-program');
    var image = picture(wordsOf(stored.getAttribute('data-colors')), stored.getAttribute('data-runs'));
    document.getElementById('screen').getContext('2d').putImageData(image, 0, 0);
    performance.mark('egacolors-first-frame');
  } catch (error) {
    // nothing shown: the program shows it
  }
})();
