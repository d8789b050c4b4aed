// The page's module under Node against the native viewer run headless: for each case
// (the generated pictures of tests/web/web_cases.cpp and the corpus), the frame at every
// key wait must equal the native snapshot with no pixel differing, and the console text
// and exit code must be the same. Keys reach the module as the page hands them over,
// from DOM key events.
//
// Environment: XB_VISTREL (the native viewer), XB_WEB_CASES (the case writer), XB_WEB_SITE
// (build-web/site) and XB_CORPUS_DIR (may be missing).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const { readPng, differingPixels } = require('./png_read.js');
const { keyEvent } = require('./key_events.js');

const site = path.resolve(process.env.XB_WEB_SITE || '');
if (!fs.existsSync(path.join(site, 'vistrel.wasm'))) {
  console.log(`skipped: no web build at ${site} (./run web makes it)`);
  process.exit(77);
}
const { xbViewer } = require(path.join(site, 'vistrel.js'));
const wasmBinary = fs.readFileSync(path.join(site, 'vistrel.wasm'));
// Each instance of the module listens on the process.
process.setMaxListeners(0);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'xb-web-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

// The native viewer's run: standard output and error, exit code, the snapshots.
function runNative(dir, file, options, keys) {
  const shots = fs.mkdtempSync(path.join(work, 'shots-'));
  const run = spawnSync(path.resolve(process.env.XB_VISTREL),
                        ['--display=none', '--keys=' + keys, '--snapshot=' + shots, ...options, file],
                        { cwd: dir, env: { ...process.env, LC_ALL: 'C.UTF-8' } });
  const frames = fs.readdirSync(shots).sort().map((name) => readPng(fs.readFileSync(path.join(shots, name))));
  return { out: run.stdout, err: run.stderr, code: run.status, frames };
}

// The module's run, a key handed over at each wait as a key press; when the keys are
// used up, Esc, as the headless front end gives.
function runModule(dir, file, options, keys, module = { xbViewer, wasmBinary, atWait: () => {} }) {
  const names = keys.split(',').filter((k) => k);
  const files = {};
  if (fs.existsSync(path.join(dir, file))) files[file] = fs.readFileSync(path.join(dir, file));
  return new Promise((resolve, reject) => {
    const out = [], err = [], frames = [];
    let last = null;
    const timer = setTimeout(() => reject(new Error('the module did not finish')), 60000);
    const viewer = module.xbViewer.startRun({
      wasmBinary: module.wasmBinary, args: [...options, file], files, still: true,
      showFrame: (rgba, width, height) => { last = { width, height, rgba: Buffer.from(rgba) }; },
      onWait: () => {
        module.atWait();
        frames.push(last);
        const name = names.length ? names.shift() : 'esc';
        queueMicrotask(() => module.xbViewer.keyDown(viewer, keyEvent(name)));
      },
      onOutput: (stream, byte) => (stream === 1 ? out : err).push(byte),
      onExit: (code, why) => {
        clearTimeout(timer);
        resolve({ out: Buffer.from(out), err: Buffer.from(err), code, why, frames });
      },
    });
  });
}

async function expectSameRun(dir, file, options, keys) {
  const native = runNative(dir, file, options, keys);
  const web = await runModule(dir, file, options, keys);
  assert.strictEqual(web.why, undefined, 'the module aborted');
  assert.strictEqual(web.out.toString(), native.out.toString(), 'standard output');
  assert.strictEqual(web.err.toString(), native.err.toString(), 'standard error');
  assert.strictEqual(web.code, native.code, 'exit code');
  assert.strictEqual(web.frames.length, native.frames.length, 'key waits');
  native.frames.forEach((frame, i) => {
    assert.strictEqual(differingPixels(web.frames[i], frame), 0, `pixels of the frame at wait ${i + 1}`);
  });
  return native;
}

const cases = path.join(work, 'cases');
fs.mkdirSync(cases);
const written = spawnSync(path.resolve(process.env.XB_WEB_CASES), [cases]);
assert.strictEqual(written.status, 0, 'the cases were written');
const table = fs.readFileSync(path.join(cases, 'cases.tsv'), 'utf8').trim().split('\n');

test('generated pictures', async (t) => {
  for (const row of table) {
    const [name, file, options, keys] = row.split('\t');
    await t.test(name, () => expectSameRun(cases, file, options ? options.split(' ') : [], keys));
  }
});

// Every screen of each corpus picture, in the order the viewer's corpus test visits them.
const corpus = process.env.XB_CORPUS_DIR || '';
const kinds = [['xb', []], ['ans', ['--format=ans']], ['bin', ['--format=bin']]];
test('corpus', { skip: !fs.existsSync(corpus) && 'no corpus folder' }, async (t) => {
  for (const [kind, options] of kinds) {
    const dir = path.join(corpus, kind);
    if (!fs.existsSync(dir)) continue;
    for (const file of fs.readdirSync(dir).sort()) {
      await t.test(kind + '/' + file, () =>
        expectSameRun(dir, file, options, 'x,pgdn,end,esc,i,ctrl-end,esc,p,esc,f,esc,esc,esc'));
    }
  }
});

test('a break mid-picture through the page ends the run as Ctrl+Break does', async () => {
  const native = await expectSameRun(cases, 'tall.xb', [], 'x,down,break');
  assert.strictEqual(native.code, 255);
  assert.match(native.out.toString(), /\^C\n$/);
});

// Asyncify makes only the functions of frontend/browser/key_wait_stack.json able to sleep.
// The module built with its functions' names (build-web/names/) shows the stack of every
// key wait of the generated cases, which must hold those functions exactly: one missing
// from the list would never come back from a wait, one never seen is stale.
test('asyncify\'s functions are those on the stacks of the key waits', async () => {
  const named = path.join(site, '..', 'names');
  const listed = JSON.parse(fs.readFileSync(path.join(__dirname, '../../frontend/browser/key_wait_stack.json')));
  const seen = new Set();
  const module = {
    xbViewer: require(path.join(named, 'vistrel.js')).xbViewer,
    wasmBinary: fs.readFileSync(path.join(named, 'vistrel.wasm')),
    atWait: () => {
      for (const line of new Error().stack.split('\n')) {
        const frame = /^\s+at (.*) \(wasm:/.exec(line);
        // A copy the optimiser made (NAME.1, or NAME (.1) at the link) calls the sleep
        // itself: asyncify finds it.
        if (frame) seen.add(frame[1].replace(/( \(\.\d+\)|\.\d+)$/, ''));
      }
    },
  };
  Error.stackTraceLimit = Infinity;
  for (const row of table) {
    const [, file, options, keys] = row.split('\t');
    await runModule(cases, file, options ? options.split(' ') : [], keys, module);
  }
  assert.deepStrictEqual([...seen].sort(), [...listed].sort(),
                         'frontend/browser/key_wait_stack.json should list the functions seen: ' +
                         JSON.stringify([...seen].sort()));
});
