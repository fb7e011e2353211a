# make run: install what is missing, build, start the app.
# make test: build and run the whole test suite through ctest.
JOBS ?= $(shell nproc)

.PHONY: run test build deps bench clean web web-test

deps:
	scripts/install-deps.sh

build/CMakeCache.txt:
	cmake --preset default

build: deps build/CMakeCache.txt
	cmake --build build -j $(JOBS)

run: build
	scripts/run-with-server.sh $(ARGS)

test: build
	ctest --test-dir build --output-on-failure -j $(JOBS)

bench: build
	for b in build/bench/bench_*; do $$b; done

# make web: the browser build into build-web/app (libraries cached in ~/.cache/tessary-web).
web: deps
	scripts/build-web.sh

# make web-test: the browser build driven in headless Chromium, with screenshots;
# the sync checks run the real tessary-server.
web-test: web
	cmake --build build -j $(JOBS) --target tessary-server
	cd tests/web && node run-tests.mjs

clean:
	rm -rf build build-debug build-web
