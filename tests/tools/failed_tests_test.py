#!/usr/bin/env python3
"""tools/failed_tests.sh, which decides whether a sanitizer run's failures are only the leak
checker's own crashes (and so may be run once more): any sign of a failure of the test's own must
keep the run failed. Usage: failed_tests_test.py REPO_ROOT"""
import pathlib
import subprocess
import sys
import tempfile

SCRIPT = pathlib.Path(sys.argv[1]).resolve() / "tools/failed_tests.sh"

CHECKER_CRASH = ["Tracer caught signal 11: addr=0x13dc0 pc=0x7fd456ce80f0 sp=0x7fd44187ad10",
                 "==5649==LeakSanitizer has encountered a fatal error."]
PASSED = ["[ RUN      ] A.B", "[       OK ] A.B (5 ms)", "[  PASSED  ] 1 test."]
GTEST_FAILURE = ["[ RUN      ] A.B", "a_test.cpp:12: Failure", "Expected equality", "[  FAILED  ] A.B (5 ms)"]
LEAK = ["==77==ERROR: LeakSanitizer: detected memory leaks", "Direct leak of 8 byte(s) in 1 object(s)"]
DRIVE_FAILURE = ["== lesson.1.drive", "line 4: tap Play", "  no such button", "dump: {}"]


def block(number: int, name: str, output: list, passed: bool) -> str:
    return "\n".join([f"{number}/9 Testing: {name}", f"{number}/9 Test: {name}", 'Command: "x"', "Directory: /",
                      f'"{name}" start time: Dec 30 04:22 UTC', "Output:", "-" * 58, *output, "<end of output>",
                      "Test time =   1.00 sec", "-" * 58, "Test Passed." if passed else "Test Failed.", ""])


# (what, [(test output, passed)], may run again)
CASES = [
    ("a passing test whose checker crashed", [(PASSED + CHECKER_CRASH, False)], True),
    ("a journey whose checker crashed", [(["== lesson.1.drive", *CHECKER_CRASH], False)], True),
    ("beside a test that passed", [(PASSED, True), (PASSED + CHECKER_CRASH, False)], True),
    ("a failing test whose checker also crashed", [(GTEST_FAILURE + CHECKER_CRASH, False)], False),
    ("a leak", [(PASSED + LEAK, False)], False),
    ("a failed drive script", [(DRIVE_FAILURE + CHECKER_CRASH, False)], False),
    ("no output (a time-out or a signal)", [([], False)], False),
    ("one crash beside one failure", [(PASSED + CHECKER_CRASH, False), (GTEST_FAILURE, False)], False),
    ("no failed test in the log", [(PASSED, True)], False),
]


def main() -> int:
    failures = []
    for what, tests, may_rerun in CASES:
        with tempfile.TemporaryDirectory(prefix="zestory-failed-tests-") as tmp:
            folder = pathlib.Path(tmp) / "Testing/Temporary"
            folder.mkdir(parents=True)
            log = "Start testing: Dec 30 04:22 UTC\n" + "-" * 58 + "\n"
            log += "".join(block(i + 1, f"T.n{i}", output, passed) for i, (output, passed) in enumerate(tests))
            (folder / "LastTest.log").write_text(log)
            (folder / "LastTestsFailed.log").write_text(
                "".join(f"{i + 1}:T.n{i}\n" for i, (_, passed) in enumerate(tests) if not passed) or "1:T.n0\n")
            code = subprocess.run([str(SCRIPT), "--checker-crashes"], cwd=tmp).returncode
            if (code == 0) != may_rerun:
                failures.append(f"{what}: exit {code}, but it {'may' if may_rerun else 'may not'} run again")
            digest = subprocess.run([str(SCRIPT)], cwd=tmp, capture_output=True, text=True).stdout
            for i, (output, passed) in enumerate(tests):
                if (f"-- T.n{i} " in digest) == passed:
                    failures.append(f"{what}: the digest {'names' if passed else 'leaves out'} T.n{i}:\n{digest}")
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
