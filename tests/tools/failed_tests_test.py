#!/usr/bin/env python3
"""tools/failed_tests.sh, the digest that ends a failed run: it names each test that the last run
failed, with the lines that say why, and nothing when the last run failed none (a run that found
no tests leaves the previous run's list of failed tests behind). Usage: failed_tests_test.py REPO_ROOT"""
import os
import pathlib
import subprocess
import sys
import tempfile

SCRIPT = pathlib.Path(sys.argv[1]).resolve() / "tools/failed_tests.sh"

PASSED = ["[ RUN      ] A.Pass", "[       OK ] A.Pass (5 ms)", "[  PASSED  ] 1 test."]
FAILED = ["[ RUN      ] A.Fail", "noise", "a_test.cpp:12: Failure", "Expected equality", "[  FAILED  ] A.Fail"]


def block(number: int, name: str, output: list, verdict: str) -> str:
    return "\n".join([f"{number}/3 Testing: {name}", f"{number}/3 Test: {name}", 'Command: "x"', "Directory: /",
                      f'"{name}" start time: Dec 30 04:22 UTC', "Output:", "-" * 58, *output, "<end of output>",
                      "Test time =   1.00 sec", "-" * 58, verdict, ""])


# CTest logs a test whose program is missing as passed, with no output, and lists it as failed.
RUN = [block(1, "A.Pass", PASSED, "Test Passed."), block(2, "A.Fail", FAILED, "Test Failed."),
       block(3, "A.Missing", [], "Test Passed.")]

# (what, blocks of LastTest.log, LastTestsFailed.log, whether that list is older, lines the digest
# must hold, names it must not hold)
CASES = [
    ("a run with failed tests", RUN, "2:A.Fail\n3:A.Missing\n", False,
     ["Why they failed:", "-- A.Fail (1.00 s)", "   a_test.cpp:12: Failure", "-- A.Missing (1.00 s)", "   (no output)"],
     ["A.Pass", "noise"]),
    ("a run that found no tests", [], "2:A.Fail\n", True, [], ["Why they failed:", "A.Fail"]),
    ("a run that passed after a failed one", RUN[:1], "2:A.Fail\n", True, [], ["Why they failed:", "A.Fail"]),
]


def main() -> int:
    failures = []
    for what, blocks, failed, stale, present, absent in CASES:
        with tempfile.TemporaryDirectory(prefix="zestory-failed-tests-") as tmp:
            folder = pathlib.Path(tmp) / "Testing/Temporary"
            folder.mkdir(parents=True)
            (folder / "LastTestsFailed.log").write_text(failed)
            (folder / "LastTest.log").write_text("Start testing: Dec 30 04:22 UTC\n" + "-" * 58 + "\n" +
                                                 "".join(blocks) + "End testing: Dec 30 04:23 UTC\n")
            log_time = 1_700_000_000
            os.utime(folder / "LastTest.log", (log_time, log_time))
            os.utime(folder / "LastTestsFailed.log", (log_time - 60,) * 2 if stale else (log_time + 1,) * 2)
            done = subprocess.run([str(SCRIPT)], cwd=tmp, capture_output=True, text=True)
            lines = done.stdout.splitlines()
            if done.returncode != 0:
                failures.append(f"{what}: exit {done.returncode}: {done.stderr}")
            failures += [f"{what}: no line \"{line}\" in:\n{done.stdout}" for line in present if line not in lines]
            failures += [f"{what}: \"{text}\" in:\n{done.stdout}" for text in absent if text in done.stdout]
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
