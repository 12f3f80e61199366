// Opens two run reports in Debian's chromium, headless, driven by playwright-core, and checks
// them as a tester would see them:
//   node report_page.mjs TOOLS_DIR CHROMIUM FAILED_REPORT_DIR LONG_REPORT_DIR
// FAILED_REPORT_DIR holds the report of a run that failed at an `expect looks`: the failing
// line is marked, the link at the top leads to it, its difference picture is loaded, and every
// thumbnail's picture decodes and opens full size, and the switch at the top hides the plain
// steps. LONG_REPORT_DIR holds the report of a recording of thousands of
// lines that fails near its end: every line is on the page, the page opens short (the passing
// sections closed), and the failing line is in view after following the link. Neither page
// asks for anything but its own files. Prints one line a check; exits 1 at the first failure.
import { launchChromium } from './chromium.mjs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [toolsDir, chromiumPath, failedDir, longDir] = process.argv.slice(2);

function check(what, ok, detail = '') {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}${detail ? ' (' + detail + ')' : ''}`);
  if (!ok) process.exitCode = 1;
  return ok;
}

// Opens the report and records every request that is not one of its own files.
async function open(browser, dir) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  const outside = [];
  const own = pathToFileURL(dir).href;
  page.on('request', r => { if (!r.url().startsWith(own)) outside.push(r.url()); });
  const errors = [];
  page.on('pageerror', e => errors.push(String(e)));
  await page.goto(pathToFileURL(path.join(dir, 'index.html')).href, { waitUntil: 'load' });
  return { page, outside, errors };
}

// Number of the line the report says failed, from its heading ("x.script: failed at line 12").
async function failedLine(page) {
  const heading = await page.textContent('h1');
  const m = /failed at line (\d+)/.exec(heading || '');
  return m ? Number(m[1]) : 0;
}

async function inView(page, selector) {
  return page.$eval(selector, el => {
    const r = el.getBoundingClientRect();
    return r.height > 0 && r.top >= 0 && r.bottom <= window.innerHeight;
  });
}

const browser = await launchChromium(toolsDir, chromiumPath);
try {
  const started = Date.now();
  {
    const { page, outside, errors } = await open(browser, failedDir);
    const n = await failedLine(page);
    check('the failed run names its failing line', n > 0, `line ${n}`);
    const row = `#line-${n}`;
    check('the failing line is marked failed',
          await page.$eval(row, el => el.classList.contains('failed')));
    check('the failing line shows what it expected and what it got',
          (await page.textContent(`${row} .expected`)).includes('looks like') &&
          (await page.textContent(`${row} .got`)).includes('% of the pixels differing'));
    const diff = await page.$eval(`${row} figure.difference img`,
                                  img => img.decode().then(() => img.naturalWidth, () => 0));
    check('its difference picture is loaded', diff > 0, `${diff} px wide`);
    const thumbs = await page.$$eval('img.thumb', imgs => Promise.all(imgs.map(img =>
      img.decode().then(() => img.naturalWidth > 0, () => false))));
    check('every thumbnail decodes', thumbs.length >= 4 && thumbs.every(Boolean),
          `${thumbs.filter(Boolean).length} of ${thumbs.length}`);
    const links = await page.$$eval('figure a', as => as.map(a => a.getAttribute('href')));
    const srcs = await page.$$eval('img.thumb', imgs => imgs.map(img => img.getAttribute('src')));
    check('each thumbnail opens its picture full size',
          links.length === srcs.length && links.every((href, i) => href === srcs[i]));
    const plainShown = () => page.$$eval('.line.plain', els =>
      els.filter(el => el.getBoundingClientRect().height > 0).length);
    const before = await plainShown();
    await page.check('#checks-only');
    const after = await plainShown();
    check('the switch hides the plain steps', before > 0 && after === 0,
          `${before} shown, then ${after}`);
    check('the page asks for nothing outside its folder', outside.length === 0, outside.join(' '));
    check('the page runs without script errors', errors.length === 0, errors.join('; '));
    await page.close();
  }
  {
    const { page, outside, errors } = await open(browser, longDir);
    const lines = await page.$$eval('.line', els => els.length);
    check('the long run shows every line', lines >= 4000, `${lines} lines`);
    const height = await page.evaluate(() => document.documentElement.scrollHeight);
    check('the long run opens short: its passing sections are closed', height < 5 * 900,
          `${height} px`);
    const n = await failedLine(page);
    await page.click('#to-failure');
    check('the link at the top brings the failing line into view',
          n > 0 && await inView(page, `#line-${n}`), `line ${n}`);
    check('the page asks for nothing outside its folder', outside.length === 0, outside.join(' '));
    check('the page runs without script errors', errors.length === 0, errors.join('; '));
    await page.close();
  }
  console.log(`browser checks took ${((Date.now() - started) / 1000).toFixed(2)} s`);
} finally {
  await browser.close();
}
