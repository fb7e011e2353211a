#!/usr/bin/env python3
"""Makes a built browser app folder safe to update: every file the page loads
gets a copy named by its content (tessary.3fa9c21b04d5e6f7.wasm), which never
changes once served; index.html names that build's files and carries its build
id; sw.js keeps that build's files in a cache of its own. The big files get
gzip and Brotli siblings (.gz, .br) made once, for a server to send as they are.

Usage: web-release.py APP_FOLDER [SW_TEMPLATE INDEX_TEMPLATE]
Hashed files of the build before stay (a page of it may still ask for them);
older ones go.
"""
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

# The files the page loads by name; the rest (index.html, sw.js, the manifest
# and its icons) keep their names and are revalidated.
LOADED = ['page.js', 'tessary.js', 'tessary.wasm', 'tessary.data', 'audio-worklet.js',
          'libfluidsynth.js', 'js-synthesizer.min.js', 'js-synthesizer.worklet.min.js', 'music.sf2']
KEPT_NAMES = ['manifest.webmanifest', 'icon-192.png', 'icon-512.png']
COMPRESSED = ('.js', '.wasm', '.data', '.sf2')
HASHED = re.compile(r'.+\.[0-9a-f]{16}\.[A-Za-z0-9]+(\.gz|\.br)?$')
LIST = 'release-files.txt'


def digest(path):
    with open(path, 'rb') as source:
        return hashlib.sha256(source.read()).hexdigest()[:16]


def hashed_name(name, code):
    stem, dot, extension = name.rpartition('.')
    return f'{stem}.{code}.{extension}'


def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path, encoding='utf-8') as old:
            if old.read() == text:
                return
    with open(path, 'w', encoding='utf-8') as out:
        out.write(text)


def compress(path):
    """The .gz and .br siblings, kept only where they save something."""
    size = os.path.getsize(path)
    if not os.path.exists(path + '.gz'):
        with open(path, 'rb') as source:
            packed = gzip.compress(source.read(), 9, mtime=0)
        if len(packed) < size * 0.95:
            with open(path + '.gz', 'wb') as out:
                out.write(packed)
    if not os.path.exists(path + '.br') and shutil.which('brotli'):
        subprocess.run(['brotli', '-q', '11', '-k', '-f', '-o', path + '.br', path], check=True)
        if os.path.getsize(path + '.br') >= size * 0.95:
            os.remove(path + '.br')


def main():
    if len(sys.argv) not in (2, 4):
        sys.exit(__doc__)
    folder = sys.argv[1]
    here = os.path.dirname(os.path.abspath(__file__))
    sw_template = sys.argv[2] if len(sys.argv) == 4 else os.path.join(here, '..', 'web', 'sw.js')
    index_template = sys.argv[3] if len(sys.argv) == 4 else os.path.join(here, '..', 'web', 'index.html')

    names = {}
    for name in LOADED:
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            sys.exit(f'web-release: {path} is missing')
        names[name] = hashed_name(name, digest(path))
        target = os.path.join(folder, names[name])
        if not os.path.exists(target):
            shutil.copy2(path, target)
        if name.endswith(COMPRESSED):
            compress(target)

    build = hashlib.sha256(json.dumps(names, sort_keys=True).encode()).hexdigest()[:16]
    with open(index_template, encoding='utf-8') as source:
        index = source.read()
    files_script = f'<script>window.tessaryBuild = {json.dumps({"id": build, "files": names}, sort_keys=True)};</script>'
    index = index.replace('<script src="page.js"></script>', files_script + f'\n<script src="{names["page.js"]}"></script>')
    index = index.replace('<script src="tessary.js"></script>', f'<script src="{names["tessary.js"]}"></script>')
    index = index.replace('<meta charset="utf-8">', f'<meta charset="utf-8">\n<meta name="tessary-build" content="{build}">')
    # The first frame waits on the program and its data pack: their downloads
    # start with the page, not once tessary.js has run.
    preloads = ''.join(f'<link rel="preload" href="{names[name]}" as="fetch" crossorigin{kind}>\n'
                       for name, kind in (('tessary.wasm', ' type="application/wasm"'), ('tessary.data', '')))
    index = index.replace('<link rel="manifest"', preloads + '<link rel="manifest"')
    write_if_changed(os.path.join(folder, 'index.html'), index)

    with open(sw_template, encoding='utf-8') as source:
        worker = source.read()
    cached = ['./'] + KEPT_NAMES + sorted(names.values())
    worker = worker.replace('@VERSION@', build).replace("'@FILES@'", json.dumps(cached)[1:-1])
    write_if_changed(os.path.join(folder, 'sw.js'), worker)

    # This build's files and the last build's stay; anything older goes.
    listed = os.path.join(folder, LIST)
    previous = set()
    if os.path.exists(listed):
        with open(listed, encoding='utf-8') as source:
            previous = set(source.read().split())
    current = set(names.values())
    for name in os.listdir(folder):
        base = re.sub(r'\.(gz|br)$', '', name)
        if HASHED.match(name) and base not in current and base not in previous:
            os.remove(os.path.join(folder, name))
    write_if_changed(listed, '\n'.join(sorted(current)) + '\n')
    print(f'web-release: build {build} in {folder}')


if __name__ == '__main__':
    main()
