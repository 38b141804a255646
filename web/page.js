// The page's side of the browser host: the canvas, the keyboard and gamepads, Web Audio, the
// model clock's frames, and SCORES.DAT, the player's keys and the recording in the browser's
// storage. The game calls in through Module.hoplarkPage (src/hosts/web/); the page never calls
// into the game while it sleeps: what it has for the game waits in a queue of events that the
// game takes at its next frame.
'use strict';

(function () {
  const kWidth = 320;
  const kHeight = 200;
  const kLongestFrameMs = 100; // a slower frame is not raced after
  const kScoresPath = '/hoplark/SCORES.DAT';
  const kScoresKey = 'hoplark/SCORES.DAT';
  const kLargestScoreFile = 16384;
  const kKeysKey = 'hoplark/keys';
  const kReplayKey = 'hoplark/replay';
  const kReplayPath = '/hoplark/replay.keys';
  const kLargestReplay = 4 << 20; // far more than any game's keys; the session's storage is small

  // A test sets window.hoplarkTest before the page loads: the game's command line, files to put
  // beside it, whether model time runs flat out (or `speed` times real time), and whether to keep
  // every picture and sample.
  const test = window.hoplarkTest || null;
  const params = new URLSearchParams(location.search);

  const screen = document.getElementById('screen');
  const message = document.getElementById('message');
  const say = (text) => { message.textContent = text; };
  // The program's messages (src/hosts/web/page_messages.cpp): the console keeps each, the status
  // line shows the last.
  let lastSaid = null;
  const sayFromGame = (line) => {
    console.warn(line);
    say(line);
    lastSaid = line;
  };
  const soundHint = document.getElementById('sound');

  // --- The picture -------------------------------------------------------------------------

  // The game draws into a 320x200 canvas of its own (the one F12 saves); the page's canvas
  // shows it scaled.
  const picture = document.createElement('canvas');
  picture.width = kWidth;
  picture.height = kHeight;
  const pictureContext = picture.getContext('2d', { willReadFrequently: true });
  const pictureData = pictureContext.createImageData(kWidth, kHeight);
  // While the game stands still, the picture with the pause's or the key help's label over it,
  // which the page shows in place of the game's own (F12 still saves the game's).
  const labelled = document.createElement('canvas');
  labelled.width = kWidth;
  labelled.height = kHeight;
  const labelledContext = labelled.getContext('2d');
  const labelledData = labelledContext.createImageData(kWidth, kHeight);
  let showingLabel = false;
  const stage = document.getElementById('stage');
  const squarePixels = params.get('aspect') === 'square';
  let pictureChanged = false;

  function draw(rgba) {
    pictureData.data.set(rgba);
    pictureContext.putImageData(pictureData, 0, 0);
    pictureChanged = true;
    if (hoplark.firstPictureAt === null) hoplark.firstPictureAt = performance.now();
  }

  function label(rgba, text) {
    hoplark.overlay = text;
    showingLabel = rgba !== null;
    if (showingLabel) {
      labelledData.data.set(rgba);
      labelledContext.putImageData(labelledData, 0, 0);
    }
    show();
  }

  // The window's sharp scaling: the picture at 4:3 (or square pixels) as large as fits,
  // letterboxed, as if scaled nearest-neighbour to the largest whole multiple that fits and then
  // smoothed to the last pixel, so that every pixel has the same size and the edges stay sharp.
  // A graphics processor does both steps in one pass: each pixel of the page's canvas samples the
  // picture bilinearly at a point pulled toward the middle of its source pixel.
  function layout(width, height) {
    const across = squarePixels ? 8 : 4;
    const down = squarePixels ? 5 : 3;
    let w = width;
    let h = height;
    if (w * down > h * across) w = Math.floor(h * across / down);
    else h = Math.floor(w * down / across);
    w = Math.max(w, 1);
    h = Math.max(h, 1);
    const multiple = Math.max(1, Math.min(Math.floor(w / kWidth), Math.floor(h / kHeight)));
    return { w, h, multiple };
  }

  const kVertexShader = `
    attribute vec2 corner;
    varying vec2 at;
    void main() {
      at = vec2(corner.x, 1.0 - corner.y) * vec2(${kWidth}.0, ${kHeight}.0);
      gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
    }`;
  const kFragmentShader = `
    precision highp float;
    uniform sampler2D picture;
    uniform float multiple;
    varying vec2 at;
    void main() {
      vec2 pixel = floor(at);
      vec2 fromMiddle = fract(at) - 0.5;
      vec2 plateau = vec2(0.5 - 0.5 / multiple);
      vec2 blend = (fromMiddle - clamp(fromMiddle, -plateau, plateau)) * multiple + 0.5;
      gl_FragColor = texture2D(picture, (pixel + blend) / vec2(${kWidth}.0, ${kHeight}.0));
    }`;

  // Rendered by software, WebGL would cost more than a processor core at 60 frames a second.
  function softwareRendered(gl) {
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    const renderer = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : '';
    return /swiftshader|llvmpipe|softpipe|software/i.test(renderer);
  }

  // The graphics processor draws the page's canvas: both steps in one pass, as above. Null where
  // the browser has no WebGL on a graphics processor.
  function glView(canvas) {
    const gl = canvas.getContext('webgl', { alpha: false, antialias: false, depth: false });
    if (!gl || softwareRendered(gl)) return null;
    const shader = (type, source) => {
      const s = gl.createShader(type);
      gl.shaderSource(s, source);
      gl.compileShader(s);
      return s;
    };
    const program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER, kVertexShader));
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER, kFragmentShader));
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
      console.warn(`The picture is scaled without WebGL: ${gl.getProgramInfoLog(program)}`);
      return null;
    }
    gl.useProgram(program);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 0, 1, 0, 0, 1, 1, 1]), gl.STATIC_DRAW);
    const corner = gl.getAttribLocation(program, 'corner');
    gl.enableVertexAttribArray(corner);
    gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
    gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, kWidth, kHeight, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
    const multiple = gl.getUniformLocation(program, 'multiple');
    return {
      fit(place) {
        canvas.width = place.w;
        canvas.height = place.h;
        gl.viewport(0, 0, place.w, place.h);
        gl.uniform1f(multiple, place.multiple);
      },
      show() {
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, kWidth, kHeight, gl.RGBA, gl.UNSIGNED_BYTE,
          (showingLabel ? labelledData : pictureData).data);
        gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      },
    };
  }

  // Without one, the page makes the whole multiple nearest-neighbour and the browser's compositor
  // smooths it to the size shown.
  function canvasView(canvas) {
    const context = canvas.getContext('2d', { alpha: false, willReadFrequently: true });
    return {
      fit(place) {
        canvas.width = kWidth * place.multiple;
        canvas.height = kHeight * place.multiple;
      },
      show() {
        context.imageSmoothingEnabled = false;
        context.drawImage(showingLabel ? labelled : picture, 0, 0, canvas.width, canvas.height);
      },
    };
  }

  const view = glView(document.createElement('canvas')) ? glView(screen) : canvasView(screen);

  function show() {
    pictureChanged = false;
    view.show();
  }

  function fitScreen() {
    const ratio = window.devicePixelRatio || 1;
    const place = layout(Math.round(stage.clientWidth * ratio),
      Math.round(stage.clientHeight * ratio));
    screen.style.width = `${place.w / ratio}px`;
    screen.style.height = `${place.h / ratio}px`;
    view.fit(place);
    show();
  }
  new ResizeObserver(fitScreen).observe(stage);

  function localStamp() {
    const d = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-` +
           `${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}`;
  }

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  function savePicture() {
    const name = `hoplark-${localStamp()}.png`;
    picture.toBlob((blob) => {
      if (!blob) { say('The picture could not be saved.'); return; }
      download(blob, name);
      say(`Saved the picture as ${name}.`);
    }, 'image/png');
  }

  // --- The model clock -----------------------------------------------------------------------

  // Each animation frame grants the model the real time since the one before. A hidden tab gets
  // no frames, so the game stands still; the first frame after it grants nothing.
  let lastFrame = null;
  let frameNow = 0;
  let wake = null;

  function nextFrame(wakeUp, modelMicros) {
    hoplark.modelMicros = modelMicros;
    wake = wakeUp;
    requestAnimationFrame(onFrame);
  }

  function onFrame(now) {
    let granted = lastFrame === null ? 0 : Math.min(now - lastFrame, kLongestFrameMs) * 1000;
    lastFrame = now;
    frameNow = now;
    if (test && test.speed) granted *= test.speed;
    if (test && test.fast) granted = 1000000;
    // A test that plays flat out up to a model time stops there, to the microsecond, whatever
    // the frames it takes to learn that the model got there.
    if (test && test.fast && test.fastUntil !== undefined) {
      const left = test.fastUntil - hoplark.modelMicros;
      if (left <= granted) {
        granted = Math.max(0, left);
        test.fast = false;
      }
    }
    pollPads(now);
    const wakeUp = wake;
    wake = null;
    if (wakeUp) wakeUp(Math.round(granted));
    if (pictureChanged) show();
  }

  // Leaving the page pauses the game, as leaving the window does; coming back goes on.
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      queue(Kind.focusLost);
      if (audio && audio.context) audio.context.suspend();
    } else {
      lastFrame = null;
      if (audio && audio.context) audio.context.resume();
    }
  });
  window.addEventListener('blur', () => queue(Kind.focusLost));
  window.addEventListener('focus', () => queue(Kind.focusGained));

  // --- The game's events ---------------------------------------------------------------------

  // What the page has for the game, as src/hosts/web/web_events.cpp numbers the kinds.
  const Kind = { keyDown: 1, keyUp: 2, padButton: 3, padStick: 4, padGone: 5, focusLost: 6,
    focusGained: 7, keys: 8 };
  const kMostEvents = 256;
  const events = [];
  let event = null; // the one the game took last

  function queue(kind, text = '', numbers = [], reals = []) {
    if (hoplark.ended !== null || events.length >= kMostEvents) return;
    events.push({ kind, text, numbers, reals });
  }

  function nextEvent() {
    event = events.shift() || null;
    return event;
  }

  // --- The keyboard --------------------------------------------------------------------------

  // Every key goes to the game, which reads it by the player's bindings. The page keeps from the
  // browser the keys that type or move in the game and those the bindings give an action; other
  // chords with Ctrl or Alt, the function keys left unbound and the system key stay the browser's.
  const kNamedCodes = new Set(['Escape', 'Enter', 'NumpadEnter', 'Backspace', 'Tab', 'Space',
    'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp', 'PageDown']);
  // "CODE ALT CTRL" to the action the bindings give that key: the game says at its start and
  // whenever the keys are bound anew.
  let boundKeys = new Map();
  const chordOf = (e) => `${e.code} ${e.altKey ? 1 : 0} ${e.ctrlKey ? 1 : 0}`;

  function keysBound(lines, bound) {
    boundKeys = new Map(lines.split('\n').filter((l) => l).map((line) => {
      const [code, alt, ctrl, action] = line.split(' ');
      return [`${code} ${alt} ${ctrl}`, action];
    }));
    keysText.placeholder = bound;
  }

  // Once the game has ended, the page does the window's actions itself.
  function afterTheGame(action) {
    if (action === 'screenshot') savePicture();
    if (action === 'full_screen') toggleFullScreen();
  }

  // Keys typed into the page's own fields are theirs (the name's field of the touch controls
  // hands the game what it holds itself).
  const typing = (e) => e.target instanceof Element &&
    e.target.closest('textarea, input[type=text]') !== null;
  // The lock and shift states of the last key event, which the touch controls' keys keep.
  let lastState = 0;

  function stateBits(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
           (event.getModifierState('NumLock') ? 8 : 0) |
           (event.getModifierState('CapsLock') ? 16 : 0) |
           (event.getModifierState('ScrollLock') ? 32 : 0);
  }

  // The one character a key value holds, or 0 for a key's name ("Shift", "F5").
  function typedCharacter(key) {
    const code = key.codePointAt(0);
    return key.length === String.fromCodePoint(code).length ? code : 0;
  }

  window.addEventListener('keydown', (e) => {
    if (typing(e)) return;
    startAudio();
    if (e.metaKey) return;
    lastState = stateBits(e);
    const action = boundKeys.get(chordOf(e));
    const typed = typedCharacter(e.key);
    const plain = !e.ctrlKey && !e.altKey;
    const gameKey = kNamedCodes.has(e.code) || /^Numpad\d$/.test(e.code) || typed !== 0;
    if (action !== undefined || (plain && gameKey)) e.preventDefault();
    if (hoplark.ended !== null) {
      if (!e.repeat) afterTheGame(action);
      return;
    }
    queue(Kind.keyDown, e.code, [typed, lastState, e.repeat ? 1 : 0]);
  });
  window.addEventListener('keyup', (e) => {
    if (typing(e)) return;
    lastState = stateBits(e);
    queue(Kind.keyUp, e.code, [0, lastState]);
  });
  stage.addEventListener('pointerdown', () => { startAudio(); screen.focus(); });

  // A double click shows the picture on the whole screen, as the full-screen key does.
  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  }
  stage.addEventListener('dblclick', toggleFullScreen);

  // --- Gamepads ------------------------------------------------------------------------------

  // Each frame the page reads the gamepads of the standard mapping and hands the game what
  // changed: each button pressed or let go, the left stick's place, a pad gone. The game judges
  // them by the window's rules.
  const pads = new Map();
  // The page reads none until one shows itself: the browser says so once the player touches a
  // pad, or lists one that was touched before the page was. (Listening at all has the browser
  // look at its devices meanwhile, about 3 % of a core in its own process: the API's price.)
  const listedPads = () => (navigator.getGamepads ? Array.from(navigator.getGamepads()) : []);
  let padsShown = false;
  window.addEventListener('gamepadconnected', () => { padsShown = true; });
  try {
    padsShown = listedPads().some((pad) => pad);
  } catch (error) {
    padsShown = false; // a browser that keeps gamepads from this page
  }

  function pollPads(now) {
    if (!padsShown) return;
    let found = [];
    try {
      found = listedPads();
    } catch (error) {
      found = [];
    }
    const seen = new Set();
    for (const pad of found) {
      if (!pad || !pad.connected || pad.mapping !== 'standard') continue;
      seen.add(pad.index);
      const was = pads.get(pad.index) || { buttons: [], x: 0, y: 0 };
      const is = { buttons: pad.buttons.map((b) => b.pressed), x: pad.axes[0] || 0,
        y: pad.axes[1] || 0 };
      is.buttons.forEach((down, button) => {
        if (down !== Boolean(was.buttons[button])) {
          queue(Kind.padButton, '', [pad.index, button, down ? 1 : 0], [0, 0, now]);
        }
      });
      if (is.x !== was.x || is.y !== was.y) {
        queue(Kind.padStick, '', [pad.index], [is.x, is.y, now]);
      }
      pads.set(pad.index, is);
    }
    for (const index of pads.keys()) {
      if (!seen.has(index)) {
        pads.delete(index);
        queue(Kind.padGone, '', [index]);
      }
    }
  }

  // --- The speaker ---------------------------------------------------------------------------

  // The worklet plays the samples as they come, a frame's worth at a time. It starts once 20 ms
  // are queued; after that it keeps the least queued over each half second near 7.5 ms, dropping
  // what lies beyond (the model's frames and the sound card's clock drift apart), so that the
  // sound lags the picture by no more than a frame and that margin however the frames fall.
  const kWorklet = `
    const kStart = 960, kLeast = 360, kWindow = 187;
    class HoplarkSpeaker extends AudioWorkletProcessor {
      constructor() {
        super();
        this.chunks = []; this.offset = 0; this.queued = 0; this.playing = false;
        this.least = Infinity; this.sum = 0; this.blocks = 0;
        this.port.onmessage = (e) => { this.chunks.push(e.data); this.queued += e.data.length; };
      }
      drop(n) {
        while (n > 0 && this.chunks.length) {
          const left = this.chunks[0].length - this.offset, take = Math.min(left, n);
          this.offset += take; this.queued -= take; n -= take;
          if (this.offset === this.chunks[0].length) { this.chunks.shift(); this.offset = 0; }
        }
      }
      process(inputs, outputs) {
        const out = outputs[0][0];
        if (!this.playing && this.queued >= kStart) this.playing = true;
        let i = 0;
        while (this.playing && i < out.length) {
          if (!this.chunks.length) { this.playing = false; break; }
          const chunk = this.chunks[0], take = Math.min(chunk.length - this.offset, out.length - i);
          out.set(chunk.subarray(this.offset, this.offset + take), i);
          i += take; this.offset += take; this.queued -= take;
          if (this.offset === chunk.length) { this.chunks.shift(); this.offset = 0; }
        }
        out.fill(0, i);
        this.least = Math.min(this.least, this.queued);
        this.sum += this.queued; this.blocks += 1;
        if (this.blocks === kWindow) {
          if (this.playing && this.least > kLeast) this.drop(this.least - kLeast);
          this.port.postMessage(this.sum / this.blocks / sampleRate);
          this.least = Infinity; this.sum = 0; this.blocks = 0;
        }
        return true;
      }
    }
    registerProcessor('hoplark-speaker', HoplarkSpeaker);`;

  let audio = null;

  const muted = () => window.Module.arguments.includes('--mute');

  // Browsers let a page sound only after the player has done something: the first key or click.
  // The hint beside the buttons says so until the sound runs.
  function startAudio() {
    // A touch that was no gesture yet (a finger put down) left the sound waiting.
    if (audio && audio.context && audio.context.state === 'suspended' && !document.hidden) {
      audio.context.resume().catch(() => {});
    }
    if (audio || (test && test.silent) || muted()) return;
    let context;
    try {
      context = new AudioContext({ latencyHint: 'interactive', sampleRate: 48000 });
    } catch (error) {
      audio = { context: null, node: null };
      soundHint.textContent = 'No sound in this browser.';
      say(`No sound in this browser (${error.message}).`);
      return;
    }
    audio = { context, node: null, queuedSeconds: 0 };
    const hint = () => {
      if (context.state === 'running' && audio.node) soundHint.textContent = 'Sound on.';
    };
    context.addEventListener('statechange', hint);
    const url = URL.createObjectURL(new Blob([kWorklet], { type: 'text/javascript' }));
    context.audioWorklet.addModule(url).then(() => {
      const node = new AudioWorkletNode(context, 'hoplark-speaker',
        { numberOfInputs: 0, outputChannelCount: [1] });
      node.port.onmessage = (event) => { audio.queuedSeconds = event.data; };
      node.connect(context.destination);
      audio.node = node;
      return context.resume();
    }).then(hint).catch((error) => {
      soundHint.textContent = 'No sound.';
      say(`No sound (${error.message}).`);
    });
  }

  function play(samples) {
    if (test && test.capture) hoplark.sound.push(Int16Array.from(samples));
    if (!audio || !audio.node || audio.context.state !== 'running') return;
    const floats = new Float32Array(samples.length);
    for (let i = 0; i < samples.length; ++i) floats[i] = samples[i] / 32768;
    audio.node.port.postMessage(floats, [floats.buffer]);
  }

  // --- SCORES.DAT ----------------------------------------------------------------------------

  // The file is kept byte for byte, as a string of one character per byte.
  const bytesToString = (bytes) => Array.from(bytes, (b) => String.fromCharCode(b)).join('');
  const stringToBytes = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));

  function storedScores() {
    try { return localStorage.getItem(kScoresKey); } catch (error) { return null; }
  }

  let keptScores = null;
  let keptStamp = null;

  // Called as the game yields: stores the file when the game has written it anew.
  function keepScores() {
    let stat;
    try { stat = FS.stat(kScoresPath); } catch (error) { return; }
    const stamp = `${stat.mtime.getTime()}:${stat.size}`;
    if (stamp === keptStamp) return;
    keptStamp = stamp;
    const text = bytesToString(FS.readFile(kScoresPath));
    if (text === keptScores) return;
    keptScores = text;
    try {
      localStorage.setItem(kScoresKey, text);
    } catch (error) {
      say(`The record table cannot be kept in this browser (${error.message}).`);
    }
  }

  // 30 lines, each ended by CR LF: a name line and a score line for each of the 15 entries.
  function scoreFileProblem(bytes) {
    if (bytes.length > kLargestScoreFile) return 'it is far larger than a record table';
    const lines = bytesToString(bytes).split('\r\n');
    if (lines.length !== 31 || lines[30] !== '') {
      return 'a record table has 30 lines, each ended by CR LF';
    }
    for (let i = 0; i < 30; ++i) {
      if (/[\r\n]/.test(lines[i])) return `line ${i + 1} holds a stray line end`;
      if (i % 2 === 1 && !/^[ -](\d+(\.\d+)?|\.\d+)(E[+-]\d\d)? $/.test(lines[i])) {
        return `line ${i + 1} is not a score`;
      }
    }
    return null;
  }

  document.getElementById('download-scores').addEventListener('click', () => {
    const text = keptScores !== null ? keptScores : storedScores();
    if (text === null) {
      say('No record table yet: the game writes it when it first shows the records.');
      return;
    }
    download(new Blob([stringToBytes(text)], { type: 'application/octet-stream' }), 'SCORES.DAT');
  });

  document.getElementById('upload-file').addEventListener('change', (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (!file) return;
    file.arrayBuffer().then((buffer) => {
      const bytes = new Uint8Array(buffer);
      const problem = scoreFileProblem(bytes);
      if (problem) {
        say(`${file.name} was not loaded: ${problem}.`);
        return;
      }
      FS.writeFile(kScoresPath, bytes);
      keepScores();
      say('Record table loaded: the game shows it at its next table of records.');
    }).catch((error) => say(`${file.name} could not be read (${error.message}).`));
  });

  // --- The game ------------------------------------------------------------------------------

  const classic = document.getElementById('classic-keys');
  classic.checked = params.get('keys') === 'classic';
  classic.addEventListener('change', () => {
    if (classic.checked) params.set('keys', 'classic');
    else params.delete('keys');
    location.search = params.toString();
  });
  const playAgain = document.getElementById('play-again');
  playAgain.addEventListener('click', () => location.reload());

  // --- The player's keys ---------------------------------------------------------------------

  // The lines of hoplark.ini's [keys], kept in the browser's storage as the player wrote them.
  // The game reads them at its start and again whenever they are saved, and counts them from
  // the next key on; it says in the status line what it could not use. While the panel is open
  // the game stands still, as when the page loses the focus.
  const keysPanel = document.getElementById('keys-panel');
  const keysText = document.getElementById('keys-text');

  function storedKeys() {
    try { return localStorage.getItem(kKeysKey); } catch (error) { return null; }
  }

  document.getElementById('keys').addEventListener('click', () => {
    keysPanel.hidden = !keysPanel.hidden;
    queue(keysPanel.hidden ? Kind.focusGained : Kind.focusLost);
    (keysPanel.hidden ? screen : keysText).focus();
  });

  function bindKeys(text, said) {
    try {
      if (text) localStorage.setItem(kKeysKey, text);
      else localStorage.removeItem(kKeysKey);
    } catch (error) {
      say(`The keys cannot be kept in this browser (${error.message}); they count for this game.`);
      queue(Kind.keys, text);
      return;
    }
    say(hoplark.ended === null ? said : `${said} They count from the next game.`);
    queue(Kind.keys, text);
  }

  document.getElementById('keys-save').addEventListener('click',
    () => bindKeys(keysText.value, 'Keys saved.'));
  document.getElementById('keys-defaults').addEventListener('click', () => {
    keysText.value = '';
    bindKeys('', 'The default keys are back.');
  });

  // --- The recording -------------------------------------------------------------------------

  // The game records the player's keys as a key script; the page offers it for download at any
  // time, and plays a recording again from the start (the page reloads to replay it).
  let recording = '';
  let replay = null;
  try {
    replay = sessionStorage.getItem(kReplayKey);
    sessionStorage.removeItem(kReplayKey);
  } catch (error) {
    replay = null;
  }

  document.getElementById('download-recording').addEventListener('click', () => {
    if (!recording) {
      say(replay !== null ? 'No recording: this game replays one.' : 'Nothing recorded yet.');
      return;
    }
    const name = `hoplark-${localStamp()}.keys`;
    download(new Blob([recording], { type: 'text/plain' }), name);
    say(`Saved the recording as ${name}; "Replay" plays it again, as does hoplark --input.`);
  });

  document.getElementById('replay-file').addEventListener('change', (e) => {
    const file = e.target.files[0];
    e.target.value = '';
    if (!file) return;
    if (file.size > kLargestReplay) {
      say(`${file.name} was not loaded: it is far larger than a recording.`);
      return;
    }
    file.text().then((text) => {
      sessionStorage.setItem(kReplayKey, text);
      location.reload();
    }).catch((error) => say(`${file.name} could not be replayed (${error.message}).`));
  });

  function commandLine() {
    if (test && test.args) return test.args.slice();
    const args = [];
    if (params.get('keys') === 'classic') args.push('--classic-keys');
    if (params.has('mute')) args.push('--mute');
    if (replay !== null) args.push('--input', kReplayPath);
    return args;
  }

  function prepareFiles() {
    FS.mkdir('/hoplark');
    const stored = storedScores();
    if (stored !== null) {
      FS.writeFile(kScoresPath, stringToBytes(stored));
      keptScores = stored;
    }
    if (replay !== null) FS.writeFile(kReplayPath, replay);
    for (const [path, text] of Object.entries((test && test.files) || {})) {
      FS.writeFile(path, text);
    }
  }

  // --- The touch controls (touch.js) --------------------------------------------------------

  // Their d-pad, jumps and pause are the buttons of a gamepad numbered apart from the browser's;
  // their keys are pressed and let go at once.
  const kTouchPad = -1;
  const touch = window.HoplarkTouch.start({
    padButton(button, down) {
      queue(Kind.padButton, '', [kTouchPad, button, down ? 1 : 0], [0, 0, performance.now()]);
    },
    typeKey(code, character) {
      queue(Kind.keyDown, code, [character ? character.codePointAt(0) : 0, lastState, 0]);
      queue(Kind.keyUp, code, [0, lastState]);
    },
    startAudio,
    say,
  });

  const hoplark = {
    firstPictureAt: null,
    ended: null,
    modelMicros: 0, // the model's time when the game last yielded
    overlay: '', // the label over the picture while the game stands still
    recording: () => recording,
    pictures: {},
    texts: {},
    sound: [],
    // The picture as the game last drew it, RGBA.
    picture: () => pictureContext.getImageData(0, 0, kWidth, kHeight).data,
    audioLatency() {
      if (!audio || !audio.context) return null;
      return { base: audio.context.baseLatency || 0, output: audio.context.outputLatency || 0,
        queued: audio.queuedSeconds };
    },
  };
  window.hoplark = hoplark;

  window.Module = {
    arguments: commandLine(),
    preRun: [prepareFiles],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => say(`The game stopped: ${what}`),
    hoplarkPage: {
      nextFrame,
      draw,
      play,
      keepScores,
      nextEvent,
      eventText: () => (event ? event.text : ''),
      frameMs: () => frameNow,
      keysBound,
      label,
      savePicture,
      toggleFullScreen,
      keepRecording(lines) { recording += lines; },
      keepPicture(name) {
        hoplark.pictures[name] = pictureContext.getImageData(0, 0, kWidth, kHeight).data;
      },
      keepText(name, text) { hoplark.texts[name] = text; },
      lineInput: (kind) => touch.lineInput(kind),
      say: sayFromGame,
      finished(status) {
        hoplark.ended = status;
        touch.ended();
        show();
        const ending = status === 0 ? 'The game has ended.' : 'The game stopped.';
        say(lastSaid ? `${ending} ${lastSaid}` : ending);
        playAgain.hidden = false;
      },
    },
  };
  const stored = storedKeys();
  if (stored !== null) {
    keysText.value = stored;
    queue(Kind.keys, stored);
  }
  if (muted()) soundHint.textContent = 'Sound off.';
  screen.focus();
})();
