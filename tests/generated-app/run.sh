#!/bin/sh
# ctest step of the suite generated_app: generates the demo tables' texts
# with quorvane-cli, then runs them on the real libraries with Maven.
#   run.sh QUORVANE_CLI BUILD_DIR
# Maven's local repository (~/.m2, or -Dmaven.repo.local in MAVEN_OPTS) is
# filled on the first run; later runs need no network.
set -eu
cli=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(cd "$2" && pwd)/generated-app
texts=$out/texts
rm -rf "$texts"
mkdir -p "$texts"

# GENERATED_APP_TEMPLATES=DIR: generate with the template files of DIR
# (quorvane-cli generate --templates), e.g. to see a changed template fail.
generate() {
    pkg=$1
    shift
    "$cli" generate --author test --date "2026-01-01 09:30" --package "$pkg" \
        ${GENERATED_APP_TEMPLATES:+--templates "$GENERATED_APP_TEMPLATES"} "$@" >/dev/null
}
shop=com.example.shop
generate $shop --columns "$here/columns/T_USER.json" --table T_USER --class User --out "$texts/user"
generate $shop --columns "$here/columns/T_ORDER.json" --table T_ORDER --class Order --key ORDER_NO --out "$texts/order"
generate $shop --columns "$here/columns/T_ORDER_ITEM.json" --table T_ORDER_ITEM --class Order --mode detail \
    --out "$texts/orderitem"
generate com.example.velmora --velmora --columns "$here/columns/T_USER.json" --table T_USER --class Member \
    --out "$texts/velmora"

command -v mvn >/dev/null || { echo "generated_app: mvn not found: run scripts/setup-deps (Debian package maven)"; exit 1; }

log=$out/maven.log
run_maven() {
    mvn -B -Dstyle.color=never "$@" -f "$here/pom.xml" -Dapp.build.dir="$out/target" -Dgenerated.dir="$texts" test \
        >"$log" 2>&1
}
passed() {
    grep -E "Tests run:" "$log" | tail -n 1 | sed 's/^\[INFO\] //'
    exit 0
}
# Offline first: with everything in the local repository no network is touched.
run_maven -o && passed
if grep -qE "offline mode|has not been downloaded" "$log"; then
    if run_maven; then
        echo "generated_app: fetched the missing libraries from Maven Central into the local Maven repository"
        passed
    fi
    if ! grep -q "Tests run:" "$log" &&
        grep -qE "Could not transfer|Could not resolve|Unknown host|UnknownHost|Connection refused|Network is unreachable|timed out" "$log"; then
        echo "generated_app: FAILED: Maven Central cannot be reached and the local Maven repository lacks the libraries; run once with network access (log: $log)"
        exit 1
    fi
fi
# The failing tests (the whole log stays in $log).
results=$(sed -n '/Results:/,/Tests run:/p' "$log")
if [ -n "$results" ]; then
    grep -B2 -A12 "<<< \(FAILURE\|ERROR\)" "$log" | head -n 150
    echo "$results"
else
    tail -n 60 "$log"
fi
echo "generated_app: FAILED (Maven log: $log)"
exit 1
