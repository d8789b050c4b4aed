// The --keys names of a scripted run as the key presses a browser reports: DOM `key`
// and `code` with Ctrl held, and the same as a key to press in Chromium.
'use strict';

const named = {
  esc: ['Escape', 'Escape'], enter: ['Enter', 'Enter'], space: [' ', 'Space'],
  up: ['ArrowUp', 'ArrowUp'], down: ['ArrowDown', 'ArrowDown'], left: ['ArrowLeft', 'ArrowLeft'],
  right: ['ArrowRight', 'ArrowRight'], pgup: ['PageUp', 'PageUp'], pgdn: ['PageDown', 'PageDown'],
  home: ['Home', 'Home'], end: ['End', 'End'],
};

// {key, code, ctrlKey, press}: `press` is the name for Chromium's keyboard.
function keyEvent(name) {
  const control = name.startsWith('ctrl-') || name === 'break';
  const bare = name === 'break' ? 'pause' : name.replace(/^ctrl-/, '');
  let key, code;
  if (/^[a-z]$/.test(bare)) [key, code] = [bare, 'Key' + bare.toUpperCase()];
  else if (/^[0-9]$/.test(bare)) [key, code] = [bare, 'Digit' + bare];
  else if (bare === 'pause') [key, code] = ['Cancel', 'Pause'];
  else if (named[bare]) [key, code] = named[bare];
  else throw new Error('no key event for ' + name);
  const press = (control ? 'Control+' : '') + (bare === 'pause' ? 'Pause' : code.startsWith('Key') ? bare : code);
  return { key, code, ctrlKey: control, shiftKey: false, altKey: false, press };
}

module.exports = { keyEvent };
