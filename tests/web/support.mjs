// What the browser tests and the browser figures share: a scratch folder, the static server
// the README names, headless Chromium, native headless runs and the page's test hook.
import { spawn, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import assert from 'node:assert/strict';
import { after, before } from 'node:test';

const here = path.dirname(new URL(import.meta.url).pathname);
export const root = path.resolve(here, '../..');
export const scriptsDir = path.join(here, 'scripts');
const packages = createRequire(path.join(process.env.HOPLARK_WEB_NODE ||
                                         path.join(root, 'build/web-node'), 'package.json'));
const puppeteer = packages('puppeteer-core');
export const { PNG } = packages('pngjs');

export const webDir = process.env.HOPLARK_WEB_DIR || path.join(root, 'build/web');
export const nativeProgram = process.env.HOPLARK_BINARY || path.join(root, 'build/test/hoplark');
const chromium = process.env.HOPLARK_CHROMIUM || '/usr/bin/chromium';

// A folder of its own for each run, with HOME and the XDG folders inside it, so that nothing
// reads or writes the player's own files.
export function scratchFolder(name) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), `hoplark-web-${name}-`));
  const env = { ...process.env, HOME: folder, XDG_CONFIG_HOME: path.join(folder, 'config'),
    XDG_DATA_HOME: path.join(folder, 'data') };
  return { folder, env, remove: () => fs.rmSync(folder, { recursive: true, force: true }) };
}

// `python3 -m http.server` on a free loopback port, as the README serves the page.
export async function startServer(scratch) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '-b', '127.0.0.1', '-d', webDir],
    { env: scratch.env, stdio: ['ignore', 'pipe', 'pipe'] });
  const port = await new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error(`no server: ${seen}`)), 10000);
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const match = /port (\d+)/.exec(seen);
      if (match) { clearTimeout(timer); resolve(Number(match[1])); }
    });
    server.on('exit', (code) => reject(new Error(`the server ended (${code}): ${seen}`)));
  });
  server.stderr.resume();
  return { url: `http://127.0.0.1:${port}/`, stop: () => server.kill() };
}

export async function launchBrowser(scratch) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    env: scratch.env,
    userDataDir: path.join(scratch.folder, 'chromium'),
    // WebGL without a graphics processor runs on Chromium's software renderer, which it asks to
    // be named: the page here is our own.
    args: ['--no-sandbox', '--no-first-run', '--mute-audio', '--enable-unsafe-swiftshader'],
  });
}

// One file's tests: a scratch folder, the static server and a browser of their own, each made
// before the tests and ended after them. The session's `server` and `browser` are set once the
// tests start.
export function testSession(name) {
  const session = { server: null, browser: null };
  const scratch = scratchFolder(name);
  before(async () => {
    session.server = await startServer(scratch);
    session.browser = await launchBrowser(scratch);
  });
  after(async () => {
    if (session.browser) await session.browser.close();
    if (session.server) session.server.stop();
    scratch.remove();
  });
  return session;
}

// A page that records every console error and uncaught exception in `errors`.
export async function openPage(browser, errors) {
  const page = await browser.newPage();
  await page.setViewport({ width: 960, height: 760 });
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(e.message));
  return page;
}

// Loads the page with the test hook: the game plays `script` (a file of scriptsDir), model time
// flat out (each frame grants `grant` microseconds), every picture and sample kept, `files` (by
// path) put beside it. Resolves with the game's exit status once it has ended.
export async function playScript(page, url, script, { grant = 1000000, files = {} } = {}) {
  const text = fs.readFileSync(path.join(scriptsDir, script), 'utf8');
  const hook = await page.evaluateOnNewDocument((keys, micros, more) => {
    window.hoplarkTest = { args: ['--input', '/test.keys'], files: { '/test.keys': keys, ...more },
      fast: true, grant: micros, capture: true, silent: true };
  }, text, grant, files);
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.hoplark && window.hoplark.ended !== null,
    { timeout: 60000 });
  await page.removeScriptToEvaluateOnNewDocument(hook.identifier);
  return page.evaluate(() => window.hoplark.ended);
}

// What the page kept: pictures as RGBA bytes by name, the speaker's samples.
// `name` empty for the picture as the game last drew it.
export async function keptPicture(page, name) {
  const base64 = await page.evaluate((n) => {
    const data = n ? window.hoplark.pictures[n] : window.hoplark.picture();
    if (!data) return null;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }, name);
  return base64 === null ? null : Buffer.from(base64, 'base64');
}

export async function keptSound(page) {
  const base64 = await page.evaluate(() => {
    const chunks = window.hoplark.sound;
    const total = chunks.reduce((n, c) => n + c.length, 0);
    const all = new Int16Array(total);
    let at = 0;
    for (const c of chunks) { all.set(c, at); at += c.length; }
    const bytes = new Uint8Array(all.buffer);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

// The native program, headless, playing the same script in `folder`; its exit status. The
// speaker sounds through the cone's filter, as the page plays it (a headless run's speaker is
// plain unless asked for).
export function runNative(scratch, script) {
  const run = spawnSync(nativeProgram, ['--headless', '--input', path.join(scriptsDir, script),
    '--wav', 'speaker.wav', '--speaker-filter', 'on'],
  { cwd: scratch.folder, env: scratch.env, encoding: 'utf8' });
  if (run.error) throw run.error;
  return run.status;
}

export function pngPixels(file) {
  return PNG.sync.read(fs.readFileSync(file)).data;
}

// The samples of a WAV file's data chunk, as bytes.
export function wavSamples(file) {
  const wav = fs.readFileSync(file);
  for (let at = 12; at + 8 <= wav.length;) {
    const id = wav.toString('ascii', at, at + 4);
    const size = wav.readUInt32LE(at + 4);
    if (id === 'data') return wav.subarray(at + 8, at + 8 + size);
    at += 8 + size + (size & 1);
  }
  throw new Error(`${file} has no data chunk`);
}

// Loads the page for a game of the player's own, without sound: the browser's storage cleared
// and then given `storage`; `pad` puts a gamepad of the standard mapping in navigator.getGamepads
// (window.testPad, whose buttons and axes the test sets) and says it is there. Model time runs
// flat out until the test sets window.hoplarkTest.fast to false, then `speed` times real time.
export async function openGame(page, url, { storage = {}, pad = false, speed = 1 } = {}) {
  const hook = await page.evaluateOnNewDocument((items, withPad, times) => {
    localStorage.clear();
    for (const [key, value] of Object.entries(items)) localStorage.setItem(key, value);
    window.hoplarkTest = { fast: true, speed: times, silent: true };
    if (!withPad) return;
    const buttons = Array.from({ length: 17 },
      () => ({ pressed: false, touched: false, value: 0 }));
    window.testPad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', buttons,
      axes: [0, 0, 0, 0], timestamp: 0 };
    // As a browser shows a pad: listed, and said to be there, once the player has touched it.
    let shown = false;
    Object.defineProperty(navigator, 'getGamepads',
      { value: () => (shown ? [window.testPad, null] : [null, null]) });
    window.addEventListener('load', () => {
      shown = true;
      window.dispatchEvent(new Event('gamepadconnected'));
    });
  }, storage, pad, speed);
  await page.goto(url, { waitUntil: 'load' });
  await page.removeScriptToEvaluateOnNewDocument(hook.identifier);
  await page.waitForFunction(() => window.hoplark.firstPictureAt !== null, { timeout: 10000 });
}

// The model's time in seconds when the game last yielded to the page.
export const modelSeconds = (page) => page.evaluate(() => window.hoplark.modelMicros / 1e6);

// Waits until the model's clock has passed `seconds`.
export async function modelPasses(page, seconds) {
  await page.waitForFunction((s) => window.hoplark.modelMicros / 1e6 >= s, { timeout: 20000 },
    seconds);
}

// From the title into level 1 at speed 5 by the player's keys, three model seconds or more
// between them: a screen throws away the keys pressed while its tune plays, and a frame of the
// page's flat-out play is a whole model second. Then model time keeps the pace of real time
// (times the page's speed).
export async function intoLevel(page) {
  for (const key of ['Space', 'x', '5']) {
    await modelPasses(page, await modelSeconds(page) + 3);
    await page.keyboard.press(key);
  }
  await modelPasses(page, await modelSeconds(page) + 3);
  await startLevel(page, () => page.keyboard.press('Enter'));
}

// The key that starts the level, `press`, given at the pace of real time; then flat out to five
// model seconds after it, past the level's tune, and at the pace of real time from there. The
// seconds before the spark comes are few: a flat-out model would spend them while the test asks
// whether the key got there.
export async function startLevel(page, press) {
  await realTimeFrom(page, await modelSeconds(page));
  await press();
  await realTimeFrom(page, await modelSeconds(page) + 5);
}

// Flat out up to `seconds` of model time exactly, then at the pace of real time: a spark's
// arrival and the figure's place then do not hang on how many frames the test took to ask.
// A model already past `seconds` stops racing at once.
export async function realTimeFrom(page, seconds) {
  await page.evaluate((s) => {
    window.hoplarkTest.fastUntil = s * 1e6;
    window.hoplarkTest.fast = true;
  }, seconds);
  await page.waitForFunction(() => !window.hoplarkTest.fast, { timeout: 20000 });
}

// The events of a recording the page made, as "WHEN WHAT" without the times: "6", "shift down".
export async function recordedEvents(page) {
  const recording = await page.evaluate(() => window.hoplark.recording());
  return recording.split('\n').filter((line) => line.startsWith('@'))
    .map((line) => line.replace(/^@\S+ /, ''));
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Where the figure stands on level 1's starting girder: the mean column of its pixels between
// the two ladders (the figure is 16 pixels wide and starts at 152..167). A step erases the figure
// before it draws it anew, and a frame may show the picture in between, and on a loaded machine
// the level may be drawn late: the picture is read again until the figure is in it, for three
// seconds at most.
export async function figureX(page) {
  let sum = 0;
  let count = 0;
  for (let tries = 0; tries < 60 && count <= 20; ++tries) {
    if (tries > 0) await sleep(50);
    const picture = await keptPicture(page, '');
    sum = 0;
    count = 0;
    for (let y = 120; y < 136; ++y) {
      for (let x = 136; x < 176; ++x) {
        const at = 4 * (y * 320 + x);
        if (picture[at] || picture[at + 1] || picture[at + 2]) {
          sum += x;
          ++count;
        }
      }
    }
  }
  assert.ok(count > 20, 'the figure is between the ladders');
  return sum / count;
}

// Waits out a walk's frames: long enough for a step at speed 5, short of the spark's arrival.
export const aStep = () => sleep(700);
