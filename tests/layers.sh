#!/usr/bin/env bash
# The house's layers, as the includes show them: X headers only in the X platform files, no GL
# or toolkit below render/, and app's plain files (the input model, the commands, the mouse, the
# trace, the frame loop, the platform interface) free of the toolkit and the platform's files.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
# offenders PATTERN FILE...: the include lines matching the pattern in those files.
offenders() {
    local pattern=$1
    shift
    grep -nE "^#include [<\"]($pattern)" "$@" /dev/null || true
}
check() {
    local what=$1 found=$2
    if [[ -n $found ]]; then
        echo "FAIL: $what:"
        echo "$found"
        status=1
    fi
}
mapfile -t not_x11 < <(ls math/* world/* sim/* gen/* render/* app/* | grep -v '^app/x11_')
check "X headers outside app/x11_*" "$(offenders 'X11/|GL/glx' "${not_x11[@]}")"
check "GL or toolkit headers in math, world, sim or gen" \
    "$(offenders 'GL/' math/* world/* sim/* gen/*)"
plain=(app/input.* app/commands.* app/mouse.* app/state_trace.* app/frame_loop.* app/platform.*
    app/frame_draw.* app/os_process.*)
check "the toolkit or a platform file in app's plain files" \
    "$(offenders 'GL/glut|GL/freeglut|app/glut_|app/x11_' "${plain[@]}")"
((status == 0)) && echo "the layers hold"
exit "$status"
