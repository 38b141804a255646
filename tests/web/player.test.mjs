// The player's hands on the page, as on the window: keys bound in the page's storage, the
// settings panel, a gamepad, the pause and the key help standing the game still, a recording
// that replays natively to the same end, and the sound hint.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import {
  aStep, figureX, intoLevel, keptPicture, modelPasses, modelSeconds, nativeProgram, openGame,
  openPage, PNG, pngPixels, recordedEvents, scratchFolder, sleep, testSession,
} from './support.mjs';

const setup = testSession('player');
const errors = [];

// Each test in a page of its own, closed after it; no console error in any of them.
async function withPage(body) {
  const page = await openPage(setup.browser, errors);
  try {
    await body(page);
    assert.deepEqual(errors, [], 'no console errors');
  } finally {
    await page.close();
  }
}

const overlay = (page) => page.evaluate(() => window.hoplark.overlay);
const message = (page) => page.$eval('#message', (m) => m.textContent);

test('keys bound in the page\'s storage move the figure, and the keys they took do nothing', () =>
  withPage(async (page) => {
    const storage = { 'hoplark/keys': 'walk_right = D\nwalk_left = Ctrl+Q\n' };
    await openGame(page, setup.server.url, { storage });
    await intoLevel(page);
    const start = await figureX(page);
    await page.keyboard.press('ArrowRight'); // walk_right's own key no longer walks
    await aStep();
    assert.ok(Math.abs(await figureX(page) - start) < 1, 'Right, bound away, does nothing');
    await page.keyboard.press('d');
    await aStep();
    const afterD = await figureX(page);
    assert.ok(afterD > start + 6, `D walks right (${start} to ${afterD})`);
    await page.keyboard.down('Control');
    await page.keyboard.press('q');
    await page.keyboard.up('Control');
    await aStep();
    const back = await figureX(page);
    assert.ok(back < afterD - 6, `Ctrl+Q walks left (${afterD} to ${back})`);
    const events = (await recordedEvents(page)).filter((e) => !/^(ctrl|shift|alt) /.test(e));
    assert.deepEqual(events.slice(-2), ['6', '4'], 'recorded as the PC keys of the actions');
    assert.ok(!events.includes('d') && !events.includes('Right') && !events.includes('q'));
  }));

test('the keys panel binds at once, says what it could not use, keeps the text and stands the ' +
     'game still while it is open', () => withPage(async (page) => {
  await openGame(page, setup.server.url);
  await modelPasses(page, 1);
  const placeholder = () => page.$eval('#keys-text', (t) => t.placeholder);
  assert.match(await placeholder(), /^walk_right = keypad 6, Right$/m, 'the keys as bound now');

  await page.click('#keys');
  await page.waitForFunction(() => window.hoplark.overlay.startsWith('Paused'));
  const still = await modelSeconds(page);
  const typed = 'walk_right = D\nwalk_left = Q!\njump_up = Space\n';
  await page.type('#keys-text', typed);
  await page.click('#keys-save');
  await page.waitForFunction(() => /^walk_right = D$/m.test(
    document.getElementById('keys-text').placeholder));
  assert.equal(await message(page),
    'hoplark: keys:2: walk_left: "Q!" is not a key name (did you mean Q?); the action keeps its ' +
    'keys');
  assert.match(await placeholder(), /^walk_left = keypad 4, Left$/m, 'the bad line binds nothing');
  assert.match(await placeholder(), /^jump_up = Space$/m);
  assert.equal(await page.evaluate(() => localStorage.getItem('hoplark/keys')), typed,
    'kept as typed');
  assert.equal(await modelSeconds(page), still, 'the game stood still meanwhile');
  assert.deepEqual(await recordedEvents(page), [], 'what was typed in the panel is its own');

  await page.click('#keys-defaults');
  await page.waitForFunction(() => /^walk_right = keypad 6, Right$/m.test(
    document.getElementById('keys-text').placeholder));
  assert.equal(await page.evaluate(() => localStorage.getItem('hoplark/keys')), null);
  await page.click('#keys'); // closing the panel goes on
  await page.waitForFunction(() => window.hoplark.overlay === '');
  await modelPasses(page, still + 1);

  // Stored keys are read at the start, with the same words for a bad line.
  await openGame(page, setup.server.url, { storage: { 'hoplark/keys': 'jump = Space\n' } });
  await page.waitForFunction(() =>
    document.getElementById('message').textContent.startsWith('hoplark: keys'));
  assert.equal(await message(page),
    'hoplark: keys:1: "jump" is not an action of [keys]; the line is left out');
  assert.equal(await page.$eval('#keys-text', (t) => t.value), 'jump = Space\n');
}));

test('a gamepad walks by the window\'s rules; Start pauses and any button goes on', () =>
  withPage(async (page) => {
    await openGame(page, setup.server.url, { pad: true });
    await intoLevel(page);
    const press = (button, down) => page.evaluate((b, d) => {
      window.testPad.buttons[b].pressed = d;
    }, button, down);
    const tilt = (x) => page.evaluate((v) => { window.testPad.axes[0] = v; }, x);
    // Held until the game has the press, then let go before it repeats: on a loaded machine a
    // frame of the page, which reads the pad, may take longer than a short press.
    const taken = async (hold, release) => {
      const before = (await recordedEvents(page)).length;
      await hold();
      await page.waitForFunction((n) => window.hoplark.recording().split('\n')
        .filter((line) => line.startsWith('@')).length > n, {}, before);
      await release();
    };
    const start = await figureX(page);
    await taken(() => press(15, true), () => press(15, false)); // the d-pad's right
    await aStep();
    const stepped = await figureX(page);
    assert.ok(stepped > start + 6, `the d-pad walks right (${start} to ${stepped})`);
    await taken(() => tilt(-1), () => tilt(0));
    await aStep();
    assert.ok(await figureX(page) < stepped - 6, 'the stick walks left');

    await press(9, true); // Start
    await page.waitForFunction(() => window.hoplark.overlay.startsWith('Paused'));
    await press(9, false);
    const still = await modelSeconds(page);
    await sleep(300);
    assert.equal(await modelSeconds(page), still, 'the game stands still');
    await press(1, true); // B goes on, and jumps no further
    await page.waitForFunction(() => window.hoplark.overlay === '');
    await press(1, false);
    await aStep();
    assert.ok(await modelSeconds(page) > still, 'the game went on');
    assert.deepEqual(await recordedEvents(page), ['Space', 'x', '5', 'Enter', '6', '4'],
      'the pad\'s presses as the PC keys of their actions; Start and the B that went on, none');
  }));

// How many of the picture's pixels the page's canvas shows in another colour, each looked at in
// its middle, where the sharp scaling shows its colour exactly.
async function shownOtherwise(page, picture) {
  const box = await page.$eval('#screen', (s) => {
    const r = s.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  const shot = PNG.sync.read(Buffer.from(await page.screenshot({ clip: box })));
  let otherwise = 0;
  for (let y = 0; y < 200; ++y) {
    for (let x = 0; x < 320; ++x) {
      const a = 4 * (Math.floor((y + 0.5) * shot.height / 200) * shot.width +
                     Math.floor((x + 0.5) * shot.width / 320));
      const b = 4 * (y * 320 + x);
      if ([0, 1, 2].some((i) => shot.data[a + i] !== picture[b + i])) ++otherwise;
    }
  }
  return otherwise;
}

// The rows of the status line, where the bonus stands.
const statusLine = (picture) => picture.subarray(4 * 320 * 192);

test('the pause, a lost focus and a hidden page stand the game still: its clock, the bonus, ' +
     'the picture', () => withPage(async (page) => {
  await openGame(page, setup.server.url, { speed: 20 }); // ten model seconds in half a real one
  await intoLevel(page);
  const standsStill = async (what) => {
    await page.waitForFunction(() => window.hoplark.overlay.startsWith('Paused'));
    const model = await modelSeconds(page);
    const picture = await keptPicture(page, '');
    await sleep(1500); // thirty model seconds, were it going
    assert.equal(await modelSeconds(page), model, `${what}: the model's clock stands still`);
    assert.ok((await keptPicture(page, '')).equals(picture), `${what}: the picture, bonus too`);
    return picture;
  };
  const goesOn = async (what, picture) => {
    await page.waitForFunction(() => window.hoplark.overlay === '');
    await sleep(1500);
    assert.ok(!statusLine(await keptPicture(page, '')).equals(statusLine(picture)),
      `${what}: then the bonus falls again`);
  };

  await page.keyboard.press('Pause');
  const paused = await standsStill('Pause');
  const labelled = await shownOtherwise(page, paused);
  assert.ok(labelled > 500 && labelled < 4000,
    `the label is over the page's copy of the picture (${labelled} pixels), not in the game's`);
  await page.keyboard.press('z'); // goes on, and goes no further
  await goesOn('Pause', paused);

  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  const blurred = await standsStill('a lost focus');
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await goesOn('the focus back', blurred);

  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const hidden = await standsStill('a hidden page');
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: false, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.keyboard.press('z');
  await goesOn('a key', hidden);
  assert.ok(!(await recordedEvents(page)).includes('z'), 'the keys that went on are no one\'s');
}));

test('F1 shows the keys over the picture; the key that ends it reaches neither the game nor the ' +
     'recording', () => withPage(async (page) => {
  await openGame(page, setup.server.url);
  await modelPasses(page, 2);
  const title = await keptPicture(page, '');
  await page.keyboard.press('F1');
  await page.waitForFunction(() => window.hoplark.overlay.startsWith('Keys as bound now'));
  assert.match(await overlay(page), /^walk right +keypad 6, Right$/m);
  assert.match(await overlay(page), /^jump left +X$/m, 'and the gamepad\'s buttons');
  const model = await modelSeconds(page);
  await page.keyboard.press('Space');
  await page.waitForFunction(() => window.hoplark.overlay === '');
  await modelPasses(page, model + 10);
  assert.ok((await keptPicture(page, '')).equals(title),
    'still the title: F1 and Space went to no one');
  assert.deepEqual(await recordedEvents(page), []);
  await page.keyboard.press('Space');
  await page.waitForFunction(() => window.hoplark.recording().includes(' Space\n'));
  await modelPasses(page, await modelSeconds(page) + 2);
  assert.ok(!(await keptPicture(page, '')).equals(title), 'the next Space leaves the title');
}));

// The recording with a screenshot event put in at this model time, after the events before it.
function withScreenshotAt(recording, micros, name) {
  const lines = recording.trimEnd().split('\n');
  const at = (line) => (line.startsWith('@') ? Number(line.slice(1).split(' ')[0]) * 1e6 : -1);
  let index = lines.length;
  while (index > 0 && at(lines[index - 1]) > micros) --index;
  lines.splice(index, 0, `@${(micros / 1e6).toFixed(6)} screenshot ${name}`);
  return `${lines.join('\n')}\n`;
}

test('a recording downloaded from the page replays natively to the same pictures and ' +
     'SCORES.DAT', () => withPage(async (page) => {
  const downloads = scratchFolder('recording');
  try {
    await openGame(page, setup.server.url);
    await intoLevel(page);
    for (const key of ['ArrowLeft', 'Pause', 'x', 'ArrowRight', 'ArrowRight', 'ArrowRight']) {
      await page.keyboard.press(key);
      await aStep();
    }
    // A picture in the midst of play, at the model moment the pause holds.
    await page.keyboard.press('Pause');
    await page.waitForFunction(() => window.hoplark.overlay.startsWith('Paused'));
    const pausedAt = await page.evaluate(() => window.hoplark.modelMicros);
    const midPlay = await keptPicture(page, '');
    await page.keyboard.press('z');
    await aStep();
    // Esc gets through with Shift held; one that comes while the figure dies is lost, as on the
    // PC (the level starts again without the keys typed meanwhile), so the player presses again.
    const ended = () => page.evaluate(() => window.hoplark.ended !== null);
    for (let tries = 0; tries < 10 && !await ended(); ++tries) {
      await page.keyboard.down('Shift');
      await page.keyboard.press('Escape');
      await page.keyboard.up('Shift');
      await page.waitForFunction(() => window.hoplark.ended !== null, { timeout: 2000 })
        .catch(() => {});
    }
    assert.equal(await page.evaluate(() => window.hoplark.ended), 0, 'the game ended');

    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior',
      { behavior: 'allow', downloadPath: downloads.folder });
    await page.click('#download-recording');
    let saved = [];
    for (let i = 0; i < 50 && saved.length === 0; ++i) {
      await sleep(100);
      saved = fs.readdirSync(downloads.folder).filter((n) => /^hoplark-\d{8}-\d{6}\.keys$/.test(n));
    }
    assert.equal(saved.length, 1, 'one recording named hoplark-YYYYMMDD-HHMMSS.keys');
    const recording = fs.readFileSync(path.join(downloads.folder, saved[0]), 'utf8');
    assert.equal(recording, await page.evaluate(() => window.hoplark.recording()));
    assert.match(recording, /^seed \d+\nstart \d\d:\d\d:\d\d\.\d\d\nkeys modern\n/m);
    const events = await recordedEvents(page);
    assert.deepEqual(events.slice(events.indexOf('Enter') + 1, events.indexOf('Esc') + 1),
      ['Left', 'Right', 'Right', 'Right', 'shift down', 'Esc'],
      'the keys as the game had them: not the pause, nor the key that went on');

    const native = scratchFolder('replay');
    try {
      const replay = (script, args) => spawnSync(nativeProgram,
        ['--headless', '--input', script, ...args],
        { cwd: native.folder, env: native.env, encoding: 'utf8' });
      const run = replay(path.join(downloads.folder, saved[0]), ['--screenshot', 'end.png']);
      assert.equal(run.status, 0, run.stderr);
      const end = pngPixels(path.join(native.folder, 'end.png'));
      assert.ok((await keptPicture(page, '')).equals(end),
        'the page\'s last picture is the replay\'s');
      const stored = await page.evaluate(() => localStorage.getItem('hoplark/SCORES.DAT'));
      assert.ok(Buffer.from(stored, 'latin1').equals(
        fs.readFileSync(path.join(native.folder, 'SCORES.DAT'))), 'and so is SCORES.DAT');

      fs.rmSync(path.join(native.folder, 'SCORES.DAT'));
      fs.writeFileSync(path.join(native.folder, 'mid.keys'),
        withScreenshotAt(recording, pausedAt, 'mid.png'));
      assert.equal(replay('mid.keys', []).status, 0);
      const nativeMid = pngPixels(path.join(native.folder, 'mid.png'));
      assert.ok(midPlay.equals(nativeMid),
        'the picture in the midst of play is the replay\'s at the same model moment');

      // Replayed on the page, flat out from an empty table of records, it shows the same.
      await page.evaluateOnNewDocument(() => {
        localStorage.clear();
        window.hoplarkTest = { fast: true, silent: true };
      });
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }),
        (await page.$('#replay-file')).uploadFile(path.join(native.folder, 'mid.keys'))]);
      await page.waitForFunction(() => window.hoplark.ended !== null, { timeout: 30000 });
      assert.ok((await keptPicture(page, 'mid.png')).equals(nativeMid), 'the page\'s replay');
      await page.click('#download-recording');
      assert.equal(await message(page), 'No recording: this game replays one.');
    } finally {
      native.remove();
    }
  } finally {
    downloads.remove();
  }
}));

test('the sound hint says so once the sound runs', () => withPage(async (page) => {
  await page.goto(setup.server.url, { waitUntil: 'load' });
  const hint = () => page.$eval('#sound', (s) => s.textContent);
  assert.equal(await hint(), 'Click or press a key for sound.');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => document.getElementById('sound').textContent === 'Sound on.');
  await page.goto(`${setup.server.url}?mute`, { waitUntil: 'load' });
  assert.equal(await hint(), 'Sound off.');
}));
