// The script at the head of the page, which holds the program's
// WebAssembly, gzipped, as base64 in its data-program attribute
// (hosts/web/pack_page.mjs). It starts unpacking the program at once and
// has the browser compile it as it unpacks (WebAssembly.compileStreaming),
// on the browser's own threads, while the page is still being read and
// emscripten's script is run; the program's start (page.js,
// instantiateProgram) then takes the compiled module. EgaProgram is a
// promise of that module, or of null where the browser or the site's
// policy refused it (page.js says which); it never fails.

var EgaProgram = (function () {
  function packedBytes() {
    var base64 = document.getElementById('egacolors-program').getAttribute('data-program');
    if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(base64);
    var packed = atob(base64);
    var bytes = new Uint8Array(packed.length);
    for (var i = 0; i < packed.length; ++i) bytes[i] = packed.charCodeAt(i);
    return bytes;
  }

  function compiled() {
    var bytes = packedBytes();
    var unpacked = new ReadableStream({
      start: function (controller) {
        controller.enqueue(bytes);
        controller.close();
      },
    }).pipeThrough(new DecompressionStream('gzip'));
    if (typeof WebAssembly.compileStreaming === 'function') {
      return WebAssembly.compileStreaming(new Response(unpacked, {headers: {'Content-Type': 'application/wasm'}}));
    }
    return new Response(unpacked).arrayBuffer().then(function (program) { return WebAssembly.compile(program); });
  }

  if (typeof WebAssembly !== 'object' || typeof DecompressionStream !== 'function') return Promise.resolve(null);
  try {
    return compiled().catch(function () { return null; });
  } catch (error) {
    return Promise.resolve(null);
  }
})();
