// The page's times in headless Chromium, for the web benchmarks: node page_times.js SITE
// PICTURE ROUNDS NPM_DIR prints {"firstFrame": [ms...], "keyToFrame": [ms...]}: from
// the page's start (navigation) to the first frame of PICTURE given by ?file=, and from
// a key press reaching the page to the frame it brings, each round in a new page.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launchBrowser, serveFolder, servedFolder } = require('../../tests/web/browser.js');

async function main() {
  const [site, picture, rounds, npmDir] = process.argv.slice(2);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'xb-page-times-'));
  const server = await serveFolder(servedFolder(site, path.join(work, 'served'), [picture]));
  const browser = await launchBrowser(npmDir, path.join(work, 'profile'));
  const times = { firstFrame: [], keyToFrame: [] };
  try {
    for (let round = 0; round < Number(rounds); ++round) {
      const page = await browser.newPage();
      await page.goto(`${server.origin}/index.html?file=${path.basename(picture)}`);
      await page.waitForFunction(() => window.xbPage.waits >= 1);
      times.firstFrame.push(await page.evaluate(() => window.xbPage.firstFrame));
      await page.focus('#canvas');
      // The picture screen, then a line down in it.
      await page.keyboard.press('x');
      await page.waitForFunction(() => window.xbPage.waits >= 2);
      await page.keyboard.press('ArrowDown');
      await page.waitForFunction(() => window.xbPage.waits >= 3);
      times.keyToFrame.push(...(await page.evaluate(() => window.xbPage.keyToFrame)));
      await page.close();
    }
  } finally {
    await browser.close();
    server.stop();
    fs.rmSync(work, { recursive: true, force: true });
  }
  process.stdout.write(JSON.stringify(times) + '\n');
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
