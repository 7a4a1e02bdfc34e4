#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what a user of the
# installed program gets: the tree, the desktop files, --version, and that a
# demo read keeps its data under HOME, not beside the executable.
# Usage: check-install.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
prefix=$root/usr

fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

app=org.quorvane.Quorvane
for f in bin/quorvane bin/quorvane-cli \
         lib/quorvane/oracle-bridge/bridge.js lib/quorvane/oracle-bridge/values.js \
         lib/quorvane/oracle-bridge/node_modules/oracledb/package.json \
         share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
         share/icons/hicolor/scalable/apps/$app.svg \
         share/icons/hicolor/48x48/apps/$app.png share/icons/hicolor/128x128/apps/$app.png \
         share/icons/hicolor/256x256/apps/$app.png \
         share/man/man1/quorvane-cli.1.gz share/man/man1/quorvane.1.gz share/bash-completion/completions/quorvane-cli; do
    [ -e "$prefix/$f" ] || fail "missing $f"
done
[ ! -e "$prefix/lib/quorvane/oracle-bridge/test" ] || fail "the helper's tests were installed"
[ -x "$prefix/bin/quorvane-cli" ] || fail "quorvane-cli is not executable"

desktop-file-validate "$prefix/share/applications/$app.desktop"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$app.metainfo.xml" >/dev/null \
    || appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml"
zgrep -q "^\.TH QUORVANE-CLI" "$prefix/share/man/man1/quorvane-cli.1.gz" || fail "manual page without a title"
bash -n "$prefix/share/bash-completion/completions/quorvane-cli"

# A fresh HOME, no XDG variables: the defaults of an installed program.
home=$tmp/home
mkdir -p "$home"
before=$(ls -A "$prefix/bin")
run() { env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" "$@"; }

version=$(run "$prefix/bin/quorvane-cli" --version)
[[ $version =~ ^quorvane-cli\ [0-9]+\.[0-9]+ ]] || fail "--version printed '$version'"
gui_version=$(run "$prefix/bin/quorvane" --version)
[[ $gui_version =~ ^quorvane\ [0-9]+\.[0-9]+ ]] || fail "quorvane --version printed '$gui_version'"

rows=$(run "$prefix/bin/quorvane-cli" read-table --demo --table T_USER)
grep -q . <<<"$rows" || fail "read-table --demo printed no rows"
[ -f "$home/.local/share/Quorvane/demo/Quorvane.db" ] || fail "no demo store under HOME: $(find "$home" | tr '\n' ' ')"
[ "$(ls -A "$prefix/bin")" = "$before" ] || fail "files appeared beside the executable: $(ls -A "$prefix/bin" | tr '\n' ' ')"

help=$(run "$prefix/bin/quorvane-cli" --help)
grep -qF "$home/.config/Quorvane/quorvane-cli.ini" <<<"$help" || fail "--help does not name the settings file: $help"
grep -qF "$home/.local/share/Quorvane/Quorvane.db" <<<"$help" || fail "--help does not name the store: $help"

# XDG variables move the folders.
run env XDG_DATA_HOME="$tmp/data" "$prefix/bin/quorvane-cli" read-table --demo --table T_USER >/dev/null
[ -f "$tmp/data/Quorvane/demo/Quorvane.db" ] || fail "XDG_DATA_HOME was not followed"

echo "install tree, desktop files and user folders: ok"
