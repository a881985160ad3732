# Zentrova: `make run` builds everything and starts the app against the local platform;
# `make test` builds and runs every test layer. Both install what is missing first.
SHELL := /bin/bash
BUILD := build
PROFILE ?= local
JOBS ?= 2

.PHONY: all setup ui host build run test lint format bench package install dev mutate clean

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

# One gate with `npm run lint` (scripts/lint): types, ESLint, import circles, formatting, the
# host's clang-format and clang-tidy. `make format` rewrites the formatting.
lint: setup
	BUILD=$(BUILD) JOBS=$(JOBS) scripts/lint

format: setup
	scripts/lint --fix

dev: setup
	@scripts/dev

bench: build
	@scripts/test-session scripts/bench

# Mutation testing over one folder (not part of `make test`; a tool, no score to reach):
# make mutate DIR=ui/chat [FILES='history.ts panel/sendText.ts:20-48'] [CONCURRENCY=2]
mutate: setup
	@DIR='$(DIR)' FILES='$(FILES)' CONCURRENCY='$(CONCURRENCY)' scripts/mutate

# Per-user install (PREFIX=~/.local by default): executable, desktop entry registering the
# "zentrova" URL scheme, icon.
install: build
	@packaging/install.sh $(BUILD)/host/zentrova

# Debian package in build/; for release use `make package PROFILE=production`.
package: build
	@packaging/package.sh $(BUILD)/host/zentrova

clean:
	rm -rf $(BUILD)
