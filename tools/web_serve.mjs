// Serves the web build (build/web) on 127.0.0.1, for ./run --web and the browser test:
//   node tools/web_serve.mjs build/web [PORT]
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json',
};
// Only the page's own files: the build folder also holds CMake's.
const served = /^\/(index\.html|tinyfront\.(js|wasm|data)|manifest\.webmanifest|icon[-a-z0-9]*\.(png|svg))$/;

export function startServer(root, port = 0) {
  const server = http.createServer((req, res) => {
    let url = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (url === '/') url = '/index.html';
    const file = path.join(root, url);
    if (!served.test(url) || !fs.existsSync(file)) {
      res.writeHead(404).end('not found');
      return;
    }
    const size = fs.statSync(file).size;
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                         'Content-Length': size, 'Cache-Control': 'no-cache' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const root = process.argv[2];
  const port = Number(process.argv[3] || 8080);
  startServer(root, port).then((s) => {
    console.log(`tinyfront: open http://127.0.0.1:${s.address().port}/ (Ctrl+C stops)`);
  }, (e) => { console.error(`tinyfront: cannot serve on 127.0.0.1:${port}: ${e.message}`); process.exit(1); });
}
