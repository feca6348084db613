#!/usr/bin/env python3
"""Usage: check_coawait.py [ROOT]. Checks the co_await rule: g++ 12 destroys lambda and braced temporaries inside a co_await
expression twice, so a co_await is a statement of its own and holds no lambda and no {...}."""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent).resolve()


def statements(text: str):
    """Yields (line, statement) for each statement that contains co_await, up to its ';'."""
    for match in re.finditer(r"\bco_await\b", text):
        start = text.rfind(";", 0, match.start())
        start = max(start, text.rfind("{", 0, match.start()), text.rfind("}", 0, match.start()))
        end = text.find(";", match.end())
        yield text.count("\n", 0, match.start()) + 1, text[start + 1:end], text[match.end():end]


def main() -> int:
    problems = []
    for base in ("src", "server", "tests", "bench"):
        for path in sorted((ROOT / base).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            text = path.read_text(errors="replace")
            text = re.sub(r"//[^\n]*", "", text)
            for line, statement, operand in statements(text):
                head = statement.strip()
                rel = path.relative_to(ROOT)
                if "[" in operand and re.search(r"\[[^\]]*\]\s*(\(|\{|mutable)", operand):
                    problems.append(f"{rel}:{line}: lambda inside a co_await expression")
                elif "{" in operand:
                    problems.append(f"{rel}:{line}: braced temporary inside a co_await expression")
                elif not head.startswith("co_await"):
                    problems.append(f"{rel}:{line}: co_await must be a statement of its own")
    for p in problems:
        print("check: " + p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
