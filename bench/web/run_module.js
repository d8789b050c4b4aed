// The page's module on one picture under Node, as the headless front end runs the
// native viewer without keys: Esc at every key wait. node run_module.js SITE PICTURE
// prints the milliseconds from the program's start to its first key wait (the menu,
// after the check pass), and exits with the viewer's exit code.
'use strict';
const fs = require('fs');
const path = require('path');

const [site, picture] = process.argv.slice(2);
const { xbViewer } = require(path.join(path.resolve(site), 'vistrel.js'));
const name = path.basename(picture);
let started = 0;
let firstWait = 0;
const viewer = xbViewer.startRun({
  wasmBinary: fs.readFileSync(path.join(site, 'vistrel.wasm')),
  args: [name],
  files: { [name]: fs.readFileSync(picture) },
  still: true,
  showFrame: () => {},
  onWait: () => {
    if (!firstWait) firstWait = performance.now();
    queueMicrotask(() => xbViewer.keyDown(viewer, { key: 'Escape', code: 'Escape' }));
  },
  onOutput: () => {},
  onExit: (code) => {
    process.stdout.write(`${firstWait - started}\n`);
    process.exitCode = code;
  },
});
// The files are in place and main is about to be called.
viewer.preRun.push(() => { started = performance.now(); });
