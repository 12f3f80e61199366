// Debian's chromium, headless, through playwright-core from TOOLS_DIR, as the browser tests
// start it. Chromium will not start as root with its sandbox on; any other user keeps it.
import { createRequire } from 'node:module';
import path from 'node:path';

export async function launchChromium(toolsDir, chromiumPath, extraArgs = []) {
  const require = createRequire(path.join(toolsDir, 'package.json'));
  const { chromium } = require('playwright-core');
  return chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    chromiumSandbox: process.getuid?.() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', ...extraArgs],
  });
}
