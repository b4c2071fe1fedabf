// The web build in headless Chromium on an emulated phone (360 x 800 CSS pixels at ratio 3, touch).
// Run by ./test after the web build: node --test tests/web/browser.test.mjs
// TF_WEB_BUILD names the build (default build/web), CHROMIUM the browser (default: chromium on
// PATH), TF_WEB_SHOTS the folder for the screenshots (default build/web-test).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { startServer } from '../../tools/web_serve.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const build = path.resolve(root, process.env.TF_WEB_BUILD || 'build/web');
const shots = path.resolve(root, process.env.TF_WEB_SHOTS || 'build/web-test');
const phone = { viewport: { width: 360, height: 800 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (tools/setup.sh installs it); CHROMIUM may name one');
}

let server, browser, base;

before(async () => {
  assert.ok(fs.existsSync(path.join(build, 'tinyfront.wasm')), `no web build in ${build} (./run --web --no-serve)`);
  fs.mkdirSync(shots, { recursive: true });
  server = await startServer(build);
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({
    executablePath: findChromium(),
    // SwiftShader gives WebGL 2 without a GPU; the rest keeps Chromium off a network it cannot reach.
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A game page with its console kept; `script` (automation script lines) runs in the game, and the
// state is dumped to /tmp/state.json four times a second so the test can read it at any moment.
async function openGame(context, { script = [], query = '' } = {}) {
  const page = await context.newPage();
  const consoleLines = [];
  page.on('console', (m) => consoleLines.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => consoleLines.push(`pageerror: ${e.message}`));
  const lines = [...script];
  for (let i = 0; i < 4000; ++i) lines.push('wait 0.25', 'dump /tmp/state.json');
  await page.addInitScript((text) => {
    window.tinyfrontHooks = { beforeStart: (FS) => FS.writeFile('/tmp/test.script', text) };
  }, lines.join('\n') + '\n');
  page.consoleTail = (n = 40) => consoleLines.slice(-n).join('\n');
  page.open = async () => {
    await page.goto(`${base}?arg=--script&arg=/tmp/test.script${query}`);
    await page.waitForFunction(() => window.tinyfrontFirstFrameMs > 0, null, { timeout: 60000 });
  };
  await page.open();
  return page;
}

async function state(page, predicate = () => true, what = 'a state', timeout = 30000) {
  const end = Date.now() + timeout;
  let last = null;
  while (Date.now() < end) {
    const text = await page.evaluate(() => {
      try { return Module.FS.readFile('/tmp/state.json', { encoding: 'utf8' }); } catch { return null; }
    });
    if (text) {
      try { last = JSON.parse(text); } catch { last = null; }
      if (last && predicate(last)) return last;
    }
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(last && { time: last.time, game: last.game, prefs: last.prefs })}`);
}

async function stored(page) {
  await page.waitForFunction(() => Module.tfDurableMounted && !Module.tfFilesPending, null, { timeout: 10000 });
}

// Runs a test body and, when it fails, prints the browser console's last lines.
async function withPage(t, context, body) {
  let page;
  try {
    await body((p) => (page = p));
  } catch (e) {
    if (page) t.diagnostic(`browser console, last lines:\n${page.consoleTail()}`);
    throw e;
  } finally {
    await context.close();
  }
}

test('the page loads to the home screen, fills the phone in portrait and is a web app', async (t) => {
  const context = await browser.newContext(phone);
  await withPage(t, context, async (keep) => {
    const page = keep(await openGame(context));
    const firstFrame = await page.evaluate(() => window.tinyfrontFirstFrameMs);
    t.diagnostic(`first home frame ${firstFrame.toFixed(0)} ms after navigation`);
    const s = await state(page, (s) => s.game, 'the game manager');
    assert.equal(s.game.game_Level, 1);
    assert.ok(s.game.scene >= 1 && s.game.scene <= 6, `scene ${s.game.scene}`);
    assert.equal(s.prefs.Data_Game_Level, 1);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight,
               cover: getComputedStyle(document.getElementById('cover')).pointerEvents,
               touchAction: getComputedStyle(c).touchAction };
    });
    assert.deepEqual(canvas, { w: 1080, h: 2400, cssW: 360, cssH: 800, cover: 'none', touchAction: 'none' });
    const manifest = await (await page.request.get(`${base}manifest.webmanifest`)).json();
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'portrait');
    for (const icon of manifest.icons) {
      const r = await page.request.get(base + icon.src);
      assert.equal(r.status(), 200, icon.src);
    }
    await page.screenshot({ path: path.join(shots, 'web_home.png') });
    // A rotation (here a wider viewport) re-lays the canvas from the new size, still portrait.
    await page.setViewportSize({ width: 800, height: 400 });
    await page.waitForFunction(() => document.getElementById('canvas').width === 900, null, { timeout: 10000 });
    assert.equal(await page.evaluate(() => document.getElementById('canvas').height), 1200);
  });
});

test('saved progress survives a reload; hiding the page stops the game clock', async (t) => {
  const context = await browser.newContext(phone);
  await withPage(t, context, async (keep) => {
    const page = keep(await openGame(context));
    await state(page, (s) => s.game, 'the game manager');
    // The development key A moves to the next level and saves it.
    await page.keyboard.press('a');
    await state(page, (s) => s.prefs.Data_Game_Level === 2, 'level 2 saved');
    await stored(page);
    await page.open();
    const s = await state(page, (s) => s.game, 'the game after the reload');
    assert.equal(s.game.game_Level, 2);
    assert.equal(s.prefs.Data_Game_Level, 2);

    const hide = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await hide(true);
    const clock = await page.evaluate(() => JSON.parse(Module.FS.readFile('/tmp/state.json', { encoding: 'utf8' })).time);
    await page.waitForTimeout(1500);
    const still = await page.evaluate(() => JSON.parse(Module.FS.readFile('/tmp/state.json', { encoding: 'utf8' })).time);
    assert.ok(still - clock < 0.3, `the clock ran on while hidden: ${clock} -> ${still}`);
    await hide(false);
    await state(page, (s) => s.time > still + 0.5, 'the clock running again');
  });
});
