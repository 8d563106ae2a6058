#!/usr/bin/env node
// Serves build/web (or the folder named on the command line). `make serve`
// listens on every interface (port 8080, or PORT=…) and prints the addresses a
// phone on the same network can open; --local listens on 127.0.0.1 only, on a
// free port unless --port=N names one. The browser test loads this file as a
// module and calls serve() with its own folder: only main() reads the command line.
// Files go out brotli-compressed to browsers that take it (gzip otherwise), as
// a real host would send them: the build's own .br / .gz copy beside a file
// when there is one, else compressed here once, before the server listens.
// The wasm goes out as application/wasm (it compiles while it streams), and a
// name carrying a content hash may be cached for ever.
'use strict';
const http = require('http');
const zlib = require('zlib');
const fs = require('fs');
const os = require('os');
const path = require('path');

const defaultRoot = path.join(__dirname, '..', 'build', 'web');
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json', '.ogg': 'audio/ogg' };
const hashed = /\.[0-9a-f]{10}\.[a-z]+$/;

// Compressed copies by file, kept while the file's size and time stay the same.
const packed = new Map();
function compressed(file, st, encoding) {
  const key = `${encoding} ${file}`;
  const hit = packed.get(key);
  if (hit && hit.mtimeMs === st.mtimeMs && hit.size === st.size) return hit.body;
  const beside = `${file}.${encoding === 'br' ? 'br' : 'gz'}`;
  try {
    if (fs.statSync(beside).mtimeMs >= st.mtimeMs) {
      const body = fs.readFileSync(beside);
      packed.set(key, { mtimeMs: st.mtimeMs, size: st.size, body });
      return body;
    }
  } catch (e) { /* no copy beside it: compressed here */ }
  const raw = fs.readFileSync(file);
  const body = encoding === 'br'
    ? zlib.brotliCompressSync(raw, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
                                               [zlib.constants.BROTLI_PARAM_SIZE_HINT]: raw.length } })
    : zlib.gzipSync(raw, { level: 9 });
  packed.set(key, { mtimeMs: st.mtimeMs, size: st.size, body });
  return body;
}

function serve(port, host, done, folder = defaultRoot) {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep)) { res.writeHead(403); res.end(); return; }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) { res.writeHead(404, { 'Content-Type': 'text/plain' }); res.end('not found\n'); return; }
      const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                        'Cache-Control': hashed.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
                        'Vary': 'Accept-Encoding' };
      const accepts = String(req.headers['accept-encoding'] || '');
      const encoding = /\bbr\b/.test(accepts) ? 'br' : /\bgzip\b/.test(accepts) ? 'gzip' : null;
      if (encoding && st.size > 1024 && !/\.(br|gz|png|ogg)$/.test(file)) {
        let body;
        try { body = compressed(file, st, encoding); } catch (e) { res.writeHead(500); res.end(); return; }
        res.writeHead(200, { ...headers, 'Content-Encoding': encoding, 'Content-Length': body.length });
        res.end(req.method === 'HEAD' ? undefined : body);
        return;
      }
      res.writeHead(200, { ...headers, 'Content-Length': st.size });
      if (req.method === 'HEAD') { res.end(); return; }
      fs.createReadStream(file).pipe(res);
    });
  });
  // The first visit should not wait for the compressor: pack the build's files before listening.
  for (const name of fs.readdirSync(root)) {
    const file = path.join(root, name);
    const st = fs.statSync(file);
    if (st.isFile() && st.size > 1024 && !/\.(br|gz|png|ogg)$/.test(name)) compressed(file, st, 'br');
  }
  server.listen(port, host, () => done(server));
  return server;
}

module.exports = { serve, main };

function main(args) {
  const local = args.includes('--local');
  const portArg = args.find((a) => /^--port=\d+$/.test(a));
  const root = path.resolve(args.find((a) => !a.startsWith('--')) || defaultRoot);
  if (!fs.existsSync(path.join(root, 'index.html'))) {
    console.error(`serve: ${root}/index.html is missing: run make web first`);
    process.exit(1);
  }
  const port = portArg ? Number(portArg.split('=')[1]) : (local ? 0 : 8080);
  serve(port, local ? '127.0.0.1' : '0.0.0.0', (server) => {
    const p = server.address().port;
    if (local) { console.log(`http://127.0.0.1:${p}/`); return; }
    console.log(`Serving ${root}`);
    console.log(`  on this machine:  http://127.0.0.1:${p}/`);
    for (const list of Object.values(os.networkInterfaces()))
      for (const a of list || [])
        if (a.family === 'IPv4' && !a.internal) console.log(`  from a phone:     http://${a.address}:${p}/`);
    console.log('Press Ctrl+C to stop.');
  }, root);
}

if (require.main === module) main(process.argv.slice(2));
