// Serves the browser site (build/web/site) on 127.0.0.1, for ./run --web and the browser test:
//   node tools/web_serve.mjs build/web/site [PORT]
// A file's precompressed copy (.br, else .gz, beside it) is sent when the browser takes that
// encoding, as a static host set up for the site would.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json', '.md': 'text/plain; charset=utf-8',
};
const encodings = [['br', '.br'], ['gzip', '.gz']];

// The encodings a request's Accept-Encoding allows (q=0 refuses one).
function accepted(header = '') {
  const ok = new Set();
  for (const part of header.split(',')) {
    const [name, ...params] = part.trim().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) ok.add(name.toLowerCase());
  }
  return ok;
}

export function startServer(root, port = 0) {
  const top = path.resolve(root);
  const server = http.createServer((req, res) => {
    let url;
    try {
      url = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end('bad address');
      return;
    }
    if (url.endsWith('/')) url += 'index.html';
    const file = path.join(top, url);
    // The compressed copies are reached only through their originals.
    if (!file.startsWith(top + path.sep) || /\.(gz|br)$/.test(file) || !fs.statSync(file, { throwIfNoEntry: false })?.isFile()) {
      res.writeHead(404).end('not found');
      return;
    }
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                      'Cache-Control': 'no-cache', 'Vary': 'Accept-Encoding' };
    let body = file;
    const ok = accepted(req.headers['accept-encoding']);
    for (const [name, suffix] of encodings) {
      if (ok.has(name) && fs.existsSync(file + suffix)) {
        body = file + suffix;
        headers['Content-Encoding'] = name;
        break;
      }
    }
    headers['Content-Length'] = fs.statSync(body).size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') res.end();
    else fs.createReadStream(body).pipe(res);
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
