// replay.js -- the floor of the game's frame: the vertex bytes the game uploaded for one frame,
// its draw calls and its two shaders (frame.json, recorded from the game's page by web.mjs),
// uploaded and drawn again each animation frame on the game's own page in place of the game:
// no physics step, no transforms, no callbacks
// SPDX-FileCopyrightText: 2027 The Holvane developers
// SPDX-License-Identifier: MIT
'use strict';
// The game's pipeline: position and colour, four floats each, attributes 0 and 1.
const kFloats = 4, kStride = 8 * 4;
(async () => {
  const recorded = await (await fetch('frame.json')).json();
  const gl = document.getElementById('canvas').getContext(
      'webgl', {alpha: true, depth: true, stencil: false, antialias: false});
  const program = gl.createProgram();
  for (const [type, source] of recorded.shaders) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    gl.attachShader(program, shader);
  }
  gl.bindAttribLocation(program, 0, 'position');
  gl.bindAttribLocation(program, 1, 'colour');
  gl.linkProgram(program);
  gl.useProgram(program);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  for (const attribute of [0, 1]) {
    gl.enableVertexAttribArray(attribute);
    gl.vertexAttribPointer(attribute, kFloats, gl.FLOAT, false, kStride, attribute * kFloats * 4);
  }
  gl.enable(gl.DEPTH_TEST);
  const bytes = Uint8Array.from(atob(recorded.vertices), c => c.charCodeAt(0));
  function frame() {
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    gl.bufferData(gl.ARRAY_BUFFER, bytes, gl.STREAM_DRAW);
    for (const [mode, first, count] of recorded.draws) gl.drawArrays(mode, first, count);
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
})();
