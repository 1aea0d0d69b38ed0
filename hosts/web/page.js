// The page's side of the web host (hosts/web/web_host.cpp): its keyboard,
// canvas, speaker, paper, printer switch and the note shown when the
// program has ended. The host calls in through EgaPage; the page calls the
// host only to ask what a key means (egacolors_page_key), and otherwise
// leaves events for the host to take at its next waiting point.

var EgaPage = (function () {
  // Events beside the key strings (0 and up); the same numbers as web_host.cpp.
  var kNoEvent = -1;
  var kPrinterSwitched = -2;
  var kStartAgain = -3;

  // Modifier bits of egacolors_page_key.
  var kShift = 1, kCtrl = 2, kAlt = 4, kAltGraph = 8, kMeta = 16;

  // The speaker's loudness: a square wave at full scale is harsh.
  var kToneGain = 0.15;
  // A running audio context computes silence all the while; this long
  // after its last tone it is suspended, and a new tone resumes it.
  var kAudioRestSeconds = 1;

  // Keys a focused button or the printer switch works with; any other key
  // takes the focus back to the program.
  var kControlKeys = ['Enter', ' ', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End',
                      'PageUp', 'PageDown'];

  var events = [];            // for the host's next waiting point
  var wakeSleeper = null;     // ends the host's sleep, while it sleeps
  var running = false;        // the program is there and takes keys
  var audio = null;
  var audioAllowed = false;   // the browser has let the page sound
  var audioRest = null;       // the timer that suspends the context
  var toneGain = null;
  var toneEnd = 0;            // when the last tone queued ends, on the audio clock
  var printed = '';           // everything printed so far, as text
  var shownFrame = false;

  function element(id) { return document.getElementById(id); }

  function push(event) {
    events.push(event);
    if (wakeSleeper) wakeSleeper();
  }

  // ---- Keys ------------------------------------------------------------------

  function isControl(target) {
    return target instanceof HTMLButtonElement || target instanceof HTMLSelectElement ||
           target instanceof HTMLInputElement || target instanceof HTMLAnchorElement;
  }

  function modifiersOf(event) {
    var altGraph = event.getModifierState && event.getModifierState('AltGraph');
    return (event.shiftKey ? kShift : 0) | (event.ctrlKey ? kCtrl : 0) | (event.altKey ? kAlt : 0) |
           (altGraph ? kAltGraph : 0) | (event.metaKey ? kMeta : 0);
  }

  // What the host makes of the key, asked at once (the program may be
  // asleep meanwhile: the call does not wait for it, as ccall would).
  function keyString(event) {
    var stack = stackSave();
    try {
      var key = stackAlloc(64);
      var code = stackAlloc(64);
      stringToUTF8(event.key, key, 64);
      stringToUTF8(event.code, code, 64);
      return Module['_egacolors_page_key'](key, code, modifiersOf(event));
    } finally {
      stackRestore(stack);
    }
  }

  function onKeyDown(event) {
    if (!running || event.isComposing) return;
    if (isControl(event.target)) {
      if (kControlKeys.indexOf(event.key) >= 0) return;
      event.target.blur();
    }
    // Browsers let a page sound only after a gesture of its visitor.
    startAudio();
    var key = keyString(event);
    if (key < 0) return;  // the browser's, or nothing the program sees
    event.preventDefault();
    push(key);
  }

  // ---- Sound -----------------------------------------------------------------

  function startAudio() {
    if (!audio) {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      audio = new Context();
      toneGain = audio.createGain();
      toneGain.gain.value = kToneGain;
      toneGain.connect(audio.destination);
      audio.addEventListener('statechange', function () {
        if (audio.state === 'running') audioAllowed = true;
      });
      if (audio.state === 'running') audioAllowed = true;
      restAudioAfter(kAudioRestSeconds);
    }
    if (!audioAllowed && audio.state === 'suspended') audio.resume();
  }

  function restAudioAfter(seconds) {
    clearTimeout(audioRest);
    audioRest = setTimeout(function () { audio.suspend(); }, seconds * 1000);
  }

  // Each tone starts when the one before it ends, so that the speaker keeps
  // the tone queue's timing; a page that may not sound yet stays silent,
  // and the program never waits for it.
  function startTone(frequencyHz, seconds) {
    if (!audioAllowed) return;
    if (audio.state === 'suspended') audio.resume();
    var start = Math.max(toneEnd, audio.currentTime);
    toneEnd = start + seconds;
    restAudioAfter(toneEnd - audio.currentTime + kAudioRestSeconds);
    if (frequencyHz <= 0 || frequencyHz >= audio.sampleRate / 2) return;  // a rest, or beyond hearing
    var oscillator = audio.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = frequencyHz;
    oscillator.connect(toneGain);
    oscillator.start(start);
    oscillator.stop(toneEnd);
  }

  // ---- Picture -----------------------------------------------------------------

  function showFrame(pointer, width, height) {
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, pointer, width * height * 4);
    element('screen').getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    if (!shownFrame) {
      shownFrame = true;
      performance.mark('egacolors-first-frame');
    }
  }

  // ---- Paper and printer -------------------------------------------------------

  function print(text) {
    printed += text;
    var paper = element('paper');
    paper.textContent = printed.replace(/\r\n?/g, '\n');
    paper.scrollTop = paper.scrollHeight;
    element('download').disabled = false;
    element('print').disabled = false;
  }

  function download() {
    var url = URL.createObjectURL(new Blob([printed], {type: 'text/plain;charset=utf-8'}));
    var link = document.createElement('a');
    link.href = url;
    link.download = 'egacolors-colors.txt';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 1000);
  }

  // ---- The end -----------------------------------------------------------------

  function showEnded(status) {
    running = false;
    element('ended-message').textContent = status === 0
        ? 'The program has ended.'
        : 'The program has ended with status ' + status + '.';
    element('ended').hidden = false;
    element('start-again').focus();
  }

  function startAgain() {
    element('ended').hidden = true;
    element('start-again').blur();
    running = true;
    push(kStartAgain);
  }

  function showFailure(what) {
    running = false;
    element('ended-message').textContent = 'The program has stopped: ' + what;
    element('start-again').hidden = true;
    element('ended').hidden = false;
  }

  // ---- Start-up ------------------------------------------------------------------

  function start() {
    window.addEventListener('keydown', onKeyDown);
    element('printer').addEventListener('change', function (event) {
      event.target.blur();
      push(kPrinterSwitched);
    });
    element('download').addEventListener('click', function (event) {
      event.currentTarget.blur();
      download();
    });
    element('print').addEventListener('click', function (event) {
      event.currentTarget.blur();
      window.print();
    });
    element('start-again').addEventListener('click', startAgain);
    running = true;
  }

  return {
    start: start,
    showFailure: showFailure,
    nextEvent: function () { return events.length > 0 ? events.shift() : kNoEvent; },
    hasEvent: function () { return events.length > 0; },
    // Resolves after `ms`, or as soon as an event arrives; with nothing due
    // (`ms` infinite) only an event ends it. A timer cannot wait longer
    // than 2^31 - 1 ms, and a longer one would fire at once.
    sleep: function (ms) {
      return new Promise(function (resolve) {
        var timer = isFinite(ms)
            ? setTimeout(function () { wakeSleeper = null; resolve(); }, Math.min(Math.ceil(ms), 2147483647))
            : null;
        wakeSleeper = function () {
          if (timer !== null) clearTimeout(timer);
          wakeSleeper = null;
          resolve();
        };
      });
    },
    showFrame: showFrame,
    startTone: startTone,
    print: print,
    printerChoice: function () { return element('printer').value; },
    showEnded: showEnded,
  };
})();

// The program's WebAssembly is in the page, gzipped, as base64 in a data
// block (hosts/web/pack_page.mjs); emscripten waits for it here.
Module['instantiateWasm'] = function (imports, receive) {
  var packed = atob(document.getElementById('egacolors-program').textContent);
  var bytes = new Uint8Array(packed.length);
  for (var i = 0; i < packed.length; ++i) bytes[i] = packed.charCodeAt(i);
  var unpacked = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
  new Response(unpacked).arrayBuffer()
      .then(function (program) { return WebAssembly.instantiate(program, imports); })
      .then(function (loaded) { receive(loaded.instance, loaded.module); });
  return {};
};
Module['onRuntimeInitialized'] = EgaPage.start;
Module['onAbort'] = EgaPage.showFailure;
