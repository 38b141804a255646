// The page on a phone, upright and on its side, by touch alone: the controls beside or under the
// picture, the title left, a speed typed on the number pad, the figure walking and jumping with
// two fingers down, the pause; a name typed at the record's prompt; the desktop page without them.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  aStep, figureX, intoLevel, keptPicture, modelPasses, modelSeconds, openGame, openPage,
  recordedEvents, sleep, startLevel, testSession,
} from './support.mjs';

const setup = testSession('touch');
const errors = [];

const kPhones = [
  { name: 'upright', width: 390, height: 844 },
  { name: 'on its side', width: 844, height: 390 },
];

// A page as a phone shows it, the game loaded; closed after `body`, with no console error.
async function onPhone(phone, body, options = {}) {
  const page = await openPage(setup.browser, errors);
  try {
    await page.setViewport({ width: phone.width, height: phone.height, isMobile: true,
      hasTouch: true });
    await openGame(page, setup.server.url, options);
    await body(page);
    assert.deepEqual(errors, [], 'no console errors');
  } finally {
    await page.close();
  }
}

const box = (page, selector) => page.$eval(selector, (e) => {
  const r = e.getBoundingClientRect();
  return { x: r.x, y: r.y, width: r.width, height: r.height };
});
const middle = async (page, selector) => {
  const b = await box(page, selector);
  return [b.x + b.width / 2, b.y + b.height / 2];
};

// A finger put on a control, to lift later.
const fingerOn = async (page, selector) =>
  page.touchscreen.touchStart(...await middle(page, selector));
// A tap lifts the finger at once: one held past the gamepad's repeat delay (a slow machine's
// round trip) would walk on.
async function tap(page, selector) {
  const finger = await fingerOn(page, selector);
  await finger.end();
}

const kRight = '[data-pad="15"]';
const kLeft = '[data-pad="14"]';
const kJumpRight = '[data-pad="1"]';
const kPause = '[data-pad="9"]';
const key = (types) => `#touch-number [data-types="${types}"]`;
const line = (page) => page.$eval('#touch', (t) => t.dataset.line);

// From the title into level 1 by touch: a tap of the d-pad leaves the title and then the table
// of records, and the speed is typed on the number pad; then model time keeps real time's pace.
async function intoLevelByTouch(page) {
  for (let i = 0; i < 2; ++i) {
    await modelPasses(page, await modelSeconds(page) + 3);  // as intoLevel does, and why
    await tap(page, kRight);
  }
  await page.waitForFunction(() => document.getElementById('touch').dataset.line === 'number');
  for (const selector of [key('5'), key('1'), '[data-key="Backspace"]']) await tap(page, selector);
  await startLevel(page, () => tap(page, '[data-key="Enter"]'));
  await page.waitForFunction(() => document.getElementById('touch').dataset.line === 'none');
}

// How many pixels of the rows above the figure's girder differ from `before` in any of the
// pictures of the next `ms`: a figure that jumps shows there.
async function mostChangedAbove(page, before, ms) {
  let most = 0;
  for (const until = Date.now() + ms; Date.now() < until; await sleep(40)) {
    const now = await keptPicture(page, '');
    let changed = 0;
    for (let y = 100; y < 118; ++y) {
      for (let x = 128; x < 224; ++x) {
        const at = 4 * (y * 320 + x);
        if ([0, 1, 2].some((i) => now[at + i] !== before[at + i])) ++changed;
      }
    }
    most = Math.max(most, changed);
  }
  return most;
}

for (const phone of kPhones) {
  test(`${phone.name} (${phone.width}x${phone.height}): the controls stand beside or under the ` +
       'picture, which has the whole width or the whole height; the menu button, a rolling thumb',
  () => onPhone(phone, async (page) => {
    const picture = await box(page, '#screen');
    if (phone.width < phone.height) {
      assert.ok(Math.abs(picture.width - phone.width) <= 1, `the whole width (${picture.width})`);
    } else {
      assert.ok(Math.abs(picture.height - phone.height) <= 1,
        `the whole height (${picture.height})`);
    }
    for (const selector of [kLeft, kRight, '[data-pad="12"]', '[data-pad="13"]', kJumpRight,
      '[data-pad="2"]', kPause, '#touch-menu']) {
      const b = await box(page, selector);
      assert.ok(b.width >= 40 && b.height >= 25, `${selector} is large enough for a finger`);
      assert.ok(b.x >= 0 && b.y >= 0 && b.x + b.width <= phone.width &&
                b.y + b.height <= phone.height, `${selector} is on the screen`);
      const apart = b.x >= picture.x + picture.width || b.x + b.width <= picture.x ||
                    b.y >= picture.y + picture.height || b.y + b.height <= picture.y;
      assert.ok(apart, `${selector} is beside or under the picture, not over it`);
    }
    const shown = (selector) => page.$eval(selector, (e) => e.getClientRects().length > 0);
    assert.equal(await shown('#download-recording'), false, 'the page\'s buttons wait');
    await tap(page, '#touch-menu');
    await page.waitForFunction(() =>
      document.getElementById('download-recording').getClientRects().length > 0, { timeout: 2000 });
    const button = await box(page, '#download-recording');
    assert.ok(button.y >= 0 && button.y + button.height <= phone.height,
      'the menu button shows them on the screen');

    // A thumb that rolls from one arrow to the next lets go of the first and presses the next.
    // (The title takes the one, the table of records the other.)
    const finger = await fingerOn(page, kLeft);
    await finger.move(...await middle(page, '[data-pad="12"]'));
    await finger.end();
    await page.waitForFunction(() => window.hoplark.recording().includes(' 8\n'));
    assert.deepEqual(await recordedEvents(page), ['4', '8']);
  }));

  test(`${phone.name}: the title is left, a speed typed, the figure walks and jumps with a ` +
       'second finger while the first walks on, and the pause',
  () => onPhone(phone, async (page) => {
    await intoLevelByTouch(page);
    assert.deepEqual(await recordedEvents(page), ['6', '6', '5', '1', 'Backspace', 'Enter'],
      'the d-pad as the PC key of walking right; the number pad as typed');

    const start = await figureX(page);
    await tap(page, kRight);
    await aStep();
    const stepped = await figureX(page);
    assert.ok(stepped > start + 6, `a tap walks right (${start} to ${stepped})`);

    await tap(page, kPause);
    await page.waitForFunction(() => window.hoplark.overlay.startsWith('Paused'));
    const still = await modelSeconds(page);
    await sleep(300);
    assert.equal(await modelSeconds(page), still, 'the game stands still');
    await tap(page, kLeft); // goes on, and walks no further (the recording shows no "4")
    await page.waitForFunction(() => window.hoplark.overlay === '');

    // One finger holds walking right; a second holds the jump right and lets go; the first
    // walks on.
    const before = await keptPicture(page, '');
    const walk = await fingerOn(page, kRight);
    await sleep(100);
    const jump = await fingerOn(page, kJumpRight);
    const rose = await mostChangedAbove(page, before, 600);
    await jump.end();
    await sleep(400);
    await walk.end();
    assert.ok(rose > 40, `the figure rose above its girder (${rose} pixels)`);
    const events = (await recordedEvents(page)).slice(6);
    const firstJump = events.indexOf('9');
    assert.equal(events[1], '6', 'the first finger walked before the jump');
    assert.ok(firstJump > 1, 'the second finger jumped');
    assert.ok(events.slice(firstJump).includes('6'), 'and the first walked on once it let go');
    assert.deepEqual([...new Set(events)].sort(), ['6', '9'],
      'neither the pause nor the tap that went on reached the game');
  }));
}

test('upright: the record\'s name is typed with the system keyboard', () =>
  onPhone(kPhones[0], async (page) => {
    await intoLevel(page);
    // "N" ends each level with its bonus: four win the game, a record for the empty table.
    for (let tries = 0; tries < 12 && await line(page) !== 'text'; ++tries) {
      await page.keyboard.down('Shift');
      await page.keyboard.press('KeyN');
      await page.keyboard.up('Shift');
      await page.waitForFunction(() => document.getElementById('touch').dataset.line === 'text',
        { timeout: 3000 }).catch(() => {});
    }
    assert.equal(await line(page), 'text', 'the name prompt shows the name\'s field');
    assert.ok(await page.evaluate(() =>
      document.activeElement === document.getElementById('touch-name-text')),
    'which has the focus, so the system keyboard comes up');
    await page.type('#touch-name-text', 'Adx');
    await page.keyboard.press('Backspace');
    await page.type('#touch-name-text', 'a\u00e9');
    assert.equal(await page.$eval('#touch-name-text', (f) => f.value), 'Ada',
      'the field holds what the game was given: no character the PC has no key for');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() =>
      (localStorage.getItem('hoplark/SCORES.DAT') || '').startsWith('Ada\r\n'), { timeout: 20000 });
    assert.equal(await line(page), 'none');
    const events = await recordedEvents(page);
    assert.deepEqual(events.slice(events.lastIndexOf('N') + 1).filter((e) => !/ /.test(e)),
      ['A', 'd', 'x', 'Backspace', 'a', 'Enter'], 'the field\'s keys as typed, and its Enter');
  }));

test('a page without a touch screen shows no touch controls', async () => {
  const page = await openPage(setup.browser, errors);
  try {
    await openGame(page, setup.server.url);
    assert.equal(await page.$eval('#touch', (t) => getComputedStyle(t).display), 'none');
    assert.notEqual(await page.$eval('#download-scores', (b) => getComputedStyle(b).display),
      'none', 'and the page\'s buttons show as ever');
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});
