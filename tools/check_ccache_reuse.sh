#!/usr/bin/env bash
# Checks that other checkouts of the repository build from the one ccache, precompiled headers
# included: clones HEAD into two fresh folders, builds both (release), and prints the second
# build's figures. Every compilation of the second one should be a hit.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for name in a b; do
    git clone -q "$root" "$work/$name"
    (cd "$work/$name" && cmake --preset release >/dev/null &&
        CCACHE_STATSLOG="$work/$name.stats" cmake --build build/release -j"${JOBS:-3}" >/dev/null)
done
echo "second checkout:"
CCACHE_STATSLOG="$work/b.stats" ccache --show-log-stats
grep -q . "$work/b.stats" || { echo "no compilations went through ccache" >&2; exit 1; }
CCACHE_STATSLOG="$work/b.stats" ccache --show-log-stats | grep -qE 'Misses: +0 /' || { echo "the second checkout missed the cache" >&2; exit 1; }
