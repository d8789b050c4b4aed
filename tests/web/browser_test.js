// The page in headless Chromium, served over HTTP as ./run web serve serves it: files
// opened through the file input and ?file=, real key presses, and the canvas read back
// against the native viewer's snapshots of the same keys with no pixel differing; the
// whole-picture view and its saved PNG against xb2png's PNG; bad files showing the
// viewer's own message. It writes the README's screenshot of the page into the build.
//
// Environment: as wasm_viewer_test.js, with XB_XB2PNG (the native renderer), XB_WEB_NPM
// (the folder playwright-core is installed in), XB_WEB_SCREENSHOT (where the page's
// screenshot goes) and XB_DEMO_PICTURE (the picture it shows).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const { readPng, differingPixels } = require('./png_read.js');
const { keyEvent } = require('./key_events.js');
const { launchBrowser, serveFolder, servedFolder } = require('./browser.js');

const site = path.resolve(process.env.XB_WEB_SITE || '');
if (!fs.existsSync(path.join(site, 'vistrel.wasm'))) {
  console.log(`skipped: no web build at ${site} (./run web makes it)`);
  process.exit(77);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'xb-browser-'));
const cases = path.join(work, 'cases');
fs.mkdirSync(cases);
assert.strictEqual(spawnSync(path.resolve(process.env.XB_WEB_CASES), [cases]).status, 0);
// ?file= finds these beside the page.
const served = servedFolder(site, path.join(work, 'served'), ['tall.xb', 'wide.xb'].map((n) => path.join(cases, n)));

let server, browser, origin;

test.before(async () => {
  server = await serveFolder(served);
  origin = server.origin;
  browser = await launchBrowser(path.resolve(process.env.XB_WEB_NPM), fs.mkdtempSync(path.join(work, 'profile-')));
});

test.after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
  fs.rmSync(work, { recursive: true, force: true });
});

async function openPage(query, viewport = { width: 1280, height: 900 }) {
  const page = await browser.newPage();
  await page.setViewportSize(viewport);
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(`${origin}/index.html${query}`);
  page.errors = errors;
  return page;
}

async function waitForWaits(page, count) {
  await page.waitForFunction((n) => window.xbPage.waits >= n, count, { timeout: 20000 });
}

async function canvasImage(page, selector = '#canvas') {
  const url = await page.$eval(selector, (c) => c.toDataURL('image/png'));
  return readPng(Buffer.from(url.split(',')[1], 'base64'));
}

function nativeSnapshots(file, options, keys) {
  const shots = fs.mkdtempSync(path.join(work, 'shots-'));
  const run = spawnSync(path.resolve(process.env.XB_VISTREL),
                        ['--display=none', '--keys=' + keys, '--snapshot=' + shots, ...options, file],
                        { cwd: cases });
  const frames = fs.readdirSync(shots).sort().map((n) => readPng(fs.readFileSync(path.join(shots, n))));
  return { out: run.stdout.toString(), code: run.status, frames };
}

// Types the keys into the page, comparing the canvas at each key wait with the snapshot
// the native viewer took there.
async function expectSameScreens(page, file, keys) {
  const native = nativeSnapshots(file, [], keys);
  const names = keys.split(',');
  await page.focus('#canvas');
  for (let i = 0; i < native.frames.length; ++i) {
    await waitForWaits(page, i + 1);
    assert.strictEqual(differingPixels(await canvasImage(page), native.frames[i]), 0,
                       `the canvas at wait ${i + 1} of ${file} (${keys})`);
    // Past the keys, Esc, as the headless front end gives.
    await page.keyboard.press(i < names.length ? keyEvent(names[i]).press : 'Escape');
  }
  await page.waitForFunction(() => window.xbPage.exitCode !== null);
  assert.strictEqual(await page.evaluate(() => window.xbPage.exitCode), native.code);
  assert.strictEqual(await page.$eval('#console', (e) => e.textContent), native.out);
}

test('a file from the file input, shown and keyed as the native viewer shows it', async () => {
  const page = await openPage('?still');
  await page.setInputFiles('#picker', path.join(cases, 'tall.xb'));
  await expectSameScreens(page, 'tall.xb', 'x,pgdn,down,right,up,left,esc,i,pgdn,end,esc,esc');
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('?file= loads the picture served beside the page', async () => {
  const page = await openPage('?still&file=wide.xb');
  await expectSameScreens(page, 'wide.xb', 'i,ctrl-right,right,down,esc,x,esc,esc');
  await page.close();
});

test('Ctrl+Break from the keyboard ends the run as on the console', async () => {
  const page = await openPage('?still&file=tall.xb');
  await expectSameScreens(page, 'tall.xb', 'x,break');
  assert.match(await page.$eval('#status', (e) => e.textContent), /exit code 255/);
  await page.close();
});

test('several files: a list stepped through with the keys and buttons', async () => {
  const page = await openPage('?still');
  await page.setInputFiles('#picker', ['tall.xb', 'wide.xb', 'blink.xb'].map((n) => path.join(cases, n)));
  assert.strictEqual(await page.$$eval('#files li', (items) => items.length), 3);
  const current = () => page.$eval('#files li.current', (e) => e.textContent);
  assert.strictEqual(await current(), 'tall.xb');
  await page.focus('#canvas');
  await page.keyboard.press('Alt+PageDown');
  assert.strictEqual(await current(), 'wide.xb');
  await page.click('#next');
  assert.strictEqual(await current(), 'blink.xb');
  await page.focus('#canvas');
  await page.keyboard.press('Alt+PageUp');
  assert.strictEqual(await current(), 'wide.xb');
  await waitForWaits(page, 1);
  assert.strictEqual(differingPixels(await canvasImage(page), nativeSnapshots('wide.xb', [], 'esc').frames[0]), 0);
  await page.close();
});

test('a dropped file, the mouse wheel and fullscreen', async () => {
  const page = await openPage('?still');
  const bytes = [...fs.readFileSync(path.join(cases, 'tall.xb'))];
  const dropped = await page.evaluateHandle((b) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(b)], 'tall.xb'));
    return transfer;
  }, bytes);
  await page.dispatchEvent('#screen', 'drop', { dataTransfer: dropped });
  const native = nativeSnapshots('tall.xb', [], 'x,down,down,down,esc');
  await waitForWaits(page, 1);
  await page.focus('#canvas');
  await page.keyboard.press('x');
  await waitForWaits(page, 2);
  // One notch towards the user: three lines down, queued at once, so one key wait.
  const box = await page.$eval('#canvas', (c) => { const r = c.getBoundingClientRect(); return [r.x + 10, r.y + 10]; });
  await page.mouse.move(box[0], box[1]);
  await page.mouse.wheel(0, 100);
  await waitForWaits(page, 3);
  assert.strictEqual(differingPixels(await canvasImage(page), native.frames[4]), 0, 'after the wheel');
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement && document.fullscreenElement.id === 'screen');
  await page.focus('#canvas');
  await page.keyboard.press('F11');
  await page.waitForFunction(() => !document.fullscreenElement);
  await page.close();
});

test('bad files show the viewer\'s own message in the page', async () => {
  for (const file of ['notxbin.xb', 'empty.xb', 'badfont.xb']) {
    const native = nativeSnapshots(file, [], 'esc');
    const page = await openPage('?still');
    await page.setInputFiles('#picker', path.join(cases, file));
    await page.waitForFunction(() => window.xbPage.exitCode !== null);
    assert.strictEqual(await page.evaluate(() => window.xbPage.exitCode), native.code);
    assert.notStrictEqual(native.code, 0);
    assert.strictEqual(await page.$eval('#console', (e) => e.textContent), native.out);
    // The message is on the screen too: the canvas holds the text of the run, not black.
    const screen = await canvasImage(page);
    let lit = 0;
    for (let i = 0; i < screen.rgba.length; i += 4) lit += screen.rgba[i] | screen.rgba[i + 1] | screen.rgba[i + 2] ? 1 : 0;
    assert.ok(lit > 1000, `${file}: the canvas shows the message (${lit} pixels lit)`);
    await page.close();
  }
});

// The tiles of the whole-picture view, each scrolled to and drawn, joined into one image.
async function wholePicture(page) {
  await page.waitForFunction(() => document.querySelectorAll('#tiles canvas').length > 0);
  const count = await page.$$eval('#tiles canvas', (tiles) => tiles.length);
  const tiles = [];
  for (let i = 0; i < count; ++i) {
    const tile = (await page.$$('#tiles canvas'))[i];
    await tile.scrollIntoViewIfNeeded();
    await page.waitForFunction((t) => t.dataset.drawn === 'yes', tile);
    const at = await tile.evaluate((t) => ({ top: Number(t.dataset.top), left: Number(t.dataset.left) }));
    tiles.push({ ...at, image: readPng(Buffer.from((await tile.evaluate((t) => t.toDataURL('image/png'))).split(',')[1], 'base64')) });
  }
  const width = Math.max(...tiles.map((t) => t.left + t.image.width));
  const height = Math.max(...tiles.map((t) => t.top + t.image.height));
  const rgba = Buffer.alloc(width * height * 4);
  for (const t of tiles) {
    for (let y = 0; y < t.image.height; ++y) {
      t.image.rgba.copy(rgba, ((t.top + y) * width + t.left) * 4, y * t.image.width * 4, (y + 1) * t.image.width * 4);
    }
  }
  return { width, height, rgba };
}

function xb2png(file, options) {
  const out = path.join(work, `whole-${process.hrtime.bigint()}.png`);
  const run = spawnSync(path.resolve(process.env.XB_XB2PNG), [...options, path.join(cases, file), out]);
  assert.strictEqual(run.status, 0, run.stdout.toString());
  return readPng(fs.readFileSync(out));
}

test('the whole-picture view and its saved PNG are xb2png\'s image', async () => {
  const page = await openPage('?still');
  await page.setInputFiles('#picker', path.join(cases, 'blink.xb'));
  assert.strictEqual(differingPixels(await wholePicture(page), xb2png('blink.xb', [])), 0, 'default view');
  await page.check('#ice');
  await page.selectOption('#dots', '9');
  await page.selectOption('#scale', '2');
  const want = xb2png('blink.xb', ['--ice', '--dots=9', '--scale=2']);
  assert.strictEqual(differingPixels(await wholePicture(page), want), 0, '--ice --dots=9 --scale=2');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
  const saved = readPng(fs.readFileSync(await download.path()));
  assert.strictEqual(differingPixels(saved, want), 0, 'the saved PNG');
  assert.strictEqual(download.suggestedFilename(), 'blink.png');
  await page.close();
});

test('a tall picture is tiled, no canvas past the browser\'s limits', async () => {
  const page = await openPage('?still');
  await page.setInputFiles('#picker', path.join(cases, 'long.xb'));
  await page.selectOption('#scale', '2');
  const sides = await page.$$eval('#tiles canvas', (tiles) => tiles.map((t) => [t.width, t.height]));
  assert.ok(sides.length === 4, 'two bands of two tiles');
  for (const [w, h] of sides) assert.ok(w <= 4096 && h <= 4096);
  assert.strictEqual(differingPixels(await wholePicture(page), xb2png('long.xb', ['--scale=2'])), 0);
  await page.close();
});

test('the screenshot of the page for the README', async () => {
  // The project's own demo picture: art made elsewhere is read by the tests, never copied.
  const picture = process.env.XB_DEMO_PICTURE;
  const page = await openPage('', { width: 1320, height: 860 });
  await page.setInputFiles('#picker', picture);
  await waitForWaits(page, 1);
  await page.focus('#canvas');
  await page.keyboard.press('x');
  await waitForWaits(page, 2);
  await page.screenshot({ path: process.env.XB_WEB_SCREENSHOT });
  assert.ok(fs.statSync(process.env.XB_WEB_SCREENSHOT).size > 0);
  await page.close();
});
