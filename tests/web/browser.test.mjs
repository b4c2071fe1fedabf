// The web build in headless Chromium on an emulated phone (360 x 800 CSS pixels at ratio 3, touch).
// Run by ./test after the web build: node --test tests/web/browser.test.mjs
// TF_WEB_BUILD names the site (default build/web/site), CHROMIUM the browser (default: chromium on
// PATH), TF_WEB_SHOTS the folder for the screenshots (default build/web-test).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import os from 'node:os';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { startServer } from '../../tools/web_serve.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const build = path.resolve(root, process.env.TF_WEB_BUILD || 'build/web/site');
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
async function openGame(context, { script = [], query = '', at = base } = {}) {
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
    await page.goto(`${at}?arg=--script&arg=/tmp/test.script${query}`);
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
    const s = await state(page, (s) => s.game && s.game.scene, 'the game manager with its battlefield');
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
    // A rotation (here a wider viewport) re-lays the canvas from the new size, still portrait.
    await page.setViewportSize({ width: 800, height: 400 });
    await page.waitForFunction(() => document.getElementById('canvas').width === 900, null, { timeout: 10000 });
    assert.equal(await page.evaluate(() => document.getElementById('canvas').height), 1200);
  });
});

// Where the node at `path` of the UI dump has its centre, in CSS pixels.
function uiCentre(s, path) {
  const node = s.ui && s.ui.nodes.find((n) => n.path === path);
  if (!node) return null;
  const [x, y, w, h] = node.rect;
  return { x: (x + w / 2) / phone.deviceScaleFactor, y: (y + h / 2) / phone.deviceScaleFactor };
}

// A node still moving (a panel scaling in) is tapped once two dumps of different frames agree on it.
async function tapUi(page, path) {
  let prev = null;
  const s = await state(page, (s) => {
    const at = uiCentre(s, path);
    const still = at && prev && s.time !== prev.time && at.x === prev.at.x && at.y === prev.at.y;
    if (at && (!prev || s.time !== prev.time)) prev = { time: s.time, at };
    return still;
  }, `${path} on screen and still`);
  const at = uiCentre(s, path);
  await page.touchscreen.tap(at.x, at.y);
}

// The CSS pixel where the camera of the dump sees the ground point (x, 0, z).
function groundToScreen(s, x, z) {
  const cam = s.camera;
  assert.ok(Math.abs(cam.euler[1]) < 1e-3 && Math.abs(cam.euler[2]) < 1e-3, `camera turned: ${cam.euler}`);
  const pitch = (cam.euler[0] * Math.PI) / 180;
  const rel = [x - cam.position[0], -cam.position[1], z - cam.position[2]];
  const up = rel[1] * Math.cos(pitch) + rel[2] * Math.sin(pitch);
  const depth = -rel[1] * Math.sin(pitch) + rel[2] * Math.cos(pitch);
  const t = Math.tan((cam.fov * Math.PI) / 360);
  const w = phone.viewport.width, h = phone.viewport.height;
  return { x: (rel[0] / (depth * t * (w / h)) + 1) * w / 2, y: (1 - up / (depth * t)) * h / 2 };
}

const levels = Object.fromEntries(
  JSON.parse(fs.readFileSync(path.join(root, 'assets/Configs/LevelBase.json'), 'utf8')).LevelBase.map((r) => [r.Level, r]));

const shown = (panel) => (s) => s.panels && s.panels.panels[panel] && s.panels.panels[panel].shown;

// From the home panel of level 1: start the battle, draw one stroke of soldiers by touch, fight; the
// state once the result panel is up. `keepShots`: the battle and result screenshots are saved.
async function fightLevelOne(page, context, { keepShots = false } = {}) {
  await tapUi(page, 'MainPanel/btn_stargame');
  await state(page, (s) => s.panels.IsGameUIManager && s.game.game_power === levels[1].Power, 'the battle panels');
  // The camera flies to the fight view: draw once it has settled.
  let last = null;
  const view = await state(page, (s) => {
    if (last && last.frame === s.frame) return false;
    const same = last && JSON.stringify(last.camera) === JSON.stringify(s.camera);
    last = s;
    return same && shown('FirePanel')(s);
  }, 'the fight view');

  // One finger stroke across the player's half of the ground.
  const cdp = await context.newCDPSession(page);
  const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: p ? [{ x: p.x, y: p.y }] : [] });
  await touch('touchStart', groundToScreen(view, -6, -3));
  for (let x = -6; x <= 6; x += 0.25) {
    await touch('touchMove', groundToScreen(view, x, -3));
    await page.waitForTimeout(15);
  }
  await touch('touchEnd');
  const drawn = await state(page, (s) => s.armies.lan >= 6, 'six soldiers drawn');
  assert.ok(drawn.game.game_power < levels[1].Power, `power ${drawn.game.game_power}`);
  if (keepShots) await page.screenshot({ path: path.join(shots, 'web_battle.png') });

  await tapUi(page, 'FirePanel/btn_stargame');
  const won = await state(page, (s) => s.game.Over_State !== 0 && shown('OverPanel')(s), 'the result', 240000);
  if (keepShots) await page.screenshot({ path: path.join(shots, 'web_result.png') });
  return won;
}

test('level 1 is played by touch from home to the reward; a reload keeps the level, the gold and the sound switch', async (t) => {
  const context = await browser.newContext(phone);
  await withPage(t, context, async (keep) => {
    const page = keep(await openGame(context));
    await state(page, shown('MainPanel'), 'the home panel');
    await page.screenshot({ path: path.join(shots, 'web_home.png') });

    const won = await fightLevelOne(page, context, { keepShots: true });
    assert.equal(won.game.Over_State, 1, `armies ${JSON.stringify(won.armies)}`);

    // The replay the browser kept plays to the same end on the desktop build (the other way round is
    // replays.test.mjs).
    assert.ok(won.replay && won.replay.last_file, `no replay named: ${JSON.stringify(won.replay)}`);
    const recorded = await page.evaluate((f) => Module.FS.readFile(f, { encoding: 'utf8' }), won.replay.last_file);
    const copy = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'tf-web-replay-')), 'battle.json');
    fs.writeFileSync(copy, recorded);
    const desktop = path.join(root, 'build/release/app/tinyfront');
    const replayed = JSON.parse(execFileSync(desktop, ['replay', copy, '--headless', '--assets', path.join(root, 'assets')],
                                             { encoding: 'utf8' }));
    assert.match(String(replayed.hash), /^[0-9a-f]{16,}$/);
    assert.equal(replayed.hash, JSON.parse(recorded).end.hash);
    assert.equal(replayed.hash, won.replay.last_hash);

    // Watched again: two fingers moved twice as far apart bring the camera twice as close. (Not
    // paused: the page's script dumps the state on game time, which a pause stops.)
    await tapUi(page, 'OverPanel/btn_replay');
    const watching = await state(page, (s) => s.watch && s.watch.watching && s.watch.fight_start >= 0, 'the watch');
    const cdp = await context.newCDPSession(page);
    const fingers = (type, spread) => cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: spread ? [{ x: 180, y: 300 - spread / 2, id: 1 }, { x: 180, y: 300 + spread / 2, id: 2 }] : [] });
    await fingers('touchStart', 100);
    await page.waitForTimeout(200);
    for (let spread = 125; spread <= 200; spread += 25) {
      await fingers('touchMove', spread);
      await page.waitForTimeout(100);
    }
    const near = watching.watch.camera.distance / 2;
    await state(page, (s) => s.watch.fingers === 2 && Math.abs(s.watch.camera.distance - near) < 0.01,
      `the camera pinched to ${near}`);
    await fingers('touchEnd');
    await tapUi(page, 'WatchPanel/btn_back');
    await state(page, (s) => !s.watch.watching && shown('OverPanel')(s), 'the result again');

    await tapUi(page, 'OverPanel/btn_get');
    const home = await state(page, (s) => s.prefs.Data_Game_Level === 2 && shown('MainPanel')(s), 'home on level 2');
    assert.equal(home.prefs.Data_Total_Gold, levels[1].GoldSucc);

    // Sound off in the settings.
    await tapUi(page, 'MainPanel/btn_set');
    await state(page, shown('SetPanel'), 'the settings');
    await tapUi(page, 'SetPanel/btn_audio');
    await state(page, (s) => s.prefs.Data_audio_state === 0, 'the sound switched off');
    await stored(page);

    await page.open();
    const back = await state(page, (s) => s.game && shown('MainPanel')(s), 'the home panel after the reload');
    assert.equal(back.game.game_Level, 2);
    assert.equal(back.prefs.Data_Total_Gold, levels[1].GoldSucc);
    assert.equal(back.prefs.Data_audio_state, 0);
    await tapUi(page, 'MainPanel/btn_set');
    const settings = await state(page, (s) => shown('SetPanel')(s) && s.ui.nodes.some((n) => n.path === 'SetPanel/btn_audio'), 'the settings after the reload');
    assert.equal(settings.ui.nodes.find((n) => n.path === 'SetPanel/btn_audio').selected, true, 'the switch shows sound on');
    const version = await page.evaluate(() => window.tinyfrontVersion);
    assert.equal(settings.ui.nodes.find((n) => n.path === 'SetPanel/txt_version')?.text, `Tiny Front ${version}`);
  });
});

test('hiding the page stops the game clock, showing it starts it again', async (t) => {
  const context = await browser.newContext(phone);
  await withPage(t, context, async (keep) => {
    const page = keep(await openGame(context));
    await state(page, (s) => s.game, 'the game manager');
    const hide = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    const clockNow = () => page.evaluate(() => JSON.parse(Module.FS.readFile('/tmp/state.json', { encoding: 'utf8' })).time);
    await hide(true);
    const clock = await clockNow();
    await page.waitForTimeout(1500);
    const still = await clockNow();
    assert.ok(still - clock < 0.3, `the clock ran on while hidden: ${clock} -> ${still}`);
    await hide(false);
    await state(page, (s) => s.time > still + 0.5, 'the clock running again');
  });
});

// The site's files as the worker keeps them, and the cache they are in.
async function offlineCopy(page) {
  return page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    const names = (await caches.keys()).filter((n) => n.startsWith('tinyfront-'));
    const files = names.length === 1 ? (await (await caches.open(names[0])).keys()).map((r) => new URL(r.url).pathname) : [];
    return { names, files: files.sort(), controlled: !!navigator.serviceWorker.controller };
  });
}

test('the site is precompressed, starts offline from its service worker, plays a battle there and updates on the next visit', async (t) => {
  // A server of its own, stopped halfway: after that only the worker's copy can serve the page.
  const own = await startServer(build);
  const port = own.address().port;
  const at = `http://127.0.0.1:${port}/`;
  const context = await browser.newContext(phone);
  let next;
  try {
    await withPage(t, context, async (keep) => {
      const page = keep(await openGame(context, { at }));
      for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
        if (!fs.existsSync(path.join(build, 'tinyfront.wasm' + suffix))) continue;
        const r = await page.request.get(`${at}tinyfront.wasm`, { headers: { 'Accept-Encoding': encoding } });
        assert.equal(r.headers()['content-encoding'], encoding);
        assert.equal((await r.body()).length, fs.statSync(path.join(build, 'tinyfront.wasm')).size, 'unpacked as served');
      }
      assert.ok(fs.existsSync(path.join(build, 'tinyfront.data.gz')), 'no .gz beside the data package');
      const plain = await page.request.get(`${at}tinyfront.data`, { headers: { 'Accept-Encoding': 'identity' } });
      assert.equal(plain.headers()['content-encoding'], undefined);
      const manifest = await (await page.request.get(`${at}manifest.webmanifest`)).json();
      assert.equal(manifest.version, await page.evaluate(() => window.tinyfrontVersion));
      assert.match(manifest.version, /^\d+\.\d+\.\d+$/);

      const copy = await offlineCopy(page);
      assert.equal(copy.names.length, 1, `caches ${copy.names}`);
      for (const f of ['/index.html', '/tinyfront.js', '/tinyfront.wasm', '/tinyfront.data', '/manifest.webmanifest'])
        assert.ok(copy.files.includes(f), `the offline copy lacks ${f}: ${copy.files}`);

      own.close();
      own.closeAllConnections();
      await context.setOffline(true);
      await page.open();
      await state(page, shown('MainPanel'), 'the home panel, offline');
      const won = await fightLevelOne(page, context);
      assert.equal(won.game.Over_State, 1, `armies ${JSON.stringify(won.armies)}`);

      // A new version of the site on the same address: the next visit still plays the kept one and
      // fetches the new one behind it; the visit after that is the new one.
      const site = fs.mkdtempSync(path.join(os.tmpdir(), 'tinyfront-site-'));
      for (const f of fs.readdirSync(build)) {
        if (/\.(gz|br)$/.test(f) && /^(index\.html|sw\.js)/.test(f)) continue;
        fs.copyFileSync(path.join(build, f), path.join(site, f));
      }
      const html = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
      fs.writeFileSync(path.join(site, 'index.html'), html.replace('<head>', '<head><meta name="tinyfront-build" content="next">'));
      const worker = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
      fs.writeFileSync(path.join(site, 'sw.js'), worker.replace(/const CACHE = '([^']*)'/, "const CACHE = '$1-next'"));
      next = await startServer(site, port);
      await context.setOffline(false);
      const build_ = () => page.evaluate(() => document.querySelector('meta[name="tinyfront-build"]')?.content || 'first');
      await page.open();
      assert.equal(await build_(), 'first', 'the kept version starts first');
      // The new worker takes over once it holds every file, and drops the old copy.
      for (const end = Date.now() + 60000; ;) {
        const { names } = await offlineCopy(page);
        if (names.length === 1 && names[0].endsWith('-next')) break;
        assert.ok(Date.now() < end, `the new version never took over: ${names}`);
        await page.waitForTimeout(200);
      }
      await page.open();
      assert.equal(await build_(), 'next', 'the visit after shows the new version');
      fs.rmSync(site, { recursive: true, force: true });
    });
  } finally {
    own.close();
    next?.close();
    next?.closeAllConnections();
  }
});

// A first visit opens in the browser's language: the loading page, the title and the game's texts.
for (const [locale, title, battle] of [['zh-CN', '小小前线', '开战'], ['en-US', 'Tiny Front', 'BATTLE']]) {
  test(`a fresh start in a browser set to ${locale} opens in its language`, async (t) => {
    const context = await browser.newContext({ ...phone, locale });
    await withPage(t, context, async (keep) => {
      const page = keep(await openGame(context));
      const s = await state(page, (s) => s.ui && s.ui.nodes.some((n) => n.path === 'MainPanel/btn_stargame/title'),
                            'the home screen');
      assert.equal(s.ui.language, locale.slice(0, 2));
      assert.equal(s.ui.nodes.find((n) => n.path === 'MainPanel/btn_stargame/title').text, battle);
      await page.waitForFunction((want) => document.title === want, title, { timeout: 10000 });
      assert.equal(await page.evaluate(() => document.documentElement.lang), locale.slice(0, 2));
      assert.equal(await page.evaluate(() => document.getElementById('name').textContent), title);
    });
  });
}
