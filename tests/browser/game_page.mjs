// Plays the browser build (scripts/web-build's out/web) in Debian's chromium, headless, driven
// by playwright-core, served from loopback by scripts/serve-web:
//   node game_page.mjs TOOLS_DIR CHROMIUM REPO_DIR WEB_DIR [FEED_BASE]
// Without FEED_BASE it plays the page; with it, only the promotion feed's checks.
// Checks, one line each ("ok: ..." or "FAILED: ..."; exit status 1 at any failure):
//  - the page reaches the main menu, and its canvas at the tour's moment (frame 216 of a page
//    opened with ?hold, which runs frames only when asked) looks like the tour's golden within
//    the golden tolerance (~8 a channel, at most 0.1 % of the pixels);
//  - the privacy page shows in an iframe over the canvas and goes when closed (nothing is let
//    out of loopback: its address is refused);
//  - a click on the canvas at the play button reaches the level selection;
//  - Escape opens the exit dialog, and its "yes" leaves the goodbye screen;
//  - on a page running by the clock, the sound switched off stays off after a reload;
//  - (only with FEED_BASE) restarted with FEED_BASE as its feed (a loopback server that lets any origin read it,
//    serving the demo feed with pictures 3 to 5 of the more-apps feed made hostile: past the
//    picture cap, ftp, a redirect to file:), the game fetches the feeds, each picture lands
//    in a temporary file renamed into place, and the more-apps overlay shows them; the three
//    hostile ones fail and leave nothing (the one past the cap is cut off, the ftp one never
//    asked for) while their slots keep the overlay's own pictures;
//  - the demo tour played through thisgame.runScript exits 0, every golden of the desktop's
//    holding as strictly as in a headless run (the engine's own random sequence makes the
//    particles the same on both);
//  - once loaded, the page starts and reaches the main menu with the network off (its service
//    worker keeps its files).
// Prints the load and frame times as "measured: ..." lines.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchChromium } from './chromium.mjs';

const [toolsDir, chromiumPath, repoDir, webDir, feedBase] = process.argv.slice(2);

const kTourFrames = 216;  // the tour's 02-main-menu: 1 + 2.6 + 0.6 + 3 s at 30 frames a second
const goldenDir = path.join(repoDir, 'tests/goldens/tour');

function check(what, ok, detail = '') {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}${detail ? ' (' + detail + ')' : ''}`);
  if (!ok) process.exitCode = 1;
  return ok;
}

// scripts/serve-web serving `dir` on a free port; resolves with the server and its address.
function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn(path.join(repoDir, 'scripts/serve-web'), ['0'],
                         { env: { ...process.env, WEB_OUT_DIR: dir }, stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    server.stdout.on('data', d => {
      text += d;
      const m = /serving (http:\/\/127\.0\.0\.1:\d+\/)/.exec(text);
      if (m) resolve({ server, url: m[1] });
    });
    server.on('exit', code => reject(new Error('serve-web ended with ' + code)));
  });
}

async function open(context, url, errors) {
  const page = await context.newPage();
  page.on('pageerror', e => errors.push(String(e.stack || e)));
  await page.goto(url);
  await page.waitForFunction(() => window.thisgame && Module.calledRun, null, { timeout: 60000 });
  return page;
}

const screen = page => page.evaluate(() => thisgame.stats().screen);

// Runs frames on a held page until the screen is `name`, at most `max` frames.
async function framesUntil(page, name, max) {
  for (let n = 0; n < max; n += 10) {
    if (await screen(page) === name) return true;
    await page.evaluate(() => thisgame.frames(10));
  }
  return await screen(page) === name;
}

// Pixels beyond the tolerance, compared in the page (both pictures decoded by the browser).
function differing(page, actual, golden) {
  return page.evaluate(async ([a, b]) => {
    async function pixels(b64) {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.naturalWidth;
      c.height = img.naturalHeight;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, c.width, c.height);
    }
    const x = await pixels(a), y = await pixels(b);
    if (x.width !== y.width || x.height !== y.height)
      return { size: `${x.width} x ${x.height} against ${y.width} x ${y.height}`, percent: 100 };
    let over = 0;
    for (let i = 0; i < x.data.length; i += 4)
      for (let k = 0; k < 3; k++)
        if (Math.abs(x.data[i + k] - y.data[i + k]) > 8) { over++; break; }
    return { percent: 100 * over / (x.width * x.height) };
  }, [actual.toString('base64'), golden.toString('base64')]);
}

// The tour, played as it stands, its goldens written into the page's file system where its
// `expect looks` lines find them.
async function playTour(page) {
  const goldens = {};
  for (const f of fs.readdirSync(goldenDir)) goldens[f] = fs.readFileSync(path.join(goldenDir, f)).toString('base64');
  await page.evaluate(goldens => {
    FS.mkdirTree('/repo/tests/goldens/tour');
    for (const [f, b] of Object.entries(goldens))
      FS.writeFile('/repo/tests/goldens/tour/' + f, Uint8Array.from(atob(b), c => c.charCodeAt(0)));
  }, goldens);
  const text = fs.readFileSync(path.join(repoDir, 'scripts/demo/tour.script'), 'utf8');
  const started = Date.now();
  const r = await page.evaluate(t => thisgame.runScript(t, '/repo/scripts/demo/tour.script'), text);
  return { r, ms: Date.now() - started };
}

const browser = await launchChromium(toolsDir, chromiumPath, ['--autoplay-policy=no-user-gesture-required']);
const { server, url } = await serve(webDir);
const viewport = { width: 960, height: 640 };
// Nothing leaves loopback (the privacy page's address is somewhere else).
const keepInside = (context, ...allowed) =>
  context.route(u => !allowed.some(a => u.href.startsWith(a)), r => r.abort());
const errors = [];
const servers = [server];
try {
  // Without the service worker, which would answer the page's requests before the route saw
  // them; the offline check below has a context of its own that lets it in.
  const context = await browser.newContext({ viewport, serviceWorkers: 'block' });
  await keepInside(context, url, feedBase);
  if (!feedBase) {
    const started = Date.now();
    const page = await open(context, url + '?hold', errors);
    const loadMs = Date.now() - started;
    await page.evaluate(n => thisgame.frames(n), kTourFrames);
    check('the page reaches the main menu', await screen(page) === 'MainMenu', await screen(page));
    const shot = await page.locator('#canvas').screenshot();
    const d = await differing(page, shot, fs.readFileSync(path.join(goldenDir, '02-main-menu.png')));
    check('the canvas looks like the main menu\'s golden', d.percent <= 0.1,
          d.size || `${d.percent.toFixed(3)} % of the pixels beyond ~8`);
    // The privacy page: an iframe over the game at the web view's place, gone once closed.
    const privacyUrl = JSON.parse(fs.readFileSync(path.join(repoDir, 'assets/deployment.json'))).privacyUrl;
    // As the tour: the privacy button answers once the more-apps overlay has been and gone.
    const tap = async (nodePath, frames) => {
      const at = await page.evaluate(p => thisgame.pointOf(p), nodePath);
      await page.mouse.click(at.x, at.y);
      await page.evaluate(n => thisgame.frames(n), frames);
    };
    await tap('moreFun', 18);
    await tap('crossbtn', 62);
    await tap('privacybtn', 18);
    const frame = await page.evaluate(() => {
      const f = document.querySelector('#stage iframe');
      if (!f) return null;
      const r = f.getBoundingClientRect(), c = document.getElementById('canvas').getBoundingClientRect();
      return { src: f.src, shown: f.style.display !== 'none' && r.width > 0 && r.height > 0,
               inside: r.left >= c.left && r.top >= c.top && r.right <= c.right && r.bottom <= c.bottom };
    });
    check('the privacy page shows in a frame over the game', frame && frame.src === privacyUrl &&
          frame.shown && frame.inside, JSON.stringify(frame));
    await tap('OvraniPolicy/closeButton', 62);
    check('closing it takes the frame away', await page.evaluate(() => {
      const f = document.querySelector('#stage iframe');
      return !f || f.style.display === 'none';
    }));
    const play = await page.evaluate(() => thisgame.pointOf('MainMenu/root/playBtn'));
    await page.mouse.click(play.x, play.y);
    check('a click on the play button reaches the level selection',
          await framesUntil(page, 'GamePlayScenceSelection', 120), await screen(page));
    console.log(`measured: the page loaded (wasm compiled, assets unpacked) in ${loadMs} ms`);
    await page.close();
  }
  if (feedBase) {
    // A context of its own: a first visit, nothing stored yet.
    const context = await browser.newContext({ viewport, serviceWorkers: 'block' });
    await keepInside(context, url, feedBase);
    const page = await open(context, url + '?hold', errors);
    const finished = [], failed = [];
    page.on('requestfinished', r => finished.push(r.url()));
    page.on('requestfailed', r => failed.push(`${r.url()} ${r.failure()?.errorText}`));
    await page.evaluate(() => {
      window.renamed = [];
      const rename = FS.rename;
      FS.rename = (from, to) => { renamed.push([from, to]); return rename(from, to); };
    });
    await page.evaluate(base => thisgame.restartWithFeed(base), feedBase);
    await page.evaluate(n => thisgame.frames(n), kTourFrames);
    // The transfers run in the browser's event loop, between the calls here.
    let transfers = -1;
    for (const until = Date.now() + 15000; Date.now() < until; await page.waitForTimeout(20)) {
      transfers = await page.evaluate(() => { thisgame.frames(1); return thisgame.stats().transfers; });
      if (transfers === 0) break;
    }
    const hostile = [3, 4, 5];
    const [landed, renamed, app2] = await page.evaluate(() => [
      FS.readdir('/data').filter(f => f.startsWith('moregameName')), window.renamed,
      thisgame.settings().moregameName2]);
    const good = [...Array(11).keys()].filter(k => !hostile.includes(k));
    const viaTemporary = good.filter(k => renamed.some(([from, to]) =>
      to.endsWith(`/moregameName${k}.jpg`) && from.startsWith(to + '.part-')));
    check('the feed\'s pictures land through a temporary file each',
          transfers === 0 && viaTemporary.length === good.length && app2 === 'Star Painter' &&
          good.every(k => landed.includes(`moregameName${k}.jpg`)),
          `transfers left ${transfers}, ${viaTemporary.length} of ${good.length} renamed from a ` +
          `temporary file (${renamed.length} renames), app 2 "${app2}", in /data: ${landed.join(' ')}`);

    await page.evaluate(() => thisgame.frames(90));  // the menu's buttons come in
    const moreFun = await page.evaluate(() => thisgame.pointOf('moreFun'));
    await page.mouse.click(moreFun.x, moreFun.y);
    await page.evaluate(() => thisgame.frames(18));
    const shown = await page.evaluate(() => [...Array(11).keys()].map(k =>
      thisgame.pictureOf(`GamePlay/promoNode/exitAd_${k}`).picture || ''));
    check('the more-apps overlay shows the downloaded pictures',
          good.every(k => shown[k].endsWith(`/moregameName${k}.jpg`)), shown.join(' '));
    // (The more-apps feed is asked for twice, at the launch and on the main menu.)
    const cut = failed.filter(f => f.includes('/huge'));
    check('the picture past the cap, the ftp address and the redirect to a file fail cleanly',
          hostile.every(k => shown[k].endsWith(`/slot_${k}.png`) && !landed.includes(`moregameName${k}.jpg`)) &&
          !landed.some(f => f.includes('.part-')) && cut.length >= 1 && cut.every(f => f.endsWith('net::ERR_ABORTED')) &&
          !finished.some(u => u.includes('/huge')) &&
          !finished.concat(failed).some(u => u.startsWith('ftp:')) &&
          failed.some(f => f.includes('/redirect-to?to=file')),
          `slots ${hostile.map(k => shown[k]).join(' ')}; failed requests: ${failed.join(', ')}`);
    await context.close();
  }
  if (!feedBase) {
    // Escape is the back key; the exit dialog's "yes" leaves the goodbye screen, not a dead page.
    const page = await open(context, url + '?hold', errors);
    await page.evaluate(n => thisgame.frames(n), kTourFrames);
    await page.keyboard.press('Escape');
    await page.evaluate(() => thisgame.frames(21));
    const exitVisible = await page.evaluate(() => thisgame.settings().exitVisible);
    const yes = await page.evaluate(() => thisgame.pointOf('exitMenu/dialogNode/text/yes'));
    await page.mouse.click(yes.x, yes.y);
    await page.evaluate(() => thisgame.frames(5));
    const shown = await page.evaluate(() => ({
      goodbye: getComputedStyle(document.getElementById('goodbye')).display !== 'none',
      canvas: getComputedStyle(document.getElementById('canvas')).display !== 'none',
      screen: thisgame.stats().screen }));
    check('Escape opens the exit dialog and its "yes" shows the goodbye screen',
          exitVisible === 'true' && shown.goodbye && !shown.canvas && shown.screen === '',
          `exitVisible ${exitVisible}, ${JSON.stringify(shown)}`);
    await page.close();
  }
  if (!feedBase) {
    const page = await open(context, url, errors);
    await page.waitForFunction(() => thisgame.stats().screen === 'MainMenu', null, { timeout: 30000 });
    await page.waitForTimeout(3000);  // the menu's buttons come in over 3 s, as the tour waits
    const before = await page.evaluate(() => thisgame.settings().soundState);
    const sound = await page.evaluate(() => thisgame.pointOf('MainMenu/soundMenu/sound'));
    await page.mouse.click(sound.x, sound.y);
    await page.waitForFunction(() => thisgame.settings().soundState === 'false', null, { timeout: 5000 })
      .catch(() => {});
    const off = await page.evaluate(() => thisgame.settings().soundState);
    await page.evaluate(() => thisgame.saved());
    const s = await page.evaluate(() => thisgame.stats());
    await page.reload();
    await page.waitForFunction(() => window.thisgame && Module.calledRun, null, { timeout: 60000 });
    const after = await page.evaluate(() => thisgame.settings().soundState);
    check('sound switched off stays off after a reload', before !== 'false' && off === 'false' && after === 'false',
          `before ${before}, after the click ${off}, after the reload ${after}`);
    console.log(`measured: first frame ${s.firstFrameMs.toFixed(0)} ms after the page began loading; ` +
                `${s.frames} frames, ${s.frameMsMean.toFixed(2)} ms a frame on average, ${s.frameMsMax.toFixed(1)} ms at most`);

    const { r, ms } = await playTour(page);
    check('the demo tour through runScript exits 0', r.status === 0,
          r.status === 0 ? `${ms} ms` : r.messages.slice(-3).join(' | '));
    await page.close();
  }
  if (!feedBase) {
    // Offline once loaded, from a copy of the build.
    const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'thisgame-web-'));
    for (const f of fs.readdirSync(webDir)) fs.copyFileSync(path.join(webDir, f), path.join(copy, f));
    const served = await serve(copy);
    servers.push(served.server);
    const context = await browser.newContext({ viewport, serviceWorkers: 'allow' });
    await keepInside(context, served.url);
    const page = await open(context, served.url + '?hold', errors);
    const controlled = await page.waitForFunction(() => navigator.serviceWorker.controller !== null,
                                                  null, { timeout: 30000 }).then(() => true, () => false);
    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.thisgame && Module.calledRun, null, { timeout: 30000 });
    await page.evaluate(n => thisgame.frames(n), kTourFrames);
    const offline = await page.evaluate(() => fetch('not-kept.txt').then(() => 'reached', () => 'failed'));
    check('once loaded, the page starts without a network and reaches the main menu',
          controlled && offline === 'failed' && await screen(page) === 'MainMenu',
          `controlled ${controlled}, a file it does not keep ${offline}, screen ${await screen(page)}`);
    await context.close();
    fs.rmSync(copy, { recursive: true, force: true });
  }
  check('no error on the pages', errors.length === 0, errors.join(' | '));
} finally {
  await browser.close();
  for (const s of servers) s.kill();
}
