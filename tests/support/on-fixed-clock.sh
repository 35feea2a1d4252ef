#!/usr/bin/env bash
# Runs a command on the clock of 20 November 1997, 10:00, as the window
# scripts run the program: its time and the times of the files it looks at
# are shifted alike.
set -euo pipefail
# shellcheck source=tests/x11/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../x11/lib.sh"
on_fixed_clock "$@"
