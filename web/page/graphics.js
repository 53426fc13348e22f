// graphics.js -- the warm-up of the browser's graphics: one WebGL context made off the page's
// thread and let go, so that the game's own context, on the page's thread, is made at once
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
'use strict';

// Whether or not the browser gives a worker WebGL, the page is told that the warm-up is over.
try {
  new OffscreenCanvas(1, 1).getContext('webgl', {antialias: false});
} finally {
  postMessage('warm');
}
