// The page's side of the web host (hosts/web/web_host.cpp): its keyboard and
// on-screen keys, canvas, speaker, paper, printer switch, the copy of the
// screen's text for screen readers, the colour downloads, and the notes
// shown when the program has ended or cannot start. The host calls in
// through EgaPage; the page calls the host only to ask what a key means
// (egacolors_page_key) and for the colours (egacolors_page_colors), and
// otherwise leaves events for the host to take at its next waiting point.

var EgaPage = (function () {
  // The speaker's loudness: a square wave at full scale is harsh.
  var kToneGain = 0.15;
  // A running audio context computes silence all the while; this long
  // after its last tone it is suspended, and a new tone resumes it.
  var kAudioRestSeconds = 1;
  // A tone asked for this shortly before the browser let the page sound
  // (a tap's key goes at the touch, the permission comes as it lifts) is
  // still played.
  var kToneGraceMs = 1000;

  // A held on-screen key repeats as a PC key does by default: after half a
  // second, then 10.9 times a second.
  var kRepeatDelayMs = 500;
  var kRepeatIntervalMs = 1000 / 10.9;
  // A touch that moves further than this is a scroll, not a tap.
  var kTapSlopPx = 12;

  // A page of paper holds this many lines.
  var kLinesPerPage = 66;

  // Changes to the screen's text are announced once they have rested this
  // long (one answer to a key may take several frames), or at the latest
  // after the longer time.
  var kAnnounceRestMs = 300;
  var kAnnounceLatestMs = 1500;

  // With less motion asked for, each colour of the title's background
  // shows this long; 0 leaves the program's own pace.
  var kCalmTitleStepSeconds = 1;

  // Keys a focused control works with itself; any other key of the
  // program's goes to the program and gives the screen the focus again.
  var kControlKeys = ['Enter', ' ', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End',
                      'PageUp', 'PageDown'];

  // The colour downloads: the format of --colors, the file, its type.
  var kColorFiles = {
    gpl: {file: 'egacolors.gpl', type: 'text/plain'},
    pal: {file: 'egacolors.pal', type: 'text/plain'},
    hex: {file: 'egacolors.hex', type: 'text/plain'},
    css: {file: 'egacolors.css', type: 'text/css'},
    json: {file: 'egacolors.json', type: 'application/json'},
    table: {file: 'egacolors.txt', type: 'text/plain'},
  };

  var protocol = null;        // the host's numbers (egacolors_page_protocol)
  var events = [];            // for the host's next waiting point
  var wakeSleeper = null;     // ends the host's sleep, while it sleeps
  var running = false;        // the program is there and takes keys
  var shownFrame = false;
  var restSetUp = false;      // what the first picture does not need is set up (setUpRest)
  var displaySize = {width: 0, height: 0};  // the display canvas's, in device pixels
  var displayContext = null;
  var backdropContext = null;

  var audio = null;
  var audioStarted = false;   // the browser has let the page sound
  var audioRest = null;       // the timer that suspends the context
  var toneGain = null;
  var toneEnd = 0;            // when the last tone queued ends, on the audio clock
  var waitingTones = [];      // asked for before the page could sound
  var muted = false;

  var paperBytes = [];        // what the paper shows, as printed, for Download
  var paperEndedInCr = false; // the last text printed ended in a carriage return
  var job = null;             // the print job in progress: its counts and where it began
  var jobDone = true;         // the visitor has done something since the last print
  var touchKeysChosen = null; // the visitor showed (true) or hid (false) the on-screen keys

  var screenRows = [];        // the screen's text, row by row
  var announcedRows = [];     // the rows as last announced
  var announceTimer = null;
  var announceDeadline = 0;
  var waitingText = null;     // the text sent before the first picture was painted, and its alarm

  var reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');
  var coarsePointer = window.matchMedia('(pointer: coarse)');

  function element(id) { return document.getElementById(id); }

  // Whatever the program prints in answer to the visitor's next key (or
  // printer switch) is a new print job.
  function push(event) {
    jobDone = true;
    events.push(event);
    if (wakeSleeper) wakeSleeper();
  }

  // ---- Keys ------------------------------------------------------------------

  function isControl(target) {
    return target instanceof HTMLButtonElement || target instanceof HTMLSelectElement ||
           target instanceof HTMLInputElement || target instanceof HTMLAnchorElement ||
           target === element('paper');
  }

  function textSelected() {
    var selection = window.getSelection && window.getSelection();
    return !!selection && !selection.isCollapsed && selection.toString() !== '';
  }

  function bitsOf(event) {
    var altGraph = event.getModifierState && event.getModifierState('AltGraph');
    return (event.shiftKey ? protocol.shift : 0) | (event.ctrlKey ? protocol.ctrl : 0) |
           (event.altKey ? protocol.alt : 0) | (altGraph ? protocol.altGraph : 0) |
           (event.metaKey ? protocol.meta : 0) | (textSelected() ? protocol.textSelected : 0);
  }

  function withStackString(text, use) {
    var stack = stackSave();
    try {
      var bytes = lengthBytesUTF8(text) + 1;
      var pointer = stackAlloc(bytes);
      stringToUTF8(text, pointer, bytes);
      return use(pointer);
    } finally {
      stackRestore(stack);
    }
  }

  // What the host makes of a key, asked at once (the program may be asleep
  // meanwhile: the call does not wait for it, as ccall would): its key
  // string as one number, or -1 for a key the browser keeps.
  function keyString(key, code, bits) {
    return withStackString(key, function (keyPointer) {
      return withStackString(code, function (codePointer) {
        return Module['_egacolors_page_key'](keyPointer, codePointer, bits);
      });
    });
  }

  // A key of the PC keyboard for the program, by its browser name, as the
  // on-screen keys and the device's keyboard give them.
  function sendKey(name) {
    if (!running) return;
    var key = keyString(name, '', 0);
    if (key >= 0) push(key);
  }

  function onKeyDown(event) {
    if (!running || event.isComposing || event.target === element('typing')) return;
    var onControl = isControl(event.target);
    if (onControl && kControlKeys.indexOf(event.key) >= 0) return;
    var key = keyString(event.key, event.code, bitsOf(event));
    if (key < 0) return;  // the browser's, or nothing the program sees
    event.preventDefault();
    if (onControl) focusScreen();
    push(key);
  }

  function framed() {
    try {
      return window.top !== window;
    } catch (error) {
      return true;
    }
  }

  function focusScreen() { element('screen-box').focus({preventScroll: true}); }

  // ---- The device's keyboard ----------------------------------------------------
  // A text field kept out of sight: what the device's keyboard types into it
  // goes to the program character by character; its named keys (Enter,
  // Backspace, the arrows) go as the keyboard's keys do.

  function onTypingKey(event) {
    if (!running || event.isComposing) return;
    var printable = [...event.key].length === 1 && !event.ctrlKey && !event.altKey && !event.metaKey;
    if (printable || event.key === 'Unidentified' || event.key === 'Process') return;  // the input event types it
    var key = keyString(event.key, event.code, bitsOf(event));
    if (key < 0) return;
    event.preventDefault();
    push(key);
  }

  function sendTyped() {
    var typing = element('typing');
    var text = typing.value;
    typing.value = '';
    for (var character of text) sendKey(character);
  }

  function toggleTyping() {
    var typing = element('typing');
    if (document.activeElement === typing) focusScreen();
    else typing.focus({preventScroll: true});
  }

  function showTyping(active) { element('type-key').setAttribute('aria-pressed', String(active)); }

  // ---- On-screen keys ---------------------------------------------------------

  function holdKey(button, event) {
    event.preventDefault();  // the focus stays where it is, nothing is selected
    if (button.repeat) return;
    button.setPointerCapture(event.pointerId);
    button.classList.add('held');
    sendKey(button.dataset.key);
    var again = function () {
      sendKey(button.dataset.key);
      button.repeat = setTimeout(again, kRepeatIntervalMs);
    };
    button.repeat = setTimeout(again, kRepeatDelayMs);
  }

  function releaseKey(button) {
    clearTimeout(button.repeat);
    button.repeat = null;
    button.classList.remove('held');
  }

  function setUpTouchKeys() {
    var keys = element('touch-keys').querySelectorAll('button[data-key]');
    for (var button of keys) {
      button.addEventListener('pointerdown', function (event) { holdKey(event.currentTarget, event); });
      for (var end of ['pointerup', 'pointercancel', 'lostpointercapture']) {
        button.addEventListener(end, function (event) { releaseKey(event.currentTarget); });
      }
      // Enter or space on a focused key presses it once.
      button.addEventListener('click', function (event) {
        if (event.detail === 0) sendKey(event.currentTarget.dataset.key);
      });
    }
    var typeKey = element('type-key');
    typeKey.addEventListener('pointerdown', function (event) { event.preventDefault(); });
    typeKey.addEventListener('click', toggleTyping);
  }

  function showTouchKeys() {
    var shown = touchKeysChosen !== null ? touchKeysChosen : coarsePointer.matches;
    element('touch-keys').hidden = !shown;
    element('key-hint').textContent = shown
        ? 'Tap the screen for space. F1 instructions, F2 colour sampler, F3 colour list, Esc quit.'
        : 'Type on your keyboard: F1 instructions, F2 colour sampler, F3 colour list, ESC quit; space for the ' +
          'next page, ESC back to the menu, the arrow keys for the sampler\'s colours. Tab leaves the screen.';
    element('keys-toggle').setAttribute('aria-pressed', String(shown));
  }

  // A tap on the screen is a space; a click only gives it the keys.
  function setUpScreenTaps() {
    var box = element('screen-box');
    var tap = null;
    box.addEventListener('pointerdown', function (event) {
      tap = event.pointerType === 'mouse' ? null : {id: event.pointerId, x: event.clientX, y: event.clientY};
    });
    box.addEventListener('pointermove', function (event) {
      if (tap && event.pointerId === tap.id &&
          Math.hypot(event.clientX - tap.x, event.clientY - tap.y) > kTapSlopPx) tap = null;
    });
    box.addEventListener('pointercancel', function () { tap = null; });
    box.addEventListener('pointerup', function (event) {
      if (tap && event.pointerId === tap.id) sendKey(' ');
      tap = null;
      focusScreen();
    });
    box.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  }

  // The first touch anywhere brings the on-screen keys.
  function noticeTouch(event) {
    if (event.pointerType !== 'touch' || touchKeysChosen !== null) return;
    touchKeysChosen = true;
    showTouchKeys();
  }

  // ---- Focus ------------------------------------------------------------------

  // A page that is not focused (in a frame of another page, or behind
  // another window) gets no keys: the screen says how to give them to it.
  function showFocusHint() { element('focus-hint').hidden = document.hasFocus(); }

  // ---- Sound -----------------------------------------------------------------

  // Browsers let a page sound only after a gesture of its visitor (a key
  // other than Esc, a click, a tap): the audio context starts at the first.
  function startAudioOnGesture(event) {
    if (audioStarted) return;
    var gesture = navigator.userActivation ? navigator.userActivation.isActive
                                           : !(event.type === 'keydown' && event.key === 'Escape');
    if (!gesture) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context();
    toneGain = audio.createGain();
    toneGain.gain.value = kToneGain;
    toneGain.connect(audio.destination);
    audioStarted = true;
    var waiting = waitingTones.filter(function (tone) { return performance.now() - tone.asked < kToneGraceMs; });
    waitingTones = [];
    for (var tone of waiting) startTone(tone.frequencyHz, tone.seconds);
    restAudioAfter(kAudioRestSeconds);
  }

  function restAudioAfter(seconds) {
    clearTimeout(audioRest);
    audioRest = setTimeout(function () { audio.suspend(); }, seconds * 1000);
  }

  // Each tone starts when the one before it ends, so that the speaker keeps
  // the tone queue's timing; the program never waits for the speaker. A
  // context that is still starting plays what it was given once it runs.
  function startTone(frequencyHz, seconds) {
    if (muted) return;
    if (!audioStarted) {
      waitingTones.push({frequencyHz: frequencyHz, seconds: seconds, asked: performance.now()});
      return;
    }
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

  function toggleMute() {
    muted = !muted;
    waitingTones = [];
    if (muted && audio) {
      toneEnd = 0;
      audio.suspend();
    }
    element('mute').setAttribute('aria-pressed', String(muted));
  }

  // ---- Picture ---------------------------------------------------------------

  // The adapter's picture into the 640x350 backing store of #screen, as the
  // adapter made it; what the visitor sees is the display canvas over it,
  // which the host fills with the picture scaled sharp to the display's
  // size in device pixels (drawDisplayRows).
  function showFrame(pointer, width, height) {
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, pointer, width * height * 4);
    element('screen').getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    if (!shownFrame) {
      shownFrame = true;
      performance.mark('egacolors-first-frame');
      // Only now, since giving the focus lays the page out at once; a page
      // in another's frame leaves the focus where the visitor has it there,
      // and shows how to give it the keys.
      if (!framed()) focusScreen();
      afterPaint();
    }
  }

  // The display canvas's size in device pixels: the browser's own count,
  // which the canvas then fills pixel for pixel, where it gives one and it
  // agrees with the size on the page times the device pixel ratio (an
  // emulated ratio is not always in the browser's count); otherwise that
  // product, rounded.
  function measureDisplay(entry) {
    var rect = element('display').getBoundingClientRect();
    var width = Math.round(rect.width * devicePixelRatio);
    var height = Math.round(rect.height * devicePixelRatio);
    var box = entry && entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
    if (box && Math.abs(box.inlineSize - width) <= 1 && Math.abs(box.blockSize - height) <= 1) {
      width = box.inlineSize;
      height = box.blockSize;
    }
    setDisplaySize(width, height);
  }

  // A new size is drawn by the host at its next waiting point.
  function setDisplaySize(width, height) {
    if (width === displaySize.width && height === displaySize.height) return;
    displaySize = {width: width, height: height};
    events.push(protocol.displayResized);
    if (wakeSleeper) wakeSleeper();
  }

  function watchDisplay() {
    var onResize = function (entries) { measureDisplay(entries[entries.length - 1]); };
    if (typeof ResizeObserver !== 'function') {
      window.addEventListener('resize', function () { measureDisplay(null); });
    } else {
      try {
        new ResizeObserver(onResize).observe(element('display'), {box: 'device-pixel-content-box'});
      } catch (error) {
        // Without device pixel boxes, a change of zoom alone moves no box.
        new ResizeObserver(onResize).observe(element('display'));
        window.addEventListener('resize', function () { measureDisplay(null); });
      }
    }
    measureDisplay(null);
  }

  function resizeDisplay(width, height) {
    var display = element('display');
    display.width = width;
    display.height = height;
    displayContext = display.getContext('2d');
    element('screen-box').classList.toggle('displayed', width > 0);
  }

  // The colour the display's clear pixels show, 0xRRGGBB: one pixel under
  // it, painted (where the browser can) apart from the page's own frames.
  function showBackdrop(rgb) {
    if (!backdropContext) {
      var backdrop = element('backdrop');
      backdrop.style.visibility = 'visible';
      backdropContext = (backdrop.transferControlToOffscreen ? backdrop.transferControlToOffscreen() : backdrop)
                            .getContext('2d');
    }
    backdropContext.fillStyle = '#' + (rgb | 1 << 24).toString(16).slice(1);
    backdropContext.fillRect(0, 0, 1, 1);
  }

  function drawDisplayRows(pointer, width, first, count) {
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, pointer + first * width * 4, width * count * 4);
    displayContext.putImageData(new ImageData(pixels, width, count), 0, first);
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else element('screen-box').requestFullscreen().then(focusScreen, function () {});
  }

  function showFullscreen() {
    element('fullscreen').setAttribute('aria-pressed', String(document.fullscreenElement === element('screen-box')));
  }

  // ---- The screen's text, for screen readers ---------------------------------

  // A row as it is worth reading out: without the frames and bars drawn
  // with box and block characters, and without runs of blanks.
  function spoken(row) { return row.replace(/[\u2500-\u259f]/g, ' ').replace(/\s+/g, ' ').trim(); }

  function changedRows() {
    var changed = [];
    for (var i = 0; i < screenRows.length; ++i) {
      if (screenRows[i] === announcedRows[i]) continue;
      var words = spoken(screenRows[i]);
      if (words) changed.push(words);
    }
    announcedRows = screenRows;
    return changed.join('\n');
  }

  function announce() {
    clearTimeout(announceTimer);
    announceTimer = null;
    var changed = changedRows();
    if (changed) element('announce').textContent = changed;
  }

  // The host sends the text whenever it changes; the copy follows at once
  // (from the first picture's paint on: the first text waits for it), the
  // announcement once the screen has come to rest. The printer's alarm is
  // announced at once and assertively.
  function showText(text, alarm) {
    if (!restSetUp) {
      waitingText = {text: text, alarm: alarm || (waitingText !== null && waitingText.alarm)};
      return;
    }
    screenRows = text.split('\n');
    element('screen-text').textContent = text;
    if (alarm) {
      clearTimeout(announceTimer);
      announceTimer = null;
      element('alarm').textContent = changedRows();
      return;
    }
    var now = performance.now();
    if (announceTimer === null) announceDeadline = now + kAnnounceLatestMs;
    clearTimeout(announceTimer);
    announceTimer = setTimeout(announce, Math.max(0, Math.min(kAnnounceRestMs, announceDeadline - now)));
  }

  // ---- Paper and printer -------------------------------------------------------
  // What the program prints in answer to one key of the visitor's is one
  // print job, which the notice by the printer switch sums up. Each piece
  // of printed text is added to the paper as a block of its own,
  // so that printing lays out only what is new however much was printed
  // before; a piece that goes on with a line the one before left open joins
  // that one's block.

  function plural(count, word) { return count + ' ' + word + (count === 1 ? '' : 's'); }

  function startJob(paper) {
    var last = paper.lastElementChild;
    job = {lines: 0, pages: 0, freshPage: true, lineOpen: false, lineOnPage: 0,
           start: last && !/\n$/.test(last.textContent) ? {block: last, midLine: true} : null};
  }

  function countJob(text) {
    for (var character of text) {
      if (character === '\f') {
        job.freshPage = true;
        job.lineOnPage = 0;
        continue;
      }
      if (job.freshPage) {
        job.pages += 1;
        job.freshPage = false;
      }
      if (character !== '\n') {
        job.lineOpen = true;
        continue;
      }
      job.lines += 1;
      job.lineOpen = false;
      if (++job.lineOnPage === kLinesPerPage) {
        job.freshPage = true;
        job.lineOnPage = 0;
      }
    }
  }

  // The paper shows line ends as lines, whether a carriage return, a line
  // feed or both end them.
  function paperText(bytes) {
    var text = bytes;
    if (paperEndedInCr && text[0] === '\n') text = text.slice(1);
    paperEndedInCr = /\r$/.test(bytes);
    return text.replace(/\r\n?/g, '\n');
  }

  // The job's first line at the top of the paper: the first line of its
  // block, or the last line of the block whose line it goes on with.
  function scrollToJob(paper) {
    var start = job.start;
    var style = getComputedStyle(paper);
    var top = start.block.offsetTop;
    if (start.midLine) top += start.block.offsetHeight - (parseFloat(style.lineHeight) || 16);
    paper.scrollTop = top - parseFloat(style.paddingTop);
  }

  function print(bytes) {
    paperBytes.push(bytes);
    var text = paperText(bytes);
    if (text === '') return;  // the line feed of a line end already shown
    var paper = element('paper');
    var newJob = jobDone || job === null;
    if (newJob) startJob(paper);
    jobDone = false;
    var last = paper.lastElementChild;
    if (last && !/\n$/.test(last.textContent)) {
      last.append(text);
    } else {
      var block = document.createElement('div');
      block.textContent = text;
      paper.appendChild(block);
      if (newJob && !job.start) job.start = {block: block, midLine: false};
    }
    countJob(text);
    var lines = job.lines + (job.lineOpen ? 1 : 0);
    var notice = element('print-notice');
    notice.replaceChildren(plural(Math.max(job.pages, 1), 'page') + ', ' + plural(lines, 'line') +
                           ' printed — ', seePaperLink());
    if (newJob) scrollToJob(paper);
    for (var id of ['download', 'print', 'clear']) element(id).disabled = false;
  }

  function seePaperLink() {
    var link = document.createElement('button');
    link.type = 'button';
    link.className = 'link';
    link.textContent = 'see the paper';
    link.addEventListener('click', function () {
      var paper = element('paper');
      paper.scrollIntoView({block: 'nearest'});
      paper.focus({preventScroll: true});
    });
    return link;
  }

  function clearPaper() {
    element('paper').replaceChildren();
    paperBytes = [];
    paperEndedInCr = false;
    job = null;
    element('print-notice').replaceChildren();
    element('paper-notice').textContent = '';
    for (var id of ['download', 'print', 'clear']) element(id).disabled = true;
    focusScreen();
  }

  // A page in a frame that refuses it downloads (a sandbox without
  // allow-downloads) saves nothing and is not told; the frame is asked.
  function downloadsRefused() {
    try {
      var frame = window.frameElement;
      return !!frame && frame.hasAttribute('sandbox') && !frame.sandbox.contains('allow-downloads');
    } catch (error) {
      return false;
    }
  }

  // Saves `text` as `file`; says so, in `notice`, when the page may not.
  function download(text, file, type, notice) {
    if (downloadsRefused()) {
      element(notice).textContent = 'The page that shows this one does not let it save files: ' +
                                    'open egacolors on its own to download ' + file + '.';
      return;
    }
    element(notice).textContent = '';
    var url = URL.createObjectURL(new Blob([text], {type: type + ';charset=utf-8'}));
    var link = document.createElement('a');
    link.href = url;
    link.download = file;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 1000);
  }

  // The colours in a format of --colors, as the desktop program writes them.
  function colorText(format, defaultPalette) {
    return withStackString(format, function (pointer) {
      var text = Module['_egacolors_page_colors'](pointer, defaultPalette ? 1 : 0);
      return text ? UTF8ToString(text) : null;
    });
  }

  function downloadColors(format) {
    var defaultPalette = element('default-palette').checked;
    var file = kColorFiles[format].file;
    if (defaultPalette) file = file.replace('egacolors', 'egacolors-default-palette');
    download(colorText(format, defaultPalette), file, kColorFiles[format].type, 'colors-notice');
  }

  // ---- The end -----------------------------------------------------------------

  function showEnded(status) {
    setUpRest();
    running = false;
    element('ended-message').textContent = status === 0
        ? 'The program has ended.'
        : 'The program has ended with status ' + status + '.';
    element('ended').hidden = false;
    element('start-again').focus();
  }

  function startAgain() {
    element('ended').hidden = true;
    focusScreen();
    running = true;
    push(protocol.startAgain);
  }

  // ---- When it cannot start ----------------------------------------------------

  function cannotStart(sentence) {
    running = false;
    element('screen-box').classList.add('cannot-start-here');
    var message = element('cannot-start');
    message.textContent = sentence;
    message.hidden = false;
    element('ended').hidden = true;
  }

  var kNoWebAssembly = 'This browser or this site does not allow WebAssembly, which the program needs to run.';

  // Whether the site's policy lets the page compile WebAssembly: one
  // without 'wasm-unsafe-eval' refuses it. Asked only once the program
  // failed to load, since the question itself costs a compilation.
  function webAssemblyAllowed() {
    try {
      new WebAssembly.Module(new Uint8Array([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00]));
      return true;
    } catch (error) {
      return false;
    }
  }

  // The program's WebAssembly, unpacked and compiled since the page's first
  // script (hosts/web/page_unpack.js); emscripten waits for it here.
  function instantiateProgram(imports, receive) {
    if (typeof WebAssembly !== 'object') {
      cannotStart(kNoWebAssembly);
      return {};
    }
    if (typeof DecompressionStream !== 'function') {
      cannotStart('This browser is too old for the page: it cannot unpack the program.');
      return {};
    }
    var module = null;
    EgaProgram
        .then(function (compiled) {
          performance.mark('egacolors-program-compiled');
          module = compiled;
          return WebAssembly.instantiate(compiled, imports);
        })
        .then(function (instance) { receive(instance, module); },
              function () {
                cannotStart(webAssemblyAllowed() ? 'The program could not be loaded: this copy of the page may be damaged.'
                                                 : kNoWebAssembly);
              });
    return {};
  }

  function stopped() { cannotStart('The program has stopped because of an error in the page.'); }

  // ---- Start-up ------------------------------------------------------------------

  function on(id, type, handler) { element(id).addEventListener(type, handler); }

  // What the first picture needs: the keys, the focus hint, and the parts of
  // the page whose showing moves the screen (the on-screen keys, the
  // fullscreen button).
  function start() {
    protocol = JSON.parse(UTF8ToString(Module['_egacolors_page_protocol']()));
    window.addEventListener('keydown', onKeyDown);
    for (var gesture of ['keydown', 'pointerdown', 'pointerup', 'click']) {
      window.addEventListener(gesture, startAudioOnGesture, true);
    }
    window.addEventListener('focus', showFocusHint);
    window.addEventListener('blur', showFocusHint);
    if (!document.fullscreenEnabled) element('fullscreen').hidden = true;
    showTouchKeys();
    showFocusHint();
    running = true;
    performance.mark('egacolors-program-started');
  }

  // The rest, once the first picture has been painted (or the program has
  // ended without one): the controls, the on-screen keys and taps, the
  // screen's text, and the display canvas, which takes over from #screen
  // at its next waiting point.
  function setUpRest() {
    if (restSetUp) return;
    restSetUp = true;
    window.addEventListener('pointerdown', noticeTouch, true);
    on('printer', 'change', function () { push(protocol.printerSwitched); });
    on('download', 'click', function () {
      download(paperBytes.join(''), 'egacolors-colors.txt', 'text/plain', 'paper-notice');
    });
    on('print', 'click', function () { window.print(); });
    on('clear', 'click', clearPaper);
    on('start-again', 'click', startAgain);
    on('keys-toggle', 'click', function () {
      touchKeysChosen = element('touch-keys').hidden;
      showTouchKeys();
    });
    on('mute', 'click', toggleMute);
    if (document.fullscreenEnabled) {
      on('fullscreen', 'click', toggleFullscreen);
      document.addEventListener('fullscreenchange', showFullscreen);
    }
    on('typing', 'keydown', onTypingKey);
    on('typing', 'input', function (event) { if (!event.isComposing) sendTyped(); });
    on('typing', 'compositionend', sendTyped);
    on('typing', 'focus', function () { showTyping(true); });
    on('typing', 'blur', function () { showTyping(false); });
    for (var button of element('color-downloads').querySelectorAll('button[data-format]')) {
      button.addEventListener('click', function (event) { downloadColors(event.currentTarget.dataset.format); });
    }
    coarsePointer.addEventListener('change', showTouchKeys);
    setUpTouchKeys();
    setUpScreenTaps();
    if (waitingText) showText(waitingText.text, waitingText.alarm);
    waitingText = null;
    watchDisplay();
  }

  // The rest comes after the frame that paints the first picture; a page
  // that is not painted (a hidden tab, a frame out of sight) waits at most
  // the longer time for it.
  var kPaintLatestMs = 1000;

  function afterPaint() {
    requestAnimationFrame(function () {
      setTimeout(function () {
        performance.mark('egacolors-first-frame-painted');
        setUpRest();
      }, 0);
    });
    setTimeout(setUpRest, kPaintLatestMs);
  }

  return {
    start: start,
    instantiateProgram: instantiateProgram,
    stopped: stopped,
    nextEvent: function () { return events.length > 0 ? events.shift() : protocol.noEvent; },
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
    displayWidth: function () { return displaySize.width; },
    displayHeight: function () { return displaySize.height; },
    resizeDisplay: resizeDisplay,
    drawDisplayRows: drawDisplayRows,
    showBackdrop: showBackdrop,
    showText: showText,
    startTone: startTone,
    print: print,
    printerChoice: function () { return element('printer').value; },
    titleStepSeconds: function () { return reducedMotion.matches ? kCalmTitleStepSeconds : 0; },
    showEnded: showEnded,
  };
})();

Module['instantiateWasm'] = EgaPage.instantiateProgram;
Module['onRuntimeInitialized'] = EgaPage.start;
Module['onAbort'] = EgaPage.stopped;
