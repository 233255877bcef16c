#!/usr/bin/env bash
# The drop shelf's drag watching, on brimora started in the tray with a fresh
# HOME (the shelf on, as it ships):
#  - CPU time (user + system, /proc) of the whole brimora process over 30 s of
#    xdotool pointer motion with no button held (relative moves through XTest,
#    about a thousand a second, so the X server reports raw motion as for a
#    real mouse), beside `xinput test-xi2 --root > /dev/null` receiving the
#    same raw events over the same burst, and the ratio ours / peer;
#  - the time from the start of a drag of 5,000 files (brimora_drag_source
#    prints "dragging" just before its drag takes XdndSelection) until the
#    window manager maps the "Brimora Quick Drop" panel, while the pointer
#    keeps moving through XTest, N runs.
#
#   bench/drop-shelf-watch.sh [--seconds N] [--runs N] [--files N] [--timeout S] [--brimora PATH] [--drag-source PATH]
#
# Without DISPLAY it reruns itself under scripts/with-display.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

usage() { sed -n 's/^#   //p' "$0"; }

args=("$@")
seconds=30
runs=${BENCH_RUNS:-5}
files=5000
timeout=20
brimora=$repo_dir/build/bin/brimora
drag_source=$repo_dir/build/bin/brimora_drag_source
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    --timeout) timeout=$2; shift 2 ;;
    --brimora) brimora=$2; shift 2 ;;
    --drag-source) drag_source=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done
for n in "$seconds" "$runs" "$files" "$timeout"; do
  [[ $n =~ ^[0-9]+$ ]] || { echo "not a whole number: $n" >&2; exit 2; }
done
[ "$seconds" -ge 1 ] && [ "$runs" -ge 1 ] && [ "$files" -ge 1 ] || { echo "--seconds, --runs and --files must be at least 1" >&2; exit 2; }
for program in "$brimora" "$drag_source"; do
  [ -x "$program" ] || { echo "no executable at $program; build first (cmake --build build)" >&2; exit 2; }
done
brimora=$(realpath "$brimora")
drag_source=$(realpath "$drag_source")

run_on_display "${args[@]}"
need_tools xdotool xinput xev xwininfo convert sed awk
bench_init

# User + system seconds of a process so far.
cpu_seconds() {
  local line fields
  read -r line <"/proc/$1/stat"
  # The fields after the command name, which may hold spaces.
  read -r -a fields <<<"${line##*) }"
  awk -v u="${fields[11]}" -v s="${fields[12]}" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.3f", (u + s) / hz }'
}

# An xdotool command file: relative moves round a circle about the screen's
# centre, each followed by a 1 ms sleep (xdotool's own work per move on top).
burst_script() {
  local moves=$1 width height
  read -r width height < <(xdotool getdisplaygeometry)
  awk -v n="$moves" -v cx=$((width / 2)) -v cy=$((height / 2)) -v r=$(((height < width ? height : width) * 2 / 5)) 'BEGIN {
      x = int(cx + r); y = int(cy); printf "mousemove %d %d\n", x, y
      for (i = 1; i <= n; i++) {
        nx = int(cx + r * cos(i * 0.01)); ny = int(cy + r * sin(i * 0.01))
        printf "mousemove_relative -- %d %d\nsleep 0.001\n", nx - x, ny - y
        x = nx; y = ny
      }
    }'
}

new_home
settle_brimora_in_tray
spawn "$bench_work/brimora.log" "$brimora"
brimora_pid=$spawned_pid
# Up once its tray icon (a small visible window of its own) is there.
deadline=$((SECONDS + timeout))
until [ -n "$(visible_windows "$brimora_pid" --name '')" ]; do
  if ! alive "$brimora_pid" || [ $SECONDS -ge $deadline ]; then
    echo "brimora showed no window within ${timeout}s" >&2
    show_log_tail "$bench_work/brimora.log"
    exit 1
  fi
  sleep 0.1
done
sleep 2

# --- Idle watching: motion without a drag.
burst_script $((seconds * 1000)) >"$bench_work/burst.xdo"
xinput test-xi2 --root >/dev/null 2>&1 &
peer_pid=$!
bench_pids+=("$peer_pid")
sleep 0.5
ours_before=$(cpu_seconds "$brimora_pid")
peer_before=$(cpu_seconds "$peer_pid")
t0=${EPOCHREALTIME/[.,]/}
xdotool "$bench_work/burst.xdo"
sleep 0.3
t1=${EPOCHREALTIME/[.,]/}
ours_cpu=$(awk -v a="$(cpu_seconds "$brimora_pid")" -v b="$ours_before" 'BEGIN { printf "%.3f", a - b }')
peer_cpu=$(awk -v a="$(cpu_seconds "$peer_pid")" -v b="$peer_before" 'BEGIN { printf "%.3f", a - b }')
stop_tree "$peer_pid"
elapsed=$(awk -v d=$((t1 - t0)) 'BEGIN { printf "%.1f", d / 1e6 }')
echo "drop-shelf-watch: $((seconds * 1000)) xdotool moves over ${elapsed} s, no button held"
echo "  ours  brimora CPU ${ours_cpu} s"
echo "  peer  CPU ${peer_cpu} s (xinput test-xi2 --root > /dev/null)"
echo "  ratio ours/peer CPU seconds $(ratio "$ours_cpu" "$peer_cpu")"

# --- A drag of many files until the panel maps.
mkdir -p "$bench_work/files"
convert -size 16x16 xc:'#3b82f7' "$bench_work/files/0.png"
for ((i = 1; i < files; i++)); do cp "$bench_work/files/0.png" "$bench_work/files/$i.png"; done
for ((i = 0; i < files; i++)); do printf 'file://%s/files/%d.png\r\n' "$bench_work" "$i"; done >"$bench_work/uris"

coproc MAPS {
  xev -root -event substructure |
    sed -un '/^MapNotify/{n;s/.*window \(0x[0-9a-f]*\),.*/\1/p}'
}
bench_pids+=("$MAPS_PID")
maps_fd=${MAPS[0]}
drain_maps() {
  local _
  while read -r -t 0.05 -u "$maps_fd" _; do :; done
}
# The shelf's panel: the mapped window is it or the frame around it.
is_panel() { xwininfo -id "$1" -tree 2>/dev/null | grep -q '"Brimora Quick Drop"'; }

# One timed drag; prints milliseconds into elapsed_ms.
run_once() {
  local line status t0 t deadline source_pid in_fd out_fd
  rm -f "$bench_work/in.fifo" "$bench_work/out.fifo"
  mkfifo "$bench_work/in.fifo" "$bench_work/out.fifo"
  # Both ends held open here: the source serves its data until its input closes.
  exec {in_fd}<>"$bench_work/in.fifo" {out_fd}<>"$bench_work/out.fifo"
  "$drag_source" --at 60,60 --file text/uri-list "$bench_work/uris" <"$bench_work/in.fifo" >"$bench_work/out.fifo" 2>&1 &
  source_pid=$!
  bench_pids+=("$source_pid")
  read -r -t "$timeout" -u "$out_fd" line && [ "$line" = ready ] || { echo "the drag source did not start" >&2; exit 1; }
  xdotool mousemove 120 120
  sleep 0.3
  drain_maps
  xdotool mousedown 1
  read -r -t "$timeout" -u "$out_fd" line && [ "$line" = dragging ] || { echo "the drag did not start" >&2; exit 1; }
  t0=${EPOCHREALTIME/[.,]/}
  # A hand moving on: raw motion for the watcher.
  xdotool "$bench_work/drag.xdo" &
  local mover=$!
  bench_pids+=("$mover")
  deadline=$((SECONDS + timeout))
  while :; do
    status=0
    read -r -t 0.5 -u "$maps_fd" line || status=$?
    if [ "$status" = 0 ]; then
      t=${EPOCHREALTIME/[.,]/}
      is_panel "$line" && break
    elif [ "$status" -le 128 ]; then
      echo "the xev map watcher stopped" >&2
      exit 1
    fi
    if [ $SECONDS -ge $deadline ]; then
      echo "no \"Brimora Quick Drop\" panel mapped within ${timeout}s of the drag" >&2
      show_log_tail "$bench_work/brimora.log"
      exit 1
    fi
  done
  elapsed_ms=$(awk -v d=$((t - t0)) 'BEGIN { printf "%.1f", d / 1000 }')
  stop_tree "$mover"
  # Let go over the source's corner, away from the panel; the panel goes by itself.
  xdotool mousemove 30 600 mouseup 1
  read -r -t "$timeout" -u "$out_fd" line || true
  exec {in_fd}>&- {out_fd}<&-
  stop_tree "$source_pid"
  sleep 1
}

burst_script 5000 >"$bench_work/drag.xdo"
times=()
for ((run = 1; run <= runs; run++)); do
  run_once
  times+=("$elapsed_ms")
done
read -r median mean min max < <(printf '%s\n' "${times[@]}" | stats)
echo "drop-shelf-watch: a drag of $files files until the panel maps, $runs runs"
echo "  ours  median ${median} ms (mean ${mean}, min ${min}, max ${max})"
