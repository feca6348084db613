#!/usr/bin/env python3
"""Checks who may include whom, by the table in docs/architecture.md. Usage: check_layers.py [ROOT]

A file in a folder may include headers of its own folder and of the folders the table allows.
Only a program's main may join the game and server/.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent).resolve()
OURS = ["base", "engine", "schema", "wire", "configs", "level", "kitchen", "actors", "bots", "net",
        "profile", "core", "view", "ui", "arena", "meta", "tutorial", "telemetry", "devtools", "app", "server"]
RULES = {"level", "kitchen", "actors", "bots"}
UPPER = {"profile", "core", "view", "ui", "arena", "meta", "tutorial", "telemetry", "devtools", "app"}

ALLOWED = {
    "base": set(),
    "engine": {"base"},
    "schema": {"base"},
    "wire": {"base"},
    "configs": {"base", "schema"},
    "level": {"base", "schema", "configs"} | RULES,
    "kitchen": {"base", "schema", "configs"} | RULES,
    "actors": {"base", "schema", "configs"} | RULES,
    "bots": {"base", "schema", "configs"} | RULES,
    "net": {"base", "schema", "wire", "engine"},
    "server": {"base", "schema", "wire", "configs"} | RULES,
}
for upper in UPPER:
    ALLOWED[upper] = set(OURS) - {"server"}

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([a-z_]+)/')


def folder_of(path: pathlib.Path):
    rel = path.relative_to(ROOT)
    if rel.parts[0] == "src" and len(rel.parts) > 2:
        return rel.parts[1]
    if rel.parts[0] == "server":
        return "server"
    return None


def main() -> int:
    problems = []
    files = list((ROOT / "src").rglob("*.[hc]pp")) + list((ROOT / "src").rglob("*.h")) + \
        list((ROOT / "server").rglob("*.[hc]pp")) + list((ROOT / "server").rglob("*.h"))
    for path in sorted(set(files)):
        folder = folder_of(path)
        if folder is None:
            continue
        allowed = ALLOWED.get(folder, set(OURS)) | {folder}
        is_main = path.name == "main.cpp"
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if target not in OURS or target in allowed:
                continue
            if is_main:
                continue
            problems.append(f"{path.relative_to(ROOT)}:{number}: {folder}/ may not include {target}/")
    for p in problems:
        print("check: " + p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
