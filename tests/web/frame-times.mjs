// Frame times of the page build in headless Chromium (software WebGL), read
// from the page's own counter, on a stored level while the bot plays it.
// A measurement, not a test: it prints numbers and asserts none.
//   node tests/web/frame-times.mjs [--level N] [--dpr D] [--seconds S] [--size WxH] [--gpu 1] [BUILD_WEB_DIR]
// --gpu 1 leaves out --disable-gpu: Chromium then composites on SwiftShader as well.
import { serve, launch, waitForGame } from './browser.mjs';

const opts = { level: 13, dpr: 3, seconds: 10, size: '390x844', gpu: '0', dir: 'build/web' };
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; i++) {
  const key = argv[i].replace(/^--/, '');
  if (key in opts && argv[i].startsWith('--')) opts[key] = argv[++i];
  else opts.dir = argv[i];
}
const [width, height] = opts.size.split('x').map(Number);

const server = await serve(opts.dir);
const url = server.url + '?fullscreen=0&events=1';
const { context } = await launch(null, { viewport: { width, height }, deviceScaleFactor: Number(opts.dpr),
                                        gpu: opts.gpu === '1' });
const page = context.pages()[0] || (await context.newPage());
try {
  // A save that stands on the level, written while no game runs.
  await page.goto(url);
  await waitForGame(page);
  await page.evaluate(async (level) => {
    Module._gulpora_page_closing();
    const file = '/save/gulpora/save.json';
    const save = JSON.parse(Module.FS.readFile(file, { encoding: 'utf8' }));
    save.entries.level = { int: level };
    save.entries.Level0 = { int: 1 };
    Module.FS.writeFile(file, JSON.stringify(save));
    await new Promise((done) => { Module.onSavePersisted = done; Module.gulporaPersist(); });
  }, Number(opts.level));
  // The bot plays it: past the offers and the upgrade lessons, steering as a player would.
  await page.goto(url + '&bot=1');
  await waitForGame(page);
  await page.waitForFunction(() =>
    Module.FS.readFile('/events.jsonl', { encoding: 'utf8' }).includes('"level_started"'), null, { timeout: 120000 });
  const level = await page.evaluate(() => {
    const m = /"level_started", "level": (\d+)/.exec(Module.FS.readFile('/events.jsonl', { encoding: 'utf8' }));
    return m ? Number(m[1]) : null;
  });
  await page.waitForTimeout(1000);
  await page.evaluate(() => window.gulporaResetFrameStats());
  await page.waitForTimeout(Number(opts.seconds) * 1000);
  const s = await page.evaluate(() => window.gulporaFrameStats());
  const f = (x) => x.toFixed(1);
  console.log(`stored level ${opts.level} (shown level ${level}), ${width}x${height} CSS px at ${opts.dpr}x, ` +
              `${s.frames} frames in ${opts.seconds} s`);
  console.log(`frame interval ms: mean ${f(s.interval.mean)} p50 ${f(s.interval.p50)} p95 ${f(s.interval.p95)} ` +
              `max ${f(s.interval.max)} (${f(1000 / s.interval.mean)} fps)`);
  console.log(`game frame work ms: mean ${f(s.work.mean)} p50 ${f(s.work.p50)} p95 ${f(s.work.p95)} max ${f(s.work.max)}`);
  await page.screenshot({ path: 'build/web-test/frame-times.png' }).catch(() => {});
} finally {
  await context.close();
  await server.close();
}
