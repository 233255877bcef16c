#!/usr/bin/env bash
# Cold start of the Free Up Space page: `brimora --tool files.free-up-space` to
# its mapped Studio window against `baobab` to its mapped window, each run in a
# fresh HOME, timed by the X server's map events; prints the ratio.
#
#   bench/free-up-space-start.sh [--runs N] [--warmup N] [--timeout S] [--brimora PATH]
exec "$(dirname "${BASH_SOURCE[0]}")/cold-start.sh" --free-up-space "$@"
