#!/usr/bin/env bash
# Shared by ./play and ./test: installs what is missing, then configures a build tree.
# Usage: source tools/setup.sh; zestory_setup PRESET
set -euo pipefail

ZESTORY_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

zestory_missing_packages() {
    local wanted
    wanted=$(grep -vE '^\s*(#|$)' "$ZESTORY_ROOT/tools/packages.txt")
    # One query for all: "name install ok installed" for each present package.
    local present
    present=$(dpkg-query -W -f='${Package} ${Status}\n' $wanted 2>/dev/null | awk '/ install ok installed$/ {print $1}' || true)
    for pkg in $wanted; do
        grep -qxF "$pkg" <<<"$present" || printf '%s\n' "$pkg"
    done
}

zestory_install_packages() {
    if ! command -v dpkg-query >/dev/null || ! grep -qs 'bookworm\|^VERSION_ID="12"' /etc/os-release; then
        echo "Not Debian 12: make sure these packages (or their equivalents) are installed:" >&2
        grep -vE '^\s*(#|$)' "$ZESTORY_ROOT/tools/packages.txt" | tr '\n' ' ' >&2
        echo >&2
        return 0
    fi
    local missing
    missing=$(zestory_missing_packages)
    [ -z "$missing" ] && return 0
    echo "Installing: $(echo $missing | tr '\n' ' ')" >&2
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    # A stale package list fails installs of anything new; refresh once.
    $sudo apt-get update -qq >&2
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing >&2
}

zestory_configure() {
    local preset="$1" dir="$ZESTORY_ROOT/build/$1"
    if [ ! -f "$dir/build.ninja" ]; then
        cmake --preset "$preset" -S "$ZESTORY_ROOT" >&2
    fi
}
