#!/usr/bin/env bash
# Runs a command on the clock of 20 November 1997, 10:00, as the window
# scripts run the program, and with the times of the files it looks at
# shifted alike.
set -euo pipefail
# shellcheck source=tests/x11/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../x11/lib.sh"
DAYGLASS_SHIFT_FILE_TIMES=1 on_fixed_clock "$@"
