// Renders app/web/icon.svg into the page's PNG icons and the desktop's hicolor sizes
// (packaging/icons/): node tools/web_icons.mjs (after ./test has installed the browser test's packages).
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const { chromium } = createRequire(path.join(root, 'tests/web/package.json'))('playwright-core');
const plain = fs.readFileSync(path.join(root, 'app/web/icon.svg'), 'utf8');
// The maskable icon keeps the shield and banner inside the circle every launcher's mask leaves.
const masked = plain.replace('<!-- the red banner', '<g transform="translate(256 270) scale(0.8) translate(-256 -256)"><!-- the red banner').replace('</svg>', '</g></svg>');
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ['--disable-background-networking','--disable-component-update','--no-first-run'] });
const icons = [['app/web/icon-192.png',192,0,true],['app/web/icon-512.png',512,0,true],['app/web/icon-maskable-512.png',512,0,false]];
for (const size of [16, 24, 32, 48, 64, 128, 256, 512]) icons.push([`packaging/icons/tinyfront-${size}.png`, size, 0, true]);
for (const [name, size, pad, round] of icons) {
  const svg = round ? plain : masked;
  const page = await browser.newPage({ viewport: { width: size, height: size } });
  const inner = size * (1 - 2*pad);
  await page.setContent(`<html><body style="margin:0;background:${round?'transparent':'#bfe4ff'}"><div style="width:${size}px;height:${size}px;display:flex;align-items:center;justify-content:center;${pad?'background:linear-gradient(#8fd0ff,#dff2ff 55%,#f0d58a 56%)':''}"><div style="width:${inner}px;height:${inner}px;overflow:hidden;border-radius:${round?size*0.2:0}px">${svg.replace('<svg ', `<svg width="${inner}" height="${inner}" `)}</div></div></body></html>`);
  await page.screenshot({ path: path.join(root, name), omitBackground: true });
}
await browser.close();
