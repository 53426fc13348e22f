// page.js -- the page around the game: its console panel, how it ends, fullscreen, the
// pointer's capture, the touch controls, the word of each gamepad, the offline worker and the
// word of a new release; the game itself is holvane.js and holvane.wasm
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
'use strict';

const canvas = document.getElementById('canvas');
const panel = document.getElementById('console');
const message = document.getElementById('message');
const restart = document.getElementById('restart');
const view = document.getElementById('game');

// What the page says once the game has ended, by its exit status.
const kEndings = {
  0: 'The game has ended.',
  1: 'Holvane cannot start here: this browser gives the page no WebGL (it may be turned off ' +
     'in its settings, or the graphics driver refused it).',
};

let running = true;

// The release this page is of, as its own address names it (web/worker.cmake): the files it asks
// for come from the same one, which the offline worker serves.
const release = new URL(document.currentScript.src).search;

// A browser starts its graphics at a page's first WebGL context, on the thread that asks for it:
// on SwiftShader a tenth to a quarter of a second, in which the page could neither paint nor
// take input. A worker asks first, while the game's WebAssembly comes (graphics.js); the game
// waits for it before it makes its own context (web/canvas.cpp), which then takes a few ms.
function warmGraphics() {
  return new Promise(resolve => {
    if (!('OffscreenCanvas' in window)) {
      resolve();
      return;
    }
    const worker = new Worker(`graphics.js${release}`);
    const over = () => {
      worker.terminate();
      resolve();
    };
    worker.addEventListener('message', over);
    worker.addEventListener('error', over);
  });
}

function say(text) {
  message.textContent = text;
  message.hidden = false;
}

// The status is on the page for whoever looks after it, tests included.
function ended(status) {
  running = false;
  document.body.dataset.status = String(status);
  say(kEndings[status] || `The game has ended with status ${status}.`);
  restart.hidden = false;
  if (document.pointerLockElement) document.exitPointerLock();
  for (const pointer of [...held.keys()]) letGo({pointerId: pointer});
}

// The game's WebAssembly, compiled as it comes, or once it has come from a host that does not
// say what it is.
function fetchGame(imports) {
  const file = `holvane.wasm${release}`;
  return WebAssembly.instantiateStreaming(fetch(file), imports)
    .catch(() => fetch(file).then(response => response.arrayBuffer())
      .then(bytes => WebAssembly.instantiate(bytes, imports)));
}

// The page's text is on the screen first, then the game's WebAssembly is asked for: on a slow
// network the page does not wait behind the game's download. A page opened in the background,
// which paints nothing, asks for it at once; a browser that does not tell its paints, after the
// first frame.
function afterFirstPaint() {
  return new Promise(resolve => {
    if (document.hidden) {
      resolve();
    } else if (PerformanceObserver.supportedEntryTypes?.includes('paint')) {
      new PerformanceObserver((entries, observer) => {
        if (!entries.getEntriesByName('first-contentful-paint').length) return;
        observer.disconnect();
        resolve();
      }).observe({type: 'paint', buffered: true});
    } else {
      requestAnimationFrame(() => setTimeout(resolve));
    }
  });
}

window.Module = {
  canvas,
  graphicsWarm: warmGraphics(),
  instantiateWasm(imports, receive) {
    afterFirstPaint().then(() => fetchGame(imports))
      .then(({instance}) => receive(instance), what => Module.onAbort(String(what)));
    return {};
  },
  // Each console line as the game prints it, in the panel and in the browser's console. A line
  // is a block of its own: the browser then takes none of them, nor the panel, as the page's
  // largest paint, which the page's own text has made by then.
  print(line) {
    const row = document.createElement('div');
    row.textContent = line + '\n';
    panel.append(row);
    console.log(line);
  },
  printErr(line) {
    console.error(line);
  },
  // main runs from here, since its loop sleeps between animation frames: Emscripten's own
  // call of main would not see it return.
  noInitialRun: true,
  // In a task of its own, after the runtime's start: the page gets its turn between them. The
  // page has all its files by then: a page of a newer release kept whole hands itself over to
  // that release's worker, which serves the loads after it.
  onRuntimeInitialized() {
    setTimeout(() => Module.ccall('main', 'number', ['number', 'number'], [0, 0], {async: true})
      .then(ended));
    handOver();
  },
  // An exit from inside the game: freeglut's way out when there is no window to be had.
  onExit: ended,
  onAbort(what) {
    running = false;
    document.body.dataset.status = 'aborted';
    say(`The game stopped on an error: ${what}`);
    restart.hidden = false;
  },
};

// Pixels: a press and release this close together are a click, and farther apart a drag,
// which captures nothing.
const kClickTravel = 4;
let pressedAt = null;
canvas.addEventListener('mousedown', event => { pressedAt = [event.clientX, event.clientY]; });
// A click captures the pointer for mouse look and gives the game the keyboard.
canvas.addEventListener('click', event => {
  canvas.focus();
  const travel = pressedAt ? Math.hypot(event.clientX - pressedAt[0], event.clientY - pressedAt[1]) : 0;
  if (running && travel < kClickTravel && document.pointerLockElement !== canvas) {
    canvas.requestPointerLock();
  }
});
// Fullscreen shows the game with its touch controls over the whole screen, held sideways where
// the browser lets the page turn it (a phone's; a desktop's refuses, and nothing turns). A
// browser without fullscreen for an element (an iPhone's Safari) shows no button for it.
const fullscreen = document.getElementById('fullscreen');
fullscreen.hidden = typeof view.requestFullscreen !== 'function';
fullscreen.addEventListener('click', () => {
  view.requestFullscreen()
    .then(() => screen.orientation?.lock?.('landscape'))
    .catch(() => {});
  canvas.focus();
});
// The browser may take the game's graphics away (a GPU reset, or a phone taking back the
// memory of a tab in the background): the game goes on, and its picture comes back when the
// browser gives them back, or else the page goes on saying that it will.
const picture = document.getElementById('picture');
canvas.addEventListener('webglcontextlost', () => { picture.hidden = false; });
canvas.addEventListener('webglcontextrestored', () => { picture.hidden = true; });
// The right button is the game's too: no menu over the canvas.
canvas.addEventListener('contextmenu', event => event.preventDefault());
// The game's runtime has ended; a new one is a new load of the page.
restart.addEventListener('click', () => location.reload());

// Milliseconds between the key events of a held control: a desktop's key repeat, thirty a
// second (GNOME's and Windows' own rate), so that a held arrow walks, turns and looks as fast as
// a held key does. There is no first delay: a keyboard's tells a typed letter from a held one,
// and a control is only ever held to act.
const kRepeatMs = 1000 / 30;

// The key as the keyboard gives it: the game reads its key presses from the canvas.
function giveKey(key) {
  for (const type of ['keydown', 'keyup']) {
    canvas.dispatchEvent(new KeyboardEvent(type, {key, bubbles: true, cancelable: true}));
  }
}

// Quit is Escape, which a locked pointer keeps for the browser: the lock goes first.
function giveControlKey(key) {
  if (!running) return;
  if (key === 'Escape' && document.pointerLockElement) {
    document.addEventListener('pointerlockchange', () => giveKey(key), {once: true});
    document.exitPointerLock();
    return;
  }
  giveKey(key);
}

// Each touch (or pointer) holding a control, by its pointer id: the repeat that it keeps up.
const held = new Map();
function letGo(event) {
  const repeat = held.get(event.pointerId);
  if (!repeat) return;
  clearInterval(repeat.timer);
  held.delete(event.pointerId);
  if (![...held.values()].some(other => other.button === repeat.button)) {
    repeat.button.classList.remove('held');
  }
}
for (const button of document.querySelectorAll('#touch button')) {
  const key = button.dataset.key;
  const once = button.hasAttribute('data-once');
  // A control gives its key at once, and a walk, turn or look again while it is held; Pause
  // and Quit act once a press, since a repeated pause would only toggle back and forth.
  button.addEventListener('pointerdown', event => {
    event.preventDefault();
    letGo(event);
    // The key first: Chromium lets no locked pointer go once the touch is captured, and Quit
    // would then do nothing on a touch laptop whose click has locked it.
    giveControlKey(key);
    button.setPointerCapture?.(event.pointerId);
    if (once) return;
    button.classList.add('held');
    held.set(event.pointerId, {button, timer: setInterval(() => giveControlKey(key), kRepeatMs)});
  });
  for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
    button.addEventListener(type, letGo);
  }
  // A press from the keyboard or a screen reader is a click with no pointer: one key.
  button.addEventListener('click', event => {
    if (event.detail === 0) giveControlKey(key);
  });
  button.addEventListener('contextmenu', event => event.preventDefault());
}
// A finger on the game gives it the keyboard too, where a tablet has one.
canvas.addEventListener('touchstart', () => canvas.focus(), {passive: true});

// Each gamepad connected, by its index: the page names it, as the browser gives its id, and
// says how it plays, a line each, gone with the pad. A pad without the standard mapping plays
// by its sticks alone (web/gamepad.cpp).
const padLines = document.getElementById('pads');
const pads = new Map();
function padLine({id, mapping}) {
  const line = document.createElement('p');
  line.textContent = mapping === 'standard'
    ? `Gamepad ${id}: the left stick or the D-pad walks, the right stick looks around, Start ` +
      'pauses, and holding Back for a second quits.'
    : `Gamepad ${id}: the left stick walks and the right stick looks around; its buttons are ` +
      'not known here, so none of them plays.';
  return line;
}
function showPads() {
  padLines.replaceChildren(...[...pads.values()].map(padLine));
}
// While a pad plays, the touch controls step aside, and they come back at the next touch.
function padPlays() {
  if (!view.classList.contains('gamepad')) view.classList.add('gamepad');
}
window.addEventListener('gamepadconnected', ({gamepad}) => {
  pads.set(gamepad.index, {id: gamepad.id, mapping: gamepad.mapping});
  showPads();
  padPlays();
});
window.addEventListener('gamepaddisconnected', ({gamepad}) => {
  pads.delete(gamepad.index);
  showPads();
});
Module.padPlays = padPlays;
document.addEventListener('touchstart', () => view.classList.remove('gamepad'),
                          {capture: true, passive: true});

// The offline worker keeps the page's files once loaded; a page opened from a host that
// allows none (plain HTTP elsewhere than this machine) plays without it. A newer release, once
// kept whole, starts at the next load: the page says so, and the player may take it now.
const update = document.getElementById('update');
function handOver() {
  navigator.serviceWorker?.getRegistration()
    .then(registration => registration?.waiting?.postMessage(`take over ${release.slice(1)}`))
    .catch(() => {});
}
function offerUpdate(registration) {
  if (registration.waiting && navigator.serviceWorker.controller) update.hidden = false;
}
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('worker.js').then(registration => {
    offerUpdate(registration);
    registration.addEventListener('updatefound', () => {
      const installing = registration.installing;
      installing?.addEventListener('statechange', () => offerUpdate(registration));
    });
  }).catch(() => {});
}
document.getElementById('update-now').addEventListener('click', () => location.reload());

canvas.focus();
