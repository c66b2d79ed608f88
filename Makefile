# make run   install what is missing, build, run the game
# make test  install what is missing, build, run the whole test suite
# make package  install what is missing, build, write build/$(PRESET)/candy-pinball_*.deb
PRESET ?= release
BUILD  := build/$(PRESET)
JOBS   ?= $(shell nproc)
ARGS   ?=

.PHONY: run test build configure bootstrap bench fuzz tsan asan clean package

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/app/candy-pinball $(ARGS)

test: build
	@cd $(BUILD) && ctest -j $(JOBS) --output-on-failure --timeout 600
	@scripts/run-tsan
	@scripts/run-asan
	@$(MAKE) --no-print-directory fuzz

# Bounded fuzz run of the byte-list readers, the cipher, the language-file reader and the
# scenario-script reader, under ASan and UBSan, two targets at a time (FUZZ_JOBS).
FUZZ_SECONDS ?= 60
fuzz: bootstrap
	@scripts/run-fuzz $(FUZZ_SECONDS)

tsan: bootstrap
	@scripts/run-tsan

# The tests at the limits of credit, candies, scores and saved counters, under ASan and UBSan.
asan: bootstrap
	@scripts/run-asan

package: build
	@cmake --build $(BUILD) --target package

bench: PRESET = release
bench: build
	@$(BUILD)/bench/candy-bench

clean:
	rm -rf build
