// bare.js -- the floor's loop: the game's context attributes, a clear of colour and depth per
// animation frame
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
'use strict';
const gl = document.getElementById('canvas').getContext(
    'webgl', {alpha: true, depth: true, stencil: false, antialias: false});
gl.enable(gl.DEPTH_TEST);
function frame() {
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
