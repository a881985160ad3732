# Zentrova: `make run` builds everything and starts the app against the local platform;
# `make test` builds and runs every test layer. Both install what is missing first.
SHELL := /bin/bash
BUILD := build
PROFILE ?= local
JOBS ?= 2

.PHONY: all setup ui host build run test lint format bench package install dev clean

all: build

setup:
	@scripts/setup

ui: setup
	ZENTROVA_PROFILE=$(PROFILE) npx vite build --config ui/vite.config.ts --logLevel warn

host: ui
	cmake -S host -B $(BUILD)/host -DZENTROVA_PROFILE=$(PROFILE) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD)/host -j$(JOBS)

build: host

run: build
	@scripts/run

test: build
	@scripts/test-session scripts/test

lint: setup
	npx tsc -p tsconfig.json --noEmit
	npx eslint --max-warnings=0 ui localplatform tests/e2e bench scripts/*.ts
	node --import tsx scripts/import-cycles.ts ui
	npx prettier --check "ui/**/*.{ts,tsx}" "localplatform/**/*.ts" "tests/e2e/**/*.ts"
	git ls-files 'host/*.cpp' 'host/*.h' | xargs clang-format-14 --dry-run --Werror
	cmake -S host -B $(BUILD)/host >/dev/null
	# Every clang-tidy warning is an error (WarningsAsErrors in .clang-tidy).
	git ls-files 'host/src/*.cpp' | xargs -P $(JOBS) -n 8 clang-tidy-14 -p $(BUILD)/host --quiet

format: setup
	npx prettier --write "ui/**/*.{ts,tsx}" "localplatform/**/*.ts" "tests/e2e/**/*.ts"
	git ls-files 'host/*.cpp' 'host/*.h' | xargs clang-format-14 -i

dev: setup
	@scripts/dev

bench: build
	@scripts/test-session scripts/bench

# Per-user install (PREFIX=~/.local by default): executable, desktop entry registering the
# "zentrova" URL scheme, icon.
install: build
	@packaging/install.sh $(BUILD)/host/zentrova

# Debian package in build/; for release use `make package PROFILE=production`.
package: build
	@packaging/package.sh $(BUILD)/host/zentrova

clean:
	rm -rf $(BUILD)
