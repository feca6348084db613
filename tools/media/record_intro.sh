#!/usr/bin/env bash
# Records the tutorial's intro clip from the game itself: a fresh account is driven into its first
# lesson, the kitchen at work is shot ten times a second for a few seconds, and the frames become
# content/Video/IntroVideoTutorial.ogv (which the game finds before the synthesised clip).
#   tools/media/record_intro.sh [BUILD_DIR]      # default build/release
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
work=$(mktemp -d "${TMPDIR:-/tmp}/zestory-intro-XXXXXX")
trap 'rm -rf "$work"' EXIT
frames=60
{
    echo "wait-for PrivacyPolicyWindow"
    echo "tap-main"
    echo "wait-for VideoWindow"
    echo "tap VideoWindow.SkipVideo"
    echo "wait-for TutorialPanel"
    echo "wait 1"
    echo "tap TutorialChiefHead.OnBackgroundTap"
    echo "wait-for EnterNameWindow"
    echo "type Basil1"
    echo "tap EnterNameWindow.EnterName"
    echo "wait-for ArenaWindow"
    echo "wait-for TutorialPanel"
    # The mentor chef's welcome, then the countdown: the clip shows the lesson under way.
    echo "wait 1"
    echo "tap TutorialChiefHead.OnBackgroundTap"
    echo "wait 1"
    echo "tap TutorialChiefHead.OnBackgroundTap"
    echo "wait 5"
    for ((i = 0; i < frames; i++)); do
        printf 'screenshot %s/frame_%03d.png\nwait 0.1\n' "$work" "$i"
    done
} > "$work/record.drive"
ZESTORY_SOURCE_DIR=$root "$build/bin/zestory-drive" --size 360x640 --data-dir "$work/data" "$work/record.drive" > "$work/drive.log"
mkdir -p "$root/content/Video"
"$build/bin/zestory-frames-to-ogv" "$root/content/Video/IntroVideoTutorial.ogv" 10 "$work"/frame_*.png
ls -l "$root/content/Video/IntroVideoTutorial.ogv"
