// What the browser tests and benchmarks share: playwright-core, installed under the build
// folder from the lock file the first time; Debian's headless Chromium with a fresh
// profile; and a folder served over HTTP as ./run web serve serves the site.
'use strict';
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { spawn, spawnSync } = require('child_process');

function playwright(npmDir) {
  if (!fs.existsSync(path.join(npmDir, 'node_modules', 'playwright-core'))) {
    fs.mkdirSync(npmDir, { recursive: true });
    for (const name of ['package.json', 'package-lock.json']) {
      fs.copyFileSync(path.join(__dirname, name), path.join(npmDir, name));
    }
    const install = spawnSync('npm', ['ci', '--no-audit', '--no-fund'], { cwd: npmDir, stdio: 'inherit' });
    assert.strictEqual(install.status, 0, 'npm installed playwright-core');
  }
  return require(path.join(npmDir, 'node_modules', 'playwright-core'));
}

// A browser context; as root the driver passes --no-sandbox itself.
async function launchBrowser(npmDir, profileDir) {
  const browserPath = spawnSync('sh', ['-c', 'command -v chromium-headless-shell']).stdout.toString().trim();
  assert.ok(browserPath, 'chromium-headless-shell is on PATH');
  return playwright(npmDir).chromium.launchPersistentContext(profileDir, {
    executablePath: browserPath,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
    acceptDownloads: true,
  });
}

// Python's http.server on a free port of the loopback: {origin, stop()}.
async function serveFolder(dir) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir],
                       { stdio: ['ignore', 'pipe', 'ignore'] });
  const origin = await new Promise((resolve, reject) => {
    server.stdout.on('data', (data) => {
      const port = /port (\d+)/.exec(data.toString());
      if (port) resolve(`http://127.0.0.1:${port[1]}`);
    });
    server.on('exit', () => reject(new Error('the server did not start')));
  });
  return { origin, stop: () => server.kill() };
}

// A folder to serve: the site's files, and `pictures` beside them.
function servedFolder(site, dir, pictures) {
  fs.mkdirSync(dir);
  for (const name of fs.readdirSync(site)) fs.symlinkSync(path.join(site, name), path.join(dir, name));
  for (const picture of pictures) fs.copyFileSync(picture, path.join(dir, path.basename(picture)));
  return dir;
}

module.exports = { launchBrowser, serveFolder, servedFolder };
