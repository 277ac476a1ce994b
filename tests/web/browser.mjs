// Shared by the page tests: a static server for build/web on the loopback
// address, and Debian's Chromium driven by playwright-core (never a browser
// of its own: the machine has no network).
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
};

export async function serve(root) {
  const base = path.resolve(root);
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const file = path.resolve(base, '.' + decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname));
    if (!file.startsWith(base + path.sep)) { res.writeHead(403); res.end(); return; }
    try {
      if (!(await stat(file)).isFile()) throw new Error('not a file');
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                           'Cache-Control': 'no-store' });
      res.end(body);
    } catch {
      res.writeHead(404); res.end();
    }
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((ok) => server.close(ok)) };
}

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no Chromium on PATH: run scripts/install-deps, or set CHROMIUM');
}

// A phone: 390×844 CSS pixels at 3 device pixels each, touch, portrait.
export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// One browser with its own profile folder, new and empty unless given (a
// restart passes the same folder again).
export async function launch(profile, options = {}) {
  const dir = profile || mkdtempSync(path.join(tmpdir(), 'gulpora-chromium-'));
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: findChromium(),
    headless: true,
    chromiumSandbox: !root,  // the sandbox cannot start as root
    // Without --disable-gpu (options.gpu) the compositor runs on SwiftShader too, so
    // frames are not read back to the CPU: the faster way, for measurements.
    args: [...(options.gpu ? [] : ['--disable-gpu']), '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
           '--disable-sync'],
    ...PHONE,
    ...Object.fromEntries(Object.entries(options).filter(([k]) => k !== 'gpu')),
  });
  return { context, profile: dir };
}

// Standard deviation of a screenshot's pixels (0 for a flat picture), by ImageMagick.
export function spread(png) {
  return parseFloat(execFileSync('convert', [png, '-colorspace', 'Gray', '-format', '%[fx:standard_deviation]', 'info:'],
                                 { encoding: 'utf8' }));
}

// Root-mean-square difference of two screenshots, 0..1.
export function difference(a, b) {
  try {
    execFileSync('compare', ['-metric', 'RMSE', a, b, 'null:'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
    return 0;
  } catch (e) {
    const m = /\(([\d.e-]+)\)/.exec(String(e.stderr));
    if (!m) throw e;
    return parseFloat(m[1]);
  }
}

export async function waitForGame(page, timeout = 120000) {
  await page.waitForFunction(() => window.gulporaReady === true || document.getElementById('message').textContent !== '',
                             null, { timeout });
  const message = await page.evaluate(() => document.getElementById('message').textContent);
  if (message) throw new Error('the page did not start the game: ' + message);
}

export function exists(p) { return existsSync(p); }
