// gamepads.mjs -- the gamepads the harness plugs into the page, each script run before the
// page's own and answering the same calls (holvanePads.plug, axes, button, unplug): Firefox's own
// gamepad test service, through the browser's real pad code, or in Chromium and WebKit, whose
// drivers plug no pad in, a stand-in for navigator.getGamepads() and the connection events
// SPDX-FileCopyrightText: 2027 The Holvane developers
// SPDX-License-Identifier: MIT

// Buttons and axes of a pad plugged in: the standard mapping's 17 and 4.
const kButtons = 17, kAxes = 4;
// Milliseconds Firefox's pad code has to show a change of the service's in navigator.getGamepads().
const kShownMs = 10000;

// Firefox's preferences and environment for its gamepad test service: measured here, it answers
// only with both preferences, with non-local connections refused in Firefox's environment, and
// once the page listens for pads (addGamepad's promise never settles before).
export const kFirefoxPadPrefs = {
  'dom.gamepad.test.enabled': true,
  'security.turn_off_all_security_so_that_viruses_can_take_over_this_computer': true,
};
export const kFirefoxPadEnvironment = {MOZ_DISABLE_NONLOCAL_CONNECTIONS: '1'};

// Firefox's service (navigator.requestGamepadServiceTest()): each call waits until
// navigator.getGamepads() shows what it changed, which reaches the page's pads a moment after
// the service has it. Firefox shows a page a pad only once the pad has had some input, as a
// player presses a button: a pad plugged in has its first button (which plays nothing) pressed
// and let go. Pads are plugged by the harness's own numbers, each told the service's handle of
// it, and found in the page by its id.
export const kPadService = `(() => {
  let service = null;
  const handle = [], named = [];
  const padOf = slot => [...navigator.getGamepads()].find(pad => pad && pad.id === named[slot]);
  const shown = check => new Promise((resolve, reject) => {
    const start = performance.now();
    const look = () => {
      if (check()) resolve('ok');
      else if (performance.now() - start > ${kShownMs}) reject(new Error('the pad never showed the change'));
      else setTimeout(look, 5);
    };
    look();
  });
  window.holvanePads = {
    async plug(slot, mapping, id) {
      service = service || navigator.requestGamepadServiceTest();
      named[slot] = id;
      handle[slot] = await service.addGamepad(id, mapping === 'standard' ? service.standardMapping
                                                                          : service.noMapping,
                                              service.noHand, ${kButtons}, ${kAxes}, 0, 0, 0);
      await service.newButtonEvent(handle[slot], 0, true, true);
      await service.newButtonEvent(handle[slot], 0, false, false);
      return shown(() => padOf(slot)?.buttons[0].pressed === false);
    },
    async axes(slot, ...values) {
      for (const [axis, value] of values.entries()) await service.newAxisMoveEvent(handle[slot], axis, value);
      return shown(() => values.every((value, axis) => Math.abs(padOf(slot)?.axes[axis] - value) < 1e-6));
    },
    async button(slot, button, pressed) {
      await service.newButtonEvent(handle[slot], button, pressed, pressed);
      return shown(() => padOf(slot)?.buttons[button].pressed === pressed);
    },
    async unplug(slot) {
      await service.removeGamepad(handle[slot]);
      return shown(() => !padOf(slot));
    },
  };
})()`;

// The stand-in: navigator.getGamepads() gives a new snapshot of each pad at each call, as
// Chromium's does (a page that kept the pad of its connection event would see it never move),
// in four places, null where none is plugged; plugging and unplugging fire the connection events
// on the window, each with its pad.
export const kPadStandIn = `(() => {
  const pads = [null, null, null, null];
  const snapshot = pad => pad && {
    id: pad.id, index: pad.index, connected: pad.connected, mapping: pad.mapping,
    timestamp: performance.now(), axes: pad.axes.slice(),
    buttons: pad.buttons.map(pressed => ({pressed, touched: pressed, value: pressed ? 1 : 0})),
  };
  Object.defineProperty(navigator, 'getGamepads', {configurable: true, value: () => pads.map(snapshot)});
  const tell = (type, pad) => {
    const event = new Event(type);
    Object.defineProperty(event, 'gamepad', {value: snapshot(pad)});
    window.dispatchEvent(event);
  };
  window.holvanePads = {
    plug(slot, mapping, id) {
      pads[slot] = {id, index: slot, connected: true, mapping: mapping === 'standard' ? 'standard' : '',
                    axes: Array(${kAxes}).fill(0), buttons: Array(${kButtons}).fill(false)};
      tell('gamepadconnected', pads[slot]);
      return 'ok';
    },
    axes(slot, ...values) {
      pads[slot].axes = values;
      return 'ok';
    },
    button(slot, button, pressed) {
      pads[slot].buttons[button] = pressed;
      return 'ok';
    },
    unplug(slot) {
      const pad = {...pads[slot], connected: false};
      pads[slot] = null;
      tell('gamepaddisconnected', pad);
      return 'ok';
    },
  };
})()`;

// padCall(VERB, WORDS): the page expression for the driver's pad command: plug N standard|none ID...,
// axes N A0 A1 A2 A3, button N B down|up, unplug N.
export function padCall(verb, [slot, ...rest]) {
  const args = [Number(slot)];
  if (verb === 'plug') args.push(rest[0], rest.slice(1).join(' '));
  else if (verb === 'axes') args.push(...rest.map(Number));
  else if (verb === 'button') args.push(Number(rest[0]), rest[1] === 'down');
  else if (verb !== 'unplug') throw new Error(`no pad command ${verb}`);
  return `holvanePads.${verb}(${args.map(arg => JSON.stringify(arg)).join(', ')})`;
}
