// The game in headless Chromium against the native program: the same key script, seed and start
// time give the same canvas pictures and the same speaker samples; SCORES.DAT survives a reload;
// the page loads without a console error; the build is small.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import zlib from 'node:zlib';

import {
  keptPicture, keptSound, openPage, playScript, PNG, pngPixels, runNative, scratchFolder,
  testSession, wavSamples, webDir,
} from './support.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const setup = testSession('test');
const errors = [];

// Each script played natively in a folder of its own and in a fresh page of its own.
async function playBoth(script, name, prepare = () => {}) {
  const native = scratchFolder(name);
  prepare(native.folder);
  assert.equal(runNative(native, script), 0, `the native run of ${script}`);
  const page = await openPage(setup.browser, errors);
  assert.equal(await playScript(page, setup.server.url, script), 0,
    `the page's run of ${script}`);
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
    assert.equal(await playScript(page, setup.server.url, 'records.keys'), 0);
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
  const page = await openPage(setup.browser, errors);
  try {
    await page.evaluateOnNewDocument(() => localStorage.clear());
    await page.goto(setup.server.url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.hoplark.firstPictureAt !== null, { timeout: 10000 });
    await page.keyboard.press('Space'); // the first key starts the sound, too
    await sleep(500);
    assert.deepEqual(errors, [], 'no console errors in any page of these tests');
  } finally {
    await page.close();
  }
});

test('build/web holds the page, its scripts and the WebAssembly only, under 1 MB compressed', () => {
  assert.deepEqual(fs.readdirSync(webDir).sort(),
    ['hoplark.js', 'hoplark.wasm', 'index.html', 'page.js', 'touch.js']);
  const compressed = ['hoplark.js', 'hoplark.wasm'].reduce((sum, name) => sum +
    zlib.gzipSync(fs.readFileSync(path.join(webDir, name)), { level: 9 }).length, 0);
  assert.ok(compressed < 1024 * 1024, `${compressed} bytes compressed`);
});

// The page's canvas as the compositor shows it, and the picture the game drew.
async function shownAndDrawn(page) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  const shot = PNG.sync.read(Buffer.from(await page.screenshot({ clip: box })));
  return { box, shot, drawn: await keptPicture(page, '') };
}

test('the canvas shows the picture at 4:3, every pixel the same size and sharp', async () => {
  const page = await openPage(setup.browser, errors);
  try {
    for (const { query, across, down } of [{ query: '', across: 4, down: 3 },
      { query: '?aspect=square', across: 8, down: 5 }]) {
      await playScript(page, setup.server.url + query, 'title_and_level.keys');
      const { box, shot, drawn } = await shownAndDrawn(page);
      assert.ok(Math.abs(box.width * down - box.height * across) <= across, `${across}:${down}`);
      assert.ok(box.width >= 640, 'as large as the page allows');
      // Sharp: every shown pixel that lies well inside one of the picture's pixels, as the
      // whole multiple scaled it, has that pixel's colour exactly; only the thin bands between
      // two of them may blend, as smoothing to the last pixel does.
      const multiple = Math.floor(Math.min(shot.width / 320, shot.height / 200));
      const flat = 0.5 - 0.5 / multiple - 0.02;
      const inside = (centre) => Math.abs(centre - Math.floor(centre) - 0.5) < flat;
      let wrong = 0;
      let checked = 0;
      for (let sy = 0; sy < shot.height; ++sy) {
        const y = (sy + 0.5) * 200 / shot.height;
        if (!inside(y)) continue;
        for (let sx = 0; sx < shot.width; ++sx) {
          const x = (sx + 0.5) * 320 / shot.width;
          if (!inside(x)) continue;
          const a = 4 * (sy * shot.width + sx);
          const b = 4 * (Math.floor(y) * 320 + Math.floor(x));
          ++checked;
          if (shot.data[a] !== drawn[b] || shot.data[a + 1] !== drawn[b + 1] ||
              shot.data[a + 2] !== drawn[b + 2]) ++wrong;
        }
      }
      assert.ok(checked >= 64000, `${checked} shown pixels checked`);
      assert.equal(wrong, 0, `pixels of ${query || 'the 4:3 picture'} shown in another colour`);
    }
  } finally {
    await page.close();
  }
});

test('SCORES.DAT downloads as it is kept, and only a record table uploads', async () => {
  const { native, page } = await playBoth('won_game.keys', 'transfer');
  const downloads = scratchFolder('downloads');
  try {
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior',
      { behavior: 'allow', downloadPath: downloads.folder });
    await page.click('#download-scores');
    const file = path.join(downloads.folder, 'SCORES.DAT');
    for (let i = 0; i < 50 && !fs.existsSync(file); ++i) await sleep(100);
    const expected = fs.readFileSync(path.join(native.folder, 'SCORES.DAT'));
    assert.ok(fs.readFileSync(file).equals(expected), 'the download is the native SCORES.DAT');

    const stored = () => page.evaluate(() => localStorage.getItem('hoplark/SCORES.DAT'));
    const upload = async (name, bytes) => {
      const at = path.join(downloads.folder, name);
      fs.writeFileSync(at, bytes);
      await (await page.$('#upload-file')).uploadFile(at);
      await page.waitForFunction((n) =>
        document.getElementById('message').textContent.includes(n) ||
        document.getElementById('message').textContent.startsWith('Record table loaded'), {}, name);
      return page.$eval('#message', (m) => m.textContent);
    };
    const lines = expected.toString('latin1').split('\r\n');
    const rejected = [
      ['lf.dat', Buffer.from(lines.join('\n'), 'latin1'), '30 lines'],
      ['short.dat', Buffer.from(lines.slice(2).join('\r\n'), 'latin1'), '30 lines'],
      ['score.dat', Buffer.from(['WEB', 'lots', ...lines.slice(2)].join('\r\n'), 'latin1'),
        'line 2 is not a score'],
      ['huge.dat', Buffer.alloc(100000, 0x41), 'larger'],
    ];
    for (const [name, bytes, why] of rejected) {
      const said = await upload(name, bytes);
      assert.match(said, new RegExp(`${name} was not loaded: .*${why}`));
      assert.ok(Buffer.from(await stored(), 'latin1').equals(expected), `${name} left it alone`);
    }
    const renamed = Buffer.from(['PLAYER', ...lines.slice(1)].join('\r\n'), 'latin1');
    assert.match(await upload('renamed.dat', renamed), /^Record table loaded/);
    assert.ok(Buffer.from(await stored(), 'latin1').equals(renamed), 'the upload is kept');
  } finally {
    await page.close();
    native.remove();
    downloads.remove();
  }
});

test('the game\'s messages reach the page\'s console and stay on its status line', async () => {
  const page = await openPage(setup.browser, errors);
  const warnings = [];
  page.on('console', (m) => { if (m.type() === 'warn') warnings.push(m.text()); });
  try {
    const damaged = { '/hoplark/SCORES.DAT': 'WEB\r\n 5 \r\nlots\r\nmore\r\n' };
    assert.equal(await playScript(page, setup.server.url, 'records.keys', { files: damaged }), 0);
    const said = 'hoplark: SCORES.DAT: of the 15 entries, 1 could not be read and 13 are missing; ' +
      'they count as blank';
    assert.deepEqual(warnings.filter((w) => w.startsWith('hoplark: ')), [said], 'said once');
    const status = await page.$eval('#message', (m) => m.textContent);
    assert.ok(status.startsWith('The game has ended.') && status.endsWith(said), status);
  } finally {
    await page.evaluate(() => localStorage.removeItem('hoplark/SCORES.DAT'));
    await page.close();
  }
});

test('F12 downloads the picture as a 320x200 PNG of what the game drew', async () => {
  const page = await openPage(setup.browser, errors);
  const downloads = scratchFolder('picture');
  try {
    await playScript(page, setup.server.url, 'title_and_level.keys');
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior',
      { behavior: 'allow', downloadPath: downloads.folder });
    await page.keyboard.press('F12');
    let saved = [];
    for (let i = 0; i < 50 && saved.length === 0; ++i) {
      await sleep(100);
      saved = fs.readdirSync(downloads.folder).filter((n) => /^hoplark-\d{8}-\d{6}\.png$/.test(n));
    }
    assert.equal(saved.length, 1, 'one picture named hoplark-YYYYMMDD-HHMMSS.png');
    const png = PNG.sync.read(fs.readFileSync(path.join(downloads.folder, saved[0])));
    assert.deepEqual([png.width, png.height], [320, 200]);
    assert.ok(png.data.equals(await keptPicture(page, '')), 'the picture the game drew');
  } finally {
    await page.close();
    downloads.remove();
  }
});
