# Quorvane: one command per job; each does its own set-up.
BUILD ?= build
CMAKE_FLAGS ?=
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all deps configure build test demo demo-gui run package clean

all: build

deps:
	@scripts/setup-deps

configure: deps
	@if [ ! -f $(BUILD)/CMakeCache.txt ]; then cmake -S . -B $(BUILD) $(GENERATOR) $(CMAKE_FLAGS); fi

build: configure
	cmake --build $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure

demo: configure
	cmake --build $(BUILD) --target quorvane-cli
	rm -rf demo-out
	$(BUILD)/quorvane-cli generate --columns examples/t_user.json --out demo-out --table T_USER \
		--class User --package com.example.shop --author demo
	@ls -l demo-out

demo-gui: configure
	cmake --build $(BUILD) --target quorvane oracle_bridge_copy
	$(BUILD)/quorvane --demo

run: configure
	cmake --build $(BUILD) --target quorvane oracle_bridge_copy
	$(BUILD)/quorvane

# The Debian package build/quorvane_<version>_<arch>.deb: apt install ./build/quorvane_*.deb
package: build
	cd $(BUILD) && cpack -G DEB
	@ls -l $(BUILD)/quorvane_*.deb

clean:
	rm -rf $(BUILD)
