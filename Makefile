# make run   install what is missing, build the game (only it), run it
# make test  install what is missing, build, run the whole test suite; one verdict line
# make package  install what is missing, build the Debian package into build/package/
# make web   install the web toolchain, build the page into build/web/ (index.html, .js, .wasm, .data, later.data)
# make web-test  build the page, then check it in headless Chromium (screenshots in build/web-test/)
# make web-serve  build the page and serve it on http://127.0.0.1:8080/ (PORT=...)
PRESET ?= release
BUILD  := build/$(PRESET)
JOBS   ?= $(shell nproc)
ARGS   ?=
# The scripts make runs build with as many jobs.
export JOBS

.PHONY: run test build configure bootstrap bench fuzz tsan asan clean package web web-deps web-test web-serve

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: configure
	@echo "make run: building the game (build/$(PRESET), $(JOBS) jobs; the first time takes a few minutes), then starting it"
	@out=$$(cmake --build $(BUILD) --target candy-pinball -j $(JOBS) 2>&1) || { echo "$$out"; exit 1; }
	@$(BUILD)/app/candy-pinball $(ARGS)

test: build
	@scripts/run-tests $(BUILD)

# Bounded fuzz run of the byte-list readers, the cipher, the language-file reader, the
# scenario-script reader and the recording reader, under ASan and UBSan, two targets at a time (FUZZ_JOBS).
FUZZ_SECONDS ?= 60
export FUZZ_SECONDS
fuzz: bootstrap
	@scripts/run-fuzz $(FUZZ_SECONDS)

tsan: bootstrap
	@scripts/run-tsan

# The tests at the limits of credit, candies, scores and saved counters, under ASan and UBSan.
asan: bootstrap
	@scripts/run-asan

# The package is built from a copy of the tree with dpkg-buildpackage (debian/).
package: bootstrap
	@echo "make package: building the Debian package with dpkg-buildpackage into build/package/"
	@scripts/build-package build/package

bench: PRESET = release
bench: build
	@$(BUILD)/bench/candy-bench

# The page's resources are the ones the native build generates; the libraries are built once
# per version into build/web-deps/. Emscripten's tools find Debian's JavaScript modules
# through NODE_PATH, set here and in the web preset only.
web-deps:
	@scripts/bootstrap-web
	@scripts/web/build-deps

web: web-deps
	@scripts/bootstrap
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build $(BUILD) --target assets language_files web_icons -j $(JOBS)
	@NODE_PATH=/usr/share/nodejs cmake --preset web -DCP_WEB_RESOURCES=$(CURDIR)/$(BUILD)/resources \
	  -DCP_WEB_ICONS=$(CURDIR)/$(BUILD)/web-icons >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build --preset web --target candy-pinball -j $(JOBS)
	@ls -l build/web/index.html build/web/index.js build/web/index.wasm build/web/index.data build/web/later.data build/web/sw.js

# Serves build/web on http://127.0.0.1:$(PORT)/ with its compressed copies, as a host should
# (a phone's browser keeps the game offline only from https or this machine's own address).
PORT ?= 8080
web-serve: web
	@node tests/web/serve.mjs build/web $(PORT)

# The page is checked against the desktop game of the same preset: one ball played the same.
web-test: web
	@cmake --build $(BUILD) --target candy-pinball -j $(JOBS)
	@node tests/web/run.mjs build/web build/web-test $(BUILD)/app/candy-pinball

clean:
	rm -rf build
