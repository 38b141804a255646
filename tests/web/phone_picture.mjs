// Takes the README's picture of the page on a phone held upright, docs/phone.png: level 1 in
// play at 390x844, the touch controls under the picture. Run by hand after scripts/web-test.sh
// (which builds build/web and installs the packages): node tests/web/phone_picture.mjs
import path from 'node:path';

import {
  intoLevel, launchBrowser, openGame, openPage, root, scratchFolder, startServer,
} from './support.mjs';

const scratch = scratchFolder('phone-picture');
const server = await startServer(scratch);
const browser = await launchBrowser(scratch);
try {
  const errors = [];
  const page = await openPage(browser, errors);
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
  await openGame(page, server.url);
  await intoLevel(page);
  await page.screenshot({ path: path.join(root, 'docs/phone.png') });
  if (errors.length) throw new Error(errors.join('\n'));
} finally {
  await browser.close();
  server.stop();
  scratch.remove();
}
