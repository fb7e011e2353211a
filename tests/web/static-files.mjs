// The app's files as tessary-server serves them: the type by extension, a
// strong ETag (304 when the browser has it), "no-cache" for the names that
// name other files, a year and immutable for content-named copies, and the
// .br or .gz sibling to a browser that takes it. Bytes sent are counted per
// path in `sent`, for the checks of what a start downloads.
import fs from 'node:fs';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.sf2': 'application/octet-stream',
  '.data': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8',
};
const hashed = /.+\.[0-9a-f]{16}\.[A-Za-z0-9]+$/;

export function staticFiles(root) {
  const files = {
    root,
    sent: {},
    // (name, bytes per second) pairs: answers for a matching path trickle out.
    throttle: null,
    serve(request, answer) {
      let file = decodeURIComponent(new URL(request.url, 'http://host').pathname);
      if (file.endsWith('/')) file += 'index.html';
      const full = path.join(files.root, path.normalize(file));
      if (!full.startsWith(files.root + path.sep) || !fs.existsSync(full) || !fs.statSync(full).isFile()) {
        answer.writeHead(404);
        answer.end();
        return;
      }
      const facts = fs.statSync(full);
      const accepted = request.headers['accept-encoding'] || '';
      let chosen = full;
      let coding = '';
      for (const [name, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
        if (accepted.includes(name) && fs.existsSync(full + suffix)) {
          chosen = full + suffix;
          coding = name;
          break;
        }
      }
      const tag = `"${facts.size.toString(16)}-${Math.round(facts.mtimeMs).toString(16)}${coding ? '-' + coding : ''}"`;
      const headers = {
        'Content-Type': types[path.extname(full)] || 'application/octet-stream',
        'ETag': tag,
        'Last-Modified': facts.mtime.toUTCString(),
        'Cache-Control': hashed.test(path.basename(full)) ? 'public, max-age=31536000, immutable' : 'no-cache',
        'Vary': 'Accept-Encoding',
      };
      if (request.headers['if-none-match'] === tag) {
        answer.writeHead(304, headers);
        answer.end();
        return;
      }
      const bytes = fs.readFileSync(chosen);
      if (coding) headers['Content-Encoding'] = coding;
      headers['Content-Length'] = bytes.length;
      files.sent[file] = (files.sent[file] || 0) + bytes.length;
      answer.writeHead(200, headers);
      const slow = files.throttle && files.throttle.find(([pattern]) => pattern.test(file));
      if (!slow) {
        answer.end(bytes);
        return;
      }
      // A slow network: a chunk every 50 ms.
      const chunk = Math.max(1, Math.round(slow[1] / 20));
      let at = 0;
      const timer = setInterval(() => {
        if (answer.destroyed) { clearInterval(timer); return; }
        answer.write(bytes.subarray(at, at + chunk));
        at += chunk;
        if (at >= bytes.length) { clearInterval(timer); answer.end(); }
      }, 50);
      answer.on('close', () => clearInterval(timer));
    },
  };
  return files;
}
