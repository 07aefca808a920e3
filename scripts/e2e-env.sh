#!/usr/bin/env bash
# Runs a command on a private virtual X desktop (Xvfb, openbox, trayer) and stops the desktop
# when the command ends. Used by scripts/run.sh when there is no DISPLAY, and by hand:
#     scripts/e2e-env.sh build/run/bin/snipcase
# The display number is printed first; take a screenshot with
#     DISPLAY=:N import -window root shot.png
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
exec /usr/bin/python3 "$here/tests/e2e/harness.py" run -- "$@"
