// page.js -- the page around the game: its console panel, how it ends, fullscreen and the
// pointer's capture; the game itself is holvane.js and holvane.wasm
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
'use strict';

const canvas = document.getElementById('canvas');
const panel = document.getElementById('console');
const message = document.getElementById('message');
const restart = document.getElementById('restart');

// What the page says once the game has ended, by its exit status.
const kEndings = {
  0: 'The game has ended.',
  1: 'Holvane cannot start here: this browser gives the page no WebGL (it may be turned off ' +
     'in its settings, or the graphics driver refused it).',
};

let running = true;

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
}

window.Module = {
  canvas,
  // Each console line as the game prints it, in the panel and in the browser's console.
  print(line) {
    panel.textContent += line + '\n';
    console.log(line);
  },
  printErr(line) {
    console.error(line);
  },
  // main runs from here, since its loop sleeps between animation frames: Emscripten's own
  // call of main would not see it return.
  noInitialRun: true,
  onRuntimeInitialized() {
    Module.ccall('main', 'number', ['number', 'number'], [0, 0], {async: true}).then(ended);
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
document.getElementById('fullscreen').addEventListener('click', () => {
  canvas.requestFullscreen();
  canvas.focus();
});
// The right button is the game's too: no menu over the canvas.
canvas.addEventListener('contextmenu', event => event.preventDefault());
// The game's runtime has ended; a new one is a new load of the page.
restart.addEventListener('click', () => location.reload());

const game = document.createElement('script');
game.src = 'holvane.js';
document.body.append(game);
canvas.focus();
