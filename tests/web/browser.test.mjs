// The game in headless Chromium against the native program: the same key script, seed and start
// time give the same canvas pictures and the same speaker samples; SCORES.DAT survives a reload;
// the page loads without a console error; the build is small.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import zlib from 'node:zlib';

import {
  keptPicture, keptSound, launchBrowser, openPage, playScript, pngPixels, runNative,
  scratchFolder, startServer, wavSamples, webDir,
} from './support.mjs';

const scratch = scratchFolder('test');
let server;
let browser;
const errors = [];

before(async () => {
  server = await startServer(scratch);
  browser = await launchBrowser(scratch);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
  scratch.remove();
});

// Each script played natively in a folder of its own and in a fresh page of its own.
async function playBoth(script, name, prepare = () => {}) {
  const native = scratchFolder(name);
  prepare(native.folder);
  assert.equal(runNative(native, script), 0, `the native run of ${script}`);
  const page = await openPage(browser, errors);
  assert.equal(await playScript(page, server.url, script), 0, `the page's run of ${script}`);
  return { native, page };
}

describe('the same game as the native program', () => {
  const games = [
    { script: 'title_and_level.keys', pictures: ['title.png', 'level.png'] },
    { script: 'won_game.keys', pictures: ['records.png'] },
  ];
  for (const { script, pictures } of games) {
    test(`${script}: canvas pictures and speaker samples byte for byte`, async () => {
      const { native, page } = await playBoth(script, path.basename(script, '.keys'));
      try {
        for (const name of pictures) {
          const shown = await keptPicture(page, name);
          assert.ok(shown, `the page kept ${name}`);
          const expected = pngPixels(path.join(native.folder, name));
          assert.equal(shown.length, expected.length, `${name}: 320x200 RGBA`);
          assert.ok(shown.equals(expected), `${name}: the canvas holds the native screenshot`);
        }
        const heard = await keptSound(page);
        const expected = wavSamples(path.join(native.folder, 'speaker.wav'));
        assert.ok(expected.length > 48000 * 2, 'the native run made sound');
        assert.equal(heard.length, expected.length, 'as many samples as the native WAV');
        assert.ok(heard.equals(expected), 'the samples of the native WAV');
      } finally {
        await page.close();
        native.remove();
      }
    });
  }
});

test('SCORES.DAT is kept in the browser in its 30-line format and survives a reload', async () => {
  const { native, page } = await playBoth('won_game.keys', 'scores');
  try {
    const stored = await page.evaluate(() => localStorage.getItem('hoplark/SCORES.DAT'));
    const expected = fs.readFileSync(path.join(native.folder, 'SCORES.DAT'));
    assert.ok(stored !== null, 'the page stored the file');
    assert.ok(Buffer.from(stored, 'latin1').equals(expected), 'the native SCORES.DAT, byte for byte');
    assert.equal(stored.split('\r\n').length, 31, '30 lines, each ended by CR LF');

    // After a reload the game reads it back: its first table of records is the native one's
    // with the same SCORES.DAT beside it.
    const reloaded = scratchFolder('reloaded');
    fs.copyFileSync(path.join(native.folder, 'SCORES.DAT'), path.join(reloaded.folder, 'SCORES.DAT'));
    assert.equal(runNative(reloaded, 'records.keys'), 0);
    assert.equal(await playScript(page, server.url, 'records.keys'), 0);
    const shown = await keptPicture(page, 'records_at_start.png');
    assert.ok(shown && shown.equals(pngPixels(path.join(reloaded.folder, 'records_at_start.png'))),
      'the table after the reload shows the stored record');
    reloaded.remove();
  } finally {
    await page.close();
    native.remove();
  }
});

test('the page loads and plays with no console error, and shows its first picture', async () => {
  const page = await openPage(browser, errors);
  try {
    await page.evaluateOnNewDocument(() => localStorage.clear());
    await page.goto(server.url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.hoplark.firstPictureAt !== null, { timeout: 10000 });
    await page.keyboard.press('Space'); // the first key starts the sound, too
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.deepEqual(errors, [], 'no console errors in any page of these tests');
  } finally {
    await page.close();
  }
});

test('build/web holds the page, the script and the WebAssembly only, under 1 MB compressed', () => {
  assert.deepEqual(fs.readdirSync(webDir).sort(),
    ['hoplark.js', 'hoplark.wasm', 'index.html', 'page.js']);
  const compressed = ['hoplark.js', 'hoplark.wasm'].reduce((sum, name) => sum +
    zlib.gzipSync(fs.readFileSync(path.join(webDir, name)), { level: 9 }).length, 0);
  assert.ok(compressed < 1024 * 1024, `${compressed} bytes compressed`);
});
