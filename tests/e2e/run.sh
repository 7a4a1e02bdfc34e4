#!/usr/bin/env bash
# The end-to-end tests: the real program on a virtual display, driven through
# the accessibility bus (AT-SPI) of a private D-Bus session.
#   tests/e2e/run.sh BUILD_DIR [NAME_PART ...]
# Never hangs: the bus must answer within seconds, each test has its own time
# limit (run_e2e.py) and the whole run one more (QUORVANE_E2E_TIMEOUT, 600 s).
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?usage: run.sh BUILD_DIR [NAME_PART ...]}"
shift

# Debian's python: the AT-SPI bindings are a Debian package, not on PATH's python.
python=/usr/bin/python3
fail() { echo "e2e: $*" >&2; exit 1; }
for tool in xvfb-run dbus-run-session timeout xdotool; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing; run scripts/setup-deps"
done
[ -x "$python" ] || fail "$python is missing; run scripts/setup-deps"
"$python" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is missing; run scripts/setup-deps"
[ -x /usr/libexec/at-spi-bus-launcher ] || fail "at-spi2-core is missing; run scripts/setup-deps"

if [ "${QUORVANE_E2E_INNER:-}" != 1 ]; then
  # Re-run this script inside a virtual display and a fresh D-Bus session.
  # xvfb-run -a alone starts every run at display 99, and two runs started
  # together can both take it (the second program then loses its display
  # when the first run ends); a random first number keeps runs apart.
  export QUORVANE_E2E_INNER=1
  exec timeout -k 10 "${QUORVANE_E2E_TIMEOUT:-600}" \
    xvfb-run -a -n "$((100 + RANDOM % 800))" -s "-screen 0 1600x1000x24" \
    dbus-run-session -- "$0" "$build" "$@"
fi

# Inside: the display must take connections before the first program starts.
# On a freshly booted, busy machine a program started at once was seen to
# find no display (xcb: could not connect); ask until it answers.
if ! timeout 30 sh -c 'until xdotool getdisplaygeometry >/dev/null 2>&1; do sleep 0.2; done'; then
  fail "the virtual display ${DISPLAY:-?} did not take connections within 30 s"
fi

# The accessibility bus is started on demand by the session bus; ask
# for its address so that a bus that cannot start fails here, clearly.
export NO_AT_BRIDGE=0
if ! addr=$(timeout 15 dbus-send --session --dest=org.a11y.Bus --print-reply=literal \
              /org/a11y/bus org.a11y.Bus.GetAddress 2>&1); then
  fail "the AT-SPI accessibility bus did not start (org.a11y.Bus.GetAddress: ${addr:-no answer within 15 s})"
fi
# Accessibility on for every toolkit of this session.
timeout 10 dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus \
  org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true \
  >/dev/null 2>&1 || true

exec "$python" "$here/run_e2e.py" "$build" "$@"
