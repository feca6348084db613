#!/usr/bin/env python3
"""Checks that our C++ is formatted by the repository's .clang-format.

Usage: check_format.py [ROOT]. Files that passed before and have not changed since (same size
and modification time, same .clang-format and clang-format) are not checked again: the result
is kept in ROOT/build/.format-ok.json, so a second ./test with nothing changed stays quick.
"""
import concurrent.futures
import hashlib
import json
import os
import pathlib
import subprocess
import sys

FOLDERS = ("src", "tests", "server", "bench", "tools")
SUFFIXES = (".h", ".cpp")


def our_files(root: pathlib.Path):
    try:
        listed = subprocess.run(["git", "-C", str(root), "ls-files", "-co", "--exclude-standard", "--", *FOLDERS],
                                capture_output=True, text=True, check=True).stdout.split()
        paths = [root / p for p in listed]
    except (subprocess.CalledProcessError, FileNotFoundError):
        paths = [p for folder in FOLDERS for p in (root / folder).rglob("*")]
    return sorted(p for p in paths if p.suffix in SUFFIXES and p.is_file())


def badly_formatted(root: pathlib.Path, files):
    """The files among `files` that clang-format would change."""
    def check(chunk):
        result = subprocess.run(["clang-format", "--dry-run", "--Werror", *map(str, chunk)], cwd=root,
                                capture_output=True, text=True)
        if result.returncode == 0:
            return []
        return [f for f in chunk if str(f) in result.stderr]
    chunks = [files[i:i + 16] for i in range(0, len(files), 16)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        return sorted({f for bad in pool.map(check, chunks) for f in bad})


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent).resolve()
    version = subprocess.run(["clang-format", "--version"], capture_output=True, text=True).stdout
    style = (root / ".clang-format").read_bytes() if (root / ".clang-format").exists() else b""
    key = hashlib.sha256(version.encode() + style).hexdigest()
    cache_file = root / "build" / ".format-ok.json"
    try:
        cache = json.loads(cache_file.read_text())
        if cache.get("key") != key:
            cache = {}
    except (OSError, ValueError):
        cache = {}
    passed = cache.get("files", {})

    files = our_files(root)
    stamps = {str(f.relative_to(root)): [f.stat().st_size, f.stat().st_mtime_ns] for f in files}
    todo = [f for f in files if passed.get(str(f.relative_to(root))) != stamps[str(f.relative_to(root))]]
    bad = badly_formatted(root, todo) if todo else []
    for f in bad:
        print(f"check: badly formatted (run clang-format -i): {f.relative_to(root)}", file=sys.stderr)

    bad_names = {str(f.relative_to(root)) for f in bad}
    kept = {name: stamp for name, stamp in stamps.items() if name not in bad_names}
    try:
        cache_file.parent.mkdir(parents=True, exist_ok=True)
        cache_file.write_text(json.dumps({"key": key, "files": kept}))
    except OSError:
        pass
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
