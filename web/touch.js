// The page on a touch screen: a d-pad, the two jumps and the pause drawn beside or under the
// picture, a number pad at the speed prompt and the system keyboard at the name prompt. They only
// translate, as the keyboard and the gamepads do: the d-pad, the jumps and the pause are the
// buttons of a gamepad of their own, judged by the gamepad's rules (so a held direction repeats,
// the latest press repeats while two are held, and a press goes on from the pause), and the
// number pad and the name's field type keys, so that the bindings, line input and the recording
// see nothing new. page.js starts them with its queue and is told which line the game reads.
'use strict';

window.HoplarkTouch = (function () {
  // What the host's line input kinds are numbered (src/hosts/web/web_host.cpp).
  const kLines = ['none', 'number', 'text'];
  const kButtons = '[data-pad], [data-key], [data-menu]';
  const kNotPrintable = /[^\x20-\x7e]/g; // what the name's field does not pass on

  // A finger that slides from one button to the next lets go of the first and presses the next,
  // as a thumb rolls over a d-pad. Each button counts the fingers on it.
  function buttons(area, press, release) {
    const onButton = new Map(); // a finger to the button it holds
    const fingers = new Map(); // a button to how many fingers hold it
    const hold = (id, button) => {
      onButton.set(id, button);
      const n = fingers.get(button) || 0;
      fingers.set(button, n + 1);
      if (n === 0) { button.classList.add('held'); press(button); }
    };
    const letGo = (id) => {
      const button = onButton.get(id);
      if (!button) return;
      onButton.delete(id);
      const n = fingers.get(button) - 1;
      fingers.set(button, n);
      if (n === 0) { button.classList.remove('held'); release(button); }
    };
    const buttonAt = (x, y) => {
      const under = document.elementFromPoint(x, y);
      const button = under && under.closest(kButtons);
      return button && area.contains(button) ? button : null;
    };
    area.addEventListener('pointerdown', (e) => {
      const button = e.target.closest(kButtons);
      if (!button) return;
      e.preventDefault();
      letGo(e.pointerId);
      hold(e.pointerId, button);
    });
    area.addEventListener('pointermove', (e) => {
      if (!onButton.has(e.pointerId)) return;
      const button = buttonAt(e.clientX, e.clientY);
      if (button === onButton.get(e.pointerId)) return;
      letGo(e.pointerId);
      if (button) hold(e.pointerId, button);
    });
    for (const type of ['pointerup', 'pointercancel']) {
      area.addEventListener(type, (e) => letGo(e.pointerId));
    }
    area.addEventListener('contextmenu', (e) => e.preventDefault());
  }

  // The name's field holds what was typed into it, and the game the same: each change is sent
  // as the Backspaces and characters that make the game's line the field's.
  function nameField(form, field, page) {
    let sent = '';
    field.addEventListener('input', () => {
      const now = field.value.replace(kNotPrintable, '');
      if (now !== field.value) field.value = now;
      let same = 0;
      while (same < sent.length && same < now.length && sent[same] === now[same]) ++same;
      for (let i = same; i < sent.length; ++i) page.typeKey('Backspace', '');
      for (const c of now.slice(same)) page.typeKey('', c);
      sent = now;
    });
    form.addEventListener('submit', (e) => {
      e.preventDefault();
      page.typeKey('Enter', '');
      field.value = '';
      sent = '';
      field.blur();
    });
    return {
      clear() { field.value = ''; sent = ''; },
    };
  }

  // `page`: padButton(button, down), typeKey(code, character), startAudio(), say(text).
  function start(page) {
    const body = document.body;
    const controls = document.getElementById('touch');
    const field = document.getElementById('touch-name-text');
    const name = nameField(document.getElementById('touch-name'), field, page);
    let line = 'none';
    let shown = false;

    function show() {
      if (shown) return;
      shown = true;
      body.classList.add('touch');
      page.say('The arrows walk and climb, the round buttons jump, the bars pause.');
      const hint = document.getElementById('sound');
      if (hint.textContent.startsWith('Click')) hint.textContent = 'Tap for sound.';
    }
    // A touch screen shows the controls from the start; a first touch shows them on any other.
    const coarse = window.matchMedia('(pointer: coarse)');
    if (coarse.matches) show();
    coarse.addEventListener('change', () => { if (coarse.matches) show(); });
    window.addEventListener('pointerdown', (e) => { if (e.pointerType === 'touch') show(); },
      { capture: true });
    // Browsers let a page sound only once a finger has lifted.
    controls.addEventListener('pointerup', () => page.startAudio());

    // Every control answers as the finger comes down, the menu button too.
    buttons(controls, (button) => {
      const { pad, key, types } = button.dataset;
      if (pad) page.padButton(Number(pad), true);
      else if (key !== undefined) page.typeKey(key, types || '');
      else body.classList.toggle('menu');
    }, (button) => {
      if (button.dataset.pad) page.padButton(Number(button.dataset.pad), false);
    });

    return {
      // The game has ended: the page's buttons show, Play again among them.
      ended() {
        this.lineInput(0);
        body.classList.add('menu');
      },
      // The game began or ended reading a line.
      lineInput(kind) {
        line = kLines[kind] || 'none';
        controls.dataset.line = line;
        name.clear();
        if (line === 'text' && shown) field.focus();
        else if (document.activeElement === field) field.blur();
      },
    };
  }

  return { start };
})();
