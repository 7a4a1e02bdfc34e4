"""Runs the end-to-end tests: every function test_<what>(app) of every file
tests/e2e/test_*.py, each with a freshly started `quorvane --demo` that is
killed afterwards. Started by run.sh inside a virtual display and a D-Bus
session; exits 0 when every test passed.

    run_e2e.py BUILD_DIR [NAME_PART ...]    # only tests whose name contains a part
"""

import glob
import importlib.util
import os
import signal
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

PER_TEST_TIMEOUT = int(os.environ.get("QUORVANE_E2E_TEST_TIMEOUT", "120"))


class TestTimeout(Exception):
    pass


def on_alarm(signum, frame):
    raise TestTimeout(f"the test ran longer than {PER_TEST_TIMEOUT} s")


def discover(filters):
    tests = []
    for path in sorted(glob.glob(os.path.join(HERE, "test_*.py"))):
        name = os.path.splitext(os.path.basename(path))[0]
        spec = importlib.util.spec_from_file_location(name, path)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        for attr in sorted(vars(module)):
            fn = getattr(module, attr)
            if attr.startswith("test_") and callable(fn):
                full = f"{name}.{attr}"
                if not filters or any(f in full for f in filters):
                    tests.append((full, fn))
    return tests


def start_program(atspi_support, build_dir):
    """A started `quorvane --demo`; a program that does not start fails the
    test with its reason. One that found no display is not started again:
    run.sh waited for the display to take connections, so losing it is a
    fault of its own (another run took the display, the server died), and a
    second start would hide it."""
    program = atspi_support.Program(build_dir)
    try:
        return program.wait_started()
    except atspi_support.E2EError as e:
        tail = program.log_tail()
        program.cleanup()
        if "could not connect to display" in tail:
            raise atspi_support.E2EError(
                f"the program found no display (DISPLAY={os.environ.get('DISPLAY', '')!r}) although it took "
                f"connections before the run: {e}\n{tail}") from e
        raise


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    build_dir = argv[1]
    try:
        import atspi_support
    except ImportError as e:
        print(f"e2e: cannot load the AT-SPI bindings ({e}); install python3-pyatspi "
              "(scripts/setup-deps) and run with Debian's /usr/bin/python3", file=sys.stderr)
        return 1
    tests = discover(argv[2:])
    if not tests:
        print("e2e: no test matched", file=sys.stderr)
        return 1

    signal.signal(signal.SIGALRM, on_alarm)
    failed = []
    for full, fn in tests:
        started = time.monotonic()
        program = None
        try:
            signal.alarm(PER_TEST_TIMEOUT)
            program = start_program(atspi_support, build_dir)
            fn(program)
            signal.alarm(0)
            print(f"PASS {full} ({time.monotonic() - started:.1f} s)", flush=True)
        except BaseException as e:  # noqa: B036 - a timeout or Ctrl-C still kills the program below
            signal.alarm(0)
            failed.append(full)
            print(f"FAIL {full} ({time.monotonic() - started:.1f} s): {e}", flush=True)
            traceback.print_exc()
            if program is not None:
                print(program.log_tail(), flush=True)
            if isinstance(e, KeyboardInterrupt):
                break
        finally:
            signal.alarm(0)
            if program is not None:
                program.cleanup()
    print(f"e2e: {len(tests) - len(failed)} of {len(tests)} passed", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
