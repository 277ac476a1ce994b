// The page build in headless Chromium at a phone's viewport with touch:
// taps to play, drags the hole, takes screenshots that must not be blank,
// lets the bot finish the first level, then finds the progress kept after a
// reload and after a browser restart, and a second tab refused.
//   node tests/web/page-test.mjs BUILD_WEB_DIR OUT_DIR
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { serve, launch, waitForGame, spread, difference, PHONE } from './browser.mjs';

const [webDir = 'build/web', outDir = 'build/web-test'] = process.argv.slice(2);
mkdirSync(outDir, { recursive: true });
let failures = 0, passes = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (ok) passes++; else failures++;
}

const server = await serve(webDir);
const base = server.url + '?fullscreen=0&events=1';

function watch(page, log) {
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
}
async function events(page) {
  return page.evaluate(() => {
    try {
      return Module.FS.readFile('/events.jsonl', { encoding: 'utf8' }).split('\n').filter(Boolean).map(JSON.parse);
    } catch { return []; }
  });
}
async function waitForEvent(page, test, timeout) {
  const end = Date.now() + timeout;
  for (;;) {
    const found = (await events(page)).find(test);
    if (found) return found;
    if (Date.now() > end) return null;
    await page.waitForTimeout(250);
  }
}
// The save as the game last wrote it, and whether the page has copied it to its database.
async function saved(page) {
  return page.evaluate(() => {
    let entries = {};
    try { entries = JSON.parse(Module.FS.readFile('/save/gulpora/save.json', { encoding: 'utf8' })).entries; } catch {}
    return { entries, pending: !!(Module.gulporaPersistPending && Module.gulporaPersistPending()) };
  });
}
const levelOf = (s) => (s.entries.level ? s.entries.level.int : 0);
async function shot(page, name) {
  const file = path.join(outDir, name);
  await page.screenshot({ path: file });
  return file;
}
// Where the screenshot shows the big green button (the popup's answer), in CSS pixels.
function greenButton(file) {
  const scale = 10;
  const w = Math.round(PHONE.viewport.width * PHONE.deviceScaleFactor / scale);
  const raw = execFileSync('convert', [file, '-scale', `${w}x`, '-depth', '8', 'rgb:-'], { maxBuffer: 1 << 24 });
  let n = 0, sx = 0, sy = 0;
  for (let i = 0; i + 2 < raw.length; i += 3) {
    const [r, g, b] = [raw[i], raw[i + 1], raw[i + 2]];
    if (g > 170 && r < 110 && b < 140) { n++; sx += (i / 3) % w; sy += Math.floor(i / 3 / w); }
  }
  if (n < 20) return null;
  const k = scale / PHONE.deviceScaleFactor;
  return { x: (sx / n) * k, y: (sy / n) * k };
}
async function touchDrag(page, points, stepMs) {
  const cdp = await page.context().newCDPSession(page);
  const at = (p) => [{ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(points[0]) });
  for (const p of points.slice(1)) {
    await page.waitForTimeout(stepMs);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(p) });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

const log = [];
let browser = await launch();
let page = browser.context.pages()[0] || (await browser.context.newPage());
watch(page, log);
try {
  // 1. A first visit: the start screen, a tap to play, a drag that steers.
  await page.goto(base);
  await waitForGame(page);
  const canvas = await page.evaluate(() => [canvas.width, canvas.height]);
  check(canvas[0] === 390 * 3 && canvas[1] === 844 * 3, `the canvas fills the phone at its pixel ratio (${canvas.join('x')})`);
  await waitForEvent(page, (e) => e.name === 'FTUE:BeforeVideoTutorial', 20000);
  await page.waitForTimeout(1500);
  const start = await shot(page, '01-start.png');
  check(spread(start) > 0.05, `the start screen is drawn (spread ${spread(start).toFixed(3)})`);

  let started = null;
  for (let attempt = 0; attempt < 6 && !started; attempt++) {
    const button = greenButton(await shot(page, 'tap.png'));
    const where = button || { x: 195, y: 560 };
    await page.touchscreen.tap(where.x, where.y);
    started = await waitForEvent(page, (e) => e.type === 'level_started', 2500);
  }
  check(!!started, 'tapping starts the level');
  const audio = await page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
  check(audio === 'running', `the sound runs after the first tap (${audio})`);
  const before = await shot(page, '02-playing.png');
  const path1 = [];
  for (let i = 0; i <= 40; i++) {
    const a = (i / 40) * Math.PI * 2;
    path1.push({ x: 195 + Math.sin(a) * 80, y: 620 - 90 * Math.min(1, i / 10) - Math.cos(a) * 40 });
  }
  await touchDrag(page, path1, 60);
  await page.waitForTimeout(300);
  const mid = await shot(page, '03-mid-run.png');
  check(spread(mid) > 0.05, `the mid-run frame is drawn (spread ${spread(mid).toFixed(3)})`);
  check(difference(before, mid) > 0.02, `the drag moved the view (difference ${difference(before, mid).toFixed(3)})`);

  // The canvas follows the window: a smaller phone, then the first again.
  await page.setViewportSize({ width: 360, height: 640 });
  await page.waitForTimeout(1500);
  const resized = await page.evaluate(() => [canvas.width, canvas.height]);
  check(resized[0] === 360 * 3 && resized[1] === 640 * 3, `the canvas follows a resize (${resized.join('x')})`);
  await shot(page, '03b-360x640.png');
  await page.setViewportSize(PHONE.viewport);

  // 2. A second tab on the same save is refused, as a second process is.
  const second = await browser.context.newPage();
  await second.goto(base);
  await second.waitForFunction(() => document.getElementById('message').textContent !== '', null, { timeout: 60000 });
  const refusal = await second.evaluate(() => document.getElementById('message').textContent);
  check(/another Gulpora is already using the save directory/.test(refusal), `a second tab is refused: "${refusal}"`);
  await second.close();

  // 3. The bot plays the first level to its result screen; the save moves on.
  // One device pixel per CSS pixel here: software WebGL draws a phone's three
  // slowly. Fixed steps keep the bot's play the same however slow the frames.
  await browser.context.close();
  browser = await launch(browser.profile, { deviceScaleFactor: 1 });
  page = browser.context.pages()[0] || (await browser.context.newPage());
  watch(page, log);
  await page.goto(base + '&bot=1&fixeddt=1');
  await waitForGame(page);
  const done = await waitForEvent(page, (e) => e.type === 'level_completed', 480000);
  check(!!done, 'the bot wins the first level in the page');
  await page.waitForTimeout(2500);
  const result = await shot(page, '04-result.png');
  check(spread(result) > 0.05, `the result screen is drawn (spread ${spread(result).toFixed(3)})`);
  let s = await saved(page);
  for (let i = 0; i < 60 && (levelOf(s) < 1 || s.pending); i++) {
    await page.waitForTimeout(500);
    s = await saved(page);
  }
  const won = levelOf(s);
  check(won >= 1, `the save holds the level won (level ${won})`);
  const firstLaunch = s.entries.FirstLaunchTime && s.entries.FirstLaunchTime.string;

  // 4. A reload reads the save back from the browser's database.
  await page.reload();
  await waitForGame(page);
  await page.waitForTimeout(1500);
  s = await saved(page);
  check(levelOf(s) >= won && s.entries.FirstLaunchTime && s.entries.FirstLaunchTime.string === firstLaunch,
        `a reload keeps the progress (level ${levelOf(s)}, first launch ${firstLaunch})`);
  await shot(page, '05-after-reload.png');

  // 5. So does a browser restart on the same profile (the phone again).
  await browser.context.close();
  browser = await launch(browser.profile);
  page = browser.context.pages()[0] || (await browser.context.newPage());
  watch(page, log);
  await page.goto(base);
  await waitForGame(page);
  await page.waitForTimeout(1500);
  s = await saved(page);
  check(levelOf(s) >= won && s.entries.FirstLaunchTime && s.entries.FirstLaunchTime.string === firstLaunch,
        `a browser restart keeps the progress (level ${levelOf(s)})`);
  const restarted = await shot(page, '06-after-restart.png');
  check(spread(restarted) > 0.05, 'the game draws after the restart');
} catch (e) {
  check(false, 'page test: ' + e.message);
} finally {
  await browser.context.close().catch(() => {});
  await server.close();
}
const errors = log.filter((l) => /pageerror|Aborted|RuntimeError/.test(l));
check(errors.length === 0, 'no script errors' + (errors.length ? ': ' + errors.slice(0, 3).join(' | ') : ''));
if (failures) console.log(log.slice(-40).join('\n'));
console.log(`page: ${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
