#!/usr/bin/env node
// Splits a wasm file's code by where it came from, using the function names of
// an --emit-symbol-map link (index:name lines): Bullet (bt* classes), the C/C++
// runtime, and the game with its engine. Prints raw bytes per part as JSON.
// Usage: node wasm_sizes.js FILE.wasm FILE.js.symbols
'use strict';
const fs = require('fs');
const buf = fs.readFileSync(process.argv[2]);

function leb(at) {
  let v = 0, shift = 0, b;
  do { b = buf[at++]; v += (b & 0x7f) * 2 ** shift; shift += 7; } while (b & 0x80);
  return [v, at];
}

let at = 8, imports = 0;
const bodies = [], names = new Map(), sections = {};
while (at < buf.length) {
  const id = buf[at];
  let size;
  [size, at] = leb(at + 1);
  const end = at + size;
  sections[id] = (sections[id] || 0) + size;
  if (id === 2) {  // imports: functions among them shift the indices
    let n, p = at;
    [n, p] = leb(p);
    for (let i = 0; i < n; ++i) {
      let len;
      [len, p] = leb(p); p += len;
      [len, p] = leb(p); p += len;
      const kind = buf[p++];
      if (kind === 0) { imports++; [, p] = leb(p); }
      else if (kind === 1) { p++; const f = buf[p++]; [, p] = leb(p); if (f & 1) [, p] = leb(p); }
      else if (kind === 2) { const f = buf[p++]; [, p] = leb(p); if (f & 1) [, p] = leb(p); }
      else if (kind === 3) { p += 2; }
    }
  } else if (id === 10) {
    let n, p = at;
    [n, p] = leb(p);
    for (let i = 0; i < n; ++i) { let len; [len, p] = leb(p); bodies.push(len); p += len; }
  } else if (id === 0) {
    let len, p = at;
    [len, p] = leb(p);
    const name = buf.toString('utf8', p, p + len);
    p += len;
    if (name === 'name') {
      while (p < end) {
        const sub = buf[p++];
        let sz; [sz, p] = leb(p);
        const subEnd = p + sz;
        if (sub === 1) {
          let n; [n, p] = leb(p);
          for (let i = 0; i < n; ++i) {
            let idx, l; [idx, p] = leb(p); [l, p] = leb(p);
            names.set(idx, buf.toString('utf8', p, p + l)); p += l;
          }
        }
        p = subEnd;
      }
    }
  }
  at = end;
}

if (process.argv[3])
  for (const line of fs.readFileSync(process.argv[3], 'utf8').split('\n')) {
    const c = line.indexOf(':');
    if (c > 0) names.set(Number(line.slice(0, c)), line.slice(c + 1));
  }

// The map writes some bytes of a name as \xx escapes.
for (const [i, n] of names) names.set(i, n.replace(/\\([0-9a-f]{2})/g, (_, h) => String.fromCharCode(parseInt(h, 16))));
// Demangled with c++filt (binutils) where still mangled, then sorted by the name's own scope:
// Bullet's bt* classes, the game and engine (our namespaces and the game's
// classes, with the std templates instantiated for them), the rest runtime.
const idx = [...names.keys()];
const plain = require('child_process')
  .execFileSync('c++filt', { input: idx.map((i) => names.get(i)).join('\n'), maxBuffer: 64 << 20 })
  .toString().split('\n');
idx.forEach((i, k) => names.set(i, plain[k] || names.get(i)));
const ours = /^__original_main$|(Engine|Corvanta|Socketfall)::|\b(IGM|StageController|DetectionPoint|PlugMover|PlugStylecontroller|PinColorController|ColorController|TimeController|LevelBuilder|PlugCollisionController)\b/;
const parts = { bullet: 0, runtime: 0, json: 0, game: 0 };
bodies.forEach((len, i) => {
  const name = names.get(i + imports) || '';
  if (/^(\w+ )?(\(anonymous namespace\)::)?bt[A-Z]\w*|^_?bt[A-Z]|^gjkepa|^Gjk|^Epa/.test(name) || /^\w*bt[A-Z]\w*::/.test(name)) parts.bullet += len;
  else if (/^[^(<]*nlohmann::/.test(name)) parts.json += len;
  else if (ours.test(name)) parts.game += len;
  else parts.runtime += len;
});
const code = sections[10] || 0, data = sections[11] || 0;
console.log(JSON.stringify({ total: buf.length, code, data, named: names.size, functions: bodies.length, ...parts }));
if (process.env.WASM_SIZES_TOP) {
  const rows = bodies.map((len, i) => [len, names.get(i + imports) || '?']).sort((a, b) => b[0] - a[0]);
  for (const [len, name] of rows.slice(0, Number(process.env.WASM_SIZES_TOP))) console.log(len, name.slice(0, 150));
}
