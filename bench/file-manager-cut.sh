#!/usr/bin/env bash
# Moving cut files in PCManFM with brimora's cut tracking on and off: 200 files
# cut in a folder `src` (Ctrl+A, Ctrl+X), then Ctrl+V in `dst`, timed from just
# before the paste key until all 200 are in `dst`. brimora runs in the tray in
# both modes with a fresh HOME; only its "finder.cutPaste.enabled" differs. The
# two modes run in turns, round by round.
#
#   bench/file-manager-cut.sh [--runs N] [--files N] [--brimora PATH]
#
# Without DISPLAY it reruns itself under scripts/with-display.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

usage() { sed -n 's/^#   //p' "$0"; }

args=("$@")
runs=${BENCH_RUNS:-5}
files=200
brimora=$repo_dir/build/bin/brimora
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    --brimora) brimora=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done
for n in "$runs" "$files"; do
  [[ $n =~ ^[0-9]+$ ]] && [ "$n" -ge 1 ] || { echo "not a whole number above 0: $n" >&2; exit 2; }
done
[ -x "$brimora" ] || { echo "no executable at $brimora; build first (ninja -C build)" >&2; exit 2; }
brimora=$(realpath "$brimora")

run_on_display "${args[@]}"
need_tools pcmanfm xdotool xclip awk
refuse_running pcmanfm
bench_init

now_ms() { date +%s%3N; }

# Waits for a visible window named exactly $1; prints its id.
window_named() {
  local deadline=$((SECONDS + 20)) id
  while [ $SECONDS -lt $deadline ]; do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# One run; prints the milliseconds from Ctrl+V until every file is in dst.
one_run() {
  local enabled=$1 brimora_pid src_pid dst_pid src_win dst_win start deadline count
  new_home
  settle_brimora_in_tray
  echo "finder.cutPaste.enabled=$enabled" >>"$home_dir/.config/Brimora/Brimora.conf"
  mkdir -p "$home_dir/src" "$home_dir/dst"
  for ((i = 0; i < files; i++)); do echo "$i" >"$home_dir/src/file-$i.txt"; done
  spawn "$bench_work/brimora.log" "$brimora"
  brimora_pid=$spawned_pid
  # Started once its tray icon's window is up.
  deadline=$((SECONDS + 30))
  until xdotool search --pid "$brimora_pid" --name '' >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || { show_log_tail "$bench_work/brimora.log"; return 1; }
    sleep 0.1
  done
  spawn "$bench_work/src.log" pcmanfm --no-desktop -n "$home_dir/src"
  src_pid=$spawned_pid
  spawn "$bench_work/dst.log" pcmanfm --no-desktop -n "$home_dir/dst"
  dst_pid=$spawned_pid
  src_win=$(window_named src) && dst_win=$(window_named dst) || { echo "no PCManFM windows" >&2; return 1; }
  xdotool windowactivate --sync "$src_win" key --delay 150 ctrl+a ctrl+x
  # The cut is on the clipboard once PCManFM offers its mark (TARGETS only: a
  # read of its GNOME list would count as the paste).
  deadline=$((SECONDS + 10))
  until xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -qx application/x-kde-cutselection; do
    [ $SECONDS -lt $deadline ] || { echo "no cut on the clipboard" >&2; return 1; }
    sleep 0.05
  done
  xdotool windowactivate --sync "$dst_win"
  start=$(now_ms)
  xdotool key ctrl+v
  deadline=$((SECONDS + 60))
  while :; do
    count=$(find "$home_dir/dst" -maxdepth 1 -name 'file-*.txt' | wc -l)
    [ "$count" -ge "$files" ] && break
    [ $SECONDS -lt $deadline ] || { echo "only $count of $files moved" >&2; return 1; }
    sleep 0.01
  done
  echo $(($(now_ms) - start))
  stop_tree "$dst_pid"
  stop_tree "$src_pid"
  stop_tree "$brimora_pid"
}

on_run() { elapsed_ms=$(one_run true); }
off_run() { elapsed_ms=$(one_run false); }
warmup=0
alternate_rounds on_run off_run "tracking off"
echo "input: $files files of a few bytes moved by PCManFM's Ctrl+V; $runs rounds, on and off in turns"
report_rounds "time from Ctrl+V until every file is in dst (ms)" "tracking on" "tracking off" "off"
# The median of the per-round ratios and their spread.
for ((i = 0; i < runs; i++)); do echo "${ours[i]} ${theirs[i]}"; done |
  awk '$2 > 0 { print $1 / $2 }' | sort -g |
  awk -v n="$runs" '{ v[NR] = $1 }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf "ratio on/off: %.3f (median of %d per-round ratios, spread %.3f-%.3f)\n", m, n, v[1], v[NR] }'
