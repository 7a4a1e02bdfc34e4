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

# A relative XDG folder is ignored (the XDG rules), not taken from the current folder.
mkdir -p "$tmp/cwd"
(cd "$tmp/cwd" && run env XDG_DATA_HOME=rel XDG_CONFIG_HOME=rel "$prefix/bin/quorvane-cli" read-table --demo --table T_USER >/dev/null)
[ ! -e "$tmp/cwd/rel" ] || fail "a relative XDG_DATA_HOME was used: $(find "$tmp/cwd" | tr '\n' ' ')"
help=$(run env XDG_CONFIG_HOME=rel "$prefix/bin/quorvane-cli" --help)
grep -qF "$home/.config/Quorvane/quorvane-cli.ini" <<<"$help" || fail "relative XDG_CONFIG_HOME: $help"

# HOME unset: --help says so and creates nothing; a command that needs the
# folders stops with the same words.
(cd "$tmp/cwd" && env -u HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME "$prefix/bin/quorvane-cli" --help >"$tmp/help.txt") \
    || fail "--help without HOME failed"
grep -q "HOME 未设置" "$tmp/help.txt" || fail "--help without HOME does not say so: $(cat "$tmp/help.txt")"
[ -z "$(ls -A "$tmp/cwd")" ] || fail "--help without HOME created $(ls -A "$tmp/cwd")"
set +e
err=$(cd "$tmp/cwd" && env -u HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME "$prefix/bin/quorvane-cli" read-table --demo --table T_USER 2>&1 >/dev/null)
code=$?
set -e
[ "$code" = 2 ] && grep -q "HOME 未设置" <<<"$err" || fail "read-table --demo without HOME: exit $code, $err"

# Either program's settings file beside the executables makes both portable.
echo "[System]" >"$prefix/bin/quorvane.ini"
grep -qF "portable: beside the executable" <<<"$(run "$prefix/bin/quorvane-cli" --help)" \
    || fail "quorvane.ini beside the executable left quorvane-cli installed"
rm "$prefix/bin/quorvane.ini"

# Every command answers --help with its own options; the manual page holds them all.
for c in generate read-table sync-table loadtest encrypt decrypt; do
    run "$prefix/bin/quorvane-cli" $c --help >"$tmp/c.txt" || fail "$c --help failed"
    grep -q "^usage: quorvane-cli $c" "$tmp/c.txt" || fail "$c --help: $(cat "$tmp/c.txt")"
done
man=$(zcat "$prefix/share/man/man1/quorvane-cli.1.gz" | sed 's/\\-/-/g')
for word in --into --overwrite --templates --mode --spawn-rate --dry-run --locust-export --key-size quorvane-cli.ini; do
    grep -qF -- "$word" <<<"$man" || fail "the manual page lacks $word"
done

# The desktop program answers --help and --version without a display.
gui_help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$home" "$prefix/bin/quorvane" --help) \
    || fail "quorvane --help without a display failed"
grep -q "^usage: quorvane" <<<"$gui_help" || fail "quorvane --help printed '$gui_help'"

echo "install tree, desktop files and user folders: ok"
