#!/usr/bin/env python3
"""CI fails on a failing test, a badly formatted file, a forbidden include and a co_await that
holds a lambda: each case runs .ci/run in a small checkout made of this repository's build files,
scripts and base/, plus one file that breaks the rule. Usage: ci_checks_test.py REPO_ROOT"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

REPO = pathlib.Path(sys.argv[1]).resolve()
COPIED = ["test", "play", ".ci", "tools", "cmake", "CMakeLists.txt", "CMakePresets.json", ".clang-format",
          "tests/CMakeLists.txt", "tests/support", "src/base"]

PASSING_TEST = """#include <gtest/gtest.h>

TEST(Probe, Passes) { EXPECT_EQ(1, 1); }
"""
FAILING_TEST = """#include <gtest/gtest.h>

TEST(Probe, FailsOnPurpose) { EXPECT_EQ(1, 2); }
"""
BAD_FORMAT = "namespace Zestory {   int  Probe( ) {return 1;} }\n"
FORBIDDEN_INCLUDE = '#include "engine/scene.h"\n'
LAMBDA_IN_COAWAIT = """#include "base/routine.h"

namespace Zestory {
Routine Probe() { co_await WaitUntil([] { return true; }); }
}  // namespace Zestory
"""


def make_checkout(where: pathlib.Path, extra: dict) -> pathlib.Path:
    root = where / "checkout"
    for name in COPIED:
        source, target = REPO / name, root / name
        if source.is_dir():
            shutil.copytree(source, target, ignore=shutil.ignore_patterns("__pycache__"))
        else:
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(source, target)
    # The list of equivalent mutants names files of every folder; this checkout holds base/ alone.
    (root / "tools/mutation/equivalent.txt").unlink()
    (root / "tests/base").mkdir(parents=True, exist_ok=True)
    (root / "tests/base/probe_test.cpp").write_text(PASSING_TEST)
    for name, text in extra.items():
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_text(text)
    subprocess.run(["git", "init", "-q", str(root)], check=True)
    return root


def run_ci(extra: dict):
    with tempfile.TemporaryDirectory(prefix="zestory-ci-") as tmp:
        root = make_checkout(pathlib.Path(tmp), extra)
        done = subprocess.run(["bash", ".ci/run"], cwd=root, capture_output=True, text=True, stdin=subprocess.DEVNULL)
        return done.returncode, done.stdout + done.stderr, done.stdout


def main() -> int:
    failures = []

    def expect_failure(what: str, extra: dict, evidence: str, last_lines: list = ()):
        code, output, stdout = run_ci(extra)
        end = "\n".join(stdout.splitlines()[-10:])
        if code == 0:
            failures.append(f"{what}: .ci/run passed")
        elif evidence not in output:
            failures.append(f"{what}: .ci/run failed without saying \"{evidence}\":\n{output[-3000:]}")
        for line in last_lines:
            if line not in end:
                failures.append(f"{what}: .ci/run does not end by saying \"{line}\":\n{end}")

    with tempfile.TemporaryDirectory(prefix="zestory-ci-") as tmp:
        root = make_checkout(pathlib.Path(tmp), {})
        checks = subprocess.run([str(REPO / "tools/check_repo.sh"), str(root)], capture_output=True, text=True)
        if checks.returncode != 0:
            failures.append("the clean checkout fails the checks:\n" + checks.stderr)

    expect_failure("badly formatted file", {"src/base/probe.cpp": BAD_FORMAT}, "src/base/probe.cpp")
    # The header exists, so only the check can stop the build.
    expect_failure("forbidden include", {"src/base/probe.cpp": FORBIDDEN_INCLUDE, "src/engine/scene.h": "#pragma once\n"},
                   "base/ may not include engine/")
    expect_failure("lambda in co_await", {"src/base/probe.cpp": LAMBDA_IN_COAWAIT}, "lambda inside a co_await")
    # A long log's last lines name the failed test and why it failed.
    expect_failure("failing test", {"tests/base/probe_test.cpp": FAILING_TEST}, "Probe.FailsOnPurpose",
                   ["-- Probe.FailsOnPurpose", "probe_test.cpp:3: Failure"])

    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
