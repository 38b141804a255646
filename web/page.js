// The page's side of the browser host: the canvas, the keyboard, Web Audio, the model clock's
// frames and SCORES.DAT in the browser's storage. The game calls in through Module.hoplarkPage
// (src/hosts/web/web_host.cpp); the page never calls into the game while it sleeps.
'use strict';

(function () {
  const kWidth = 320;
  const kHeight = 200;
  const kLongestFrameMs = 100; // a slower frame is not raced after
  const kScoresPath = '/hoplark/SCORES.DAT';
  const kScoresKey = 'hoplark/SCORES.DAT';
  const kLargestScoreFile = 16384;

  // A test sets window.hoplarkTest before the page loads: the game's command line, files to put
  // beside it, whether model time runs flat out, and whether to keep every picture and sample.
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

  // --- The picture -------------------------------------------------------------------------

  // The game draws into a 320x200 canvas of its own (the one F12 saves); the page's canvas
  // shows it scaled.
  const picture = document.createElement('canvas');
  picture.width = kWidth;
  picture.height = kHeight;
  const pictureContext = picture.getContext('2d', { willReadFrequently: true });
  const pictureData = pictureContext.createImageData(kWidth, kHeight);
  const stage = document.getElementById('stage');
  const squarePixels = params.get('aspect') === 'square';
  let pictureChanged = false;

  function draw(rgba) {
    pictureData.data.set(rgba);
    pictureContext.putImageData(pictureData, 0, 0);
    pictureChanged = true;
    if (hoplark.firstPictureAt === null) hoplark.firstPictureAt = performance.now();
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
          pictureData.data);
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
        context.drawImage(picture, 0, 0, canvas.width, canvas.height);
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
  let wake = null;

  function nextFrame(wakeUp) {
    wake = wakeUp;
    requestAnimationFrame(onFrame);
  }

  function onFrame(now) {
    let granted = lastFrame === null ? 0 : Math.min(now - lastFrame, kLongestFrameMs) * 1000;
    lastFrame = now;
    if (test && test.fast) granted = 1000000;
    const wakeUp = wake;
    wake = null;
    if (wakeUp) wakeUp(Math.round(granted));
    if (pictureChanged) show();
  }

  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      if (audio) audio.context.suspend();
    } else {
      lastFrame = null;
      if (audio) audio.context.resume();
    }
  });

  // --- The keyboard --------------------------------------------------------------------------

  const kNamedCodes = new Set(['Escape', 'Enter', 'NumpadEnter', 'Backspace', 'Tab', 'Space',
    'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp', 'PageDown']);
  const kMostKeys = 256;
  const keys = [];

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

  window.addEventListener('keydown', (event) => {
    startAudio();
    if (event.code === 'F12') {
      event.preventDefault();
      if (!event.repeat) savePicture();
      return;
    }
    if (event.metaKey) return;
    const typed = typedCharacter(event.key);
    const gameKey = kNamedCodes.has(event.code) || /^Numpad\d$/.test(event.code) ||
                    (typed !== 0 && !event.ctrlKey && !event.altKey);
    if (!gameKey && !/^F\d+$/.test(event.code)) return;
    if (gameKey) event.preventDefault();
    if (keys.length < kMostKeys) keys.push({ code: event.code, typed, state: stateBits(event) });
  });
  stage.addEventListener('pointerdown', () => { startAudio(); screen.focus(); });
  // A double click shows the picture on the whole screen, as F11 or Alt+Enter do in the window.
  stage.addEventListener('dblclick', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  });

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

  // Browsers let a page sound only after the player has done something: the first key or click.
  function startAudio() {
    if (audio || (test && test.silent) || window.Module.arguments.includes('--mute')) return;
    let context;
    try {
      context = new AudioContext({ latencyHint: 'interactive', sampleRate: 48000 });
    } catch (error) {
      audio = { context: null, node: null };
      say(`No sound in this browser (${error.message}).`);
      return;
    }
    audio = { context, node: null, queuedSeconds: 0 };
    const url = URL.createObjectURL(new Blob([kWorklet], { type: 'text/javascript' }));
    context.audioWorklet.addModule(url).then(() => {
      const node = new AudioWorkletNode(context, 'hoplark-speaker',
        { numberOfInputs: 0, outputChannelCount: [1] });
      node.port.onmessage = (event) => { audio.queuedSeconds = event.data; };
      node.connect(context.destination);
      audio.node = node;
      return context.resume();
    }).catch((error) => say(`No sound (${error.message}).`));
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

  function commandLine() {
    if (test && test.args) return test.args.slice();
    const args = [];
    if (params.get('keys') === 'classic') args.push('--classic-keys');
    if (params.has('mute')) args.push('--mute');
    return args;
  }

  function prepareFiles() {
    FS.mkdir('/hoplark');
    const stored = storedScores();
    if (stored !== null) {
      FS.writeFile(kScoresPath, stringToBytes(stored));
      keptScores = stored;
    }
    for (const [path, text] of Object.entries((test && test.files) || {})) {
      FS.writeFile(path, text);
    }
  }

  const hoplark = {
    firstPictureAt: null,
    ended: null,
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
      nextKey: () => keys.shift(),
      keepPicture(name) {
        hoplark.pictures[name] = pictureContext.getImageData(0, 0, kWidth, kHeight).data;
      },
      keepText(name, text) { hoplark.texts[name] = text; },
      say: sayFromGame,
      finished(status) {
        hoplark.ended = status;
        show();
        const ending = status === 0 ? 'The game has ended.' : 'The game stopped.';
        say(lastSaid ? `${ending} ${lastSaid}` : ending);
        playAgain.hidden = false;
      },
    },
  };
  screen.focus();
})();
