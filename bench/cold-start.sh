#!/usr/bin/env bash
# Cold start to a mapped main window: brimora (its Studio window) against
# `flameshot gui` (its capture window). With --open-image both open a
# 3840 × 2160 PNG instead: `brimora --tool images.screenshot shot.png` against
# `ksnip shot.png` (its editor window). With --free-up-space:
# `brimora --tool files.free-up-space` against `baobab` (its main window). With --displays, on the dummy X
# server with a second output switched on: `brimora --tool screen.displays` (two display cards) against
# `arandr` (its main window). Each run gets a fresh HOME, is timed from spawn to the first map of that
# window, and is killed afterwards.
#
#   bench/cold-start.sh [--runs N] [--warmup N] [--timeout S] [--brimora PATH] [--open-image | --free-up-space | --displays]
#
# Without DISPLAY it reruns itself under scripts/with-display (--dummy for --displays).
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

usage() { sed -n 's/^#   //p' "$0"; }

args=("$@")
runs=${BENCH_RUNS:-10}
warmup=1
timeout=30
brimora=$repo_dir/build/bin/brimora
peer=flameshot
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --timeout) timeout=$2; shift 2 ;;
    --brimora) brimora=$2; shift 2 ;;
    --open-image) peer=ksnip; shift ;;
    --free-up-space) peer=baobab; shift ;;
    --displays) peer=arandr; shift ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done
# shellcheck disable=SC2119
check_run_options

if [ "$peer" = arandr ] && [ -z "${DISPLAY:-}" ]; then
  exec "$repo_dir/scripts/with-display" --dummy bash "$(realpath "$0")" "${args[@]}"
fi
run_on_display "${args[@]}"
need_tools "$peer" xdotool xev xmessage sed awk
[ "$peer" != ksnip ] || need_tools convert
refuse_running "$peer"
bench_init
brimora_args=()
peer_args=(gui)
peer_label="flameshot gui"
if [ "$peer" = ksnip ]; then
  shot=$bench_work/shot.png
  convert -size 3840x2160 gradient:'#2673f5'-'#8c3deb' "$shot"
  brimora_args=(--tool images.screenshot "$shot")
  peer_args=("$shot")
  peer_label="ksnip shot.png"
elif [ "$peer" = baobab ]; then
  brimora_args=(--tool files.free-up-space)
  peer_args=()
  peer_label=baobab
elif [ "$peer" = arandr ]; then
  need_tools xrandr
  # A monitor beside the panel, so the page shows two display cards.
  xrandr --addmode DUMMY1 1024x768 2>/dev/null || true
  xrandr --output DUMMY1 --mode 1024x768 --right-of DUMMY0 ||
    { echo "--displays needs the dummy X server (scripts/with-display --dummy)" >&2; exit 2; }
  brimora_args=(--tool screen.displays)
  peer_args=()
  peer_label=arandr
fi

read -r screen_w screen_h < <(xdotool getdisplaygeometry)

# Map events of top-level windows, one line each, so a run is timed when the
# X server reports the map rather than at the next poll. Managed windows show
# up as their window-manager frame; the check below finds the client itself.
coproc MAPS { xev -root -event substructure | sed -un '/^MapNotify/{n;p}'; }
bench_pids+=("$MAPS_PID")
maps_fd=${MAPS[0]}

drain_maps() {
  local _
  while read -r -t 0.05 -u "$maps_fd" _; do :; done
}

# xev selects its events asynchronously: map probe windows until one shows.
new_home
probe_deadline=$((SECONDS + timeout))
until
  spawn "$bench_work/probe.log" xmessage -timeout "$timeout" bench-probe
  probe_seen=0
  read -r -t 1 -u "$maps_fd" _ && probe_seen=1
  stop_tree "$spawned_pid"
  [ "$probe_seen" = 1 ]
do
  if [ $SECONDS -ge $probe_deadline ]; then
    echo "xev reported no map event within ${timeout}s" >&2
    exit 1
  fi
done
drain_maps

# The Studio is the only large top-level "Brimora" window; the tray icon
# shares the name but is small.
brimora_mapped() {
  visible_windows "$1" --name '^Brimora$' | awk '$1 >= 400 && $2 >= 300 { ok = 1 } END { exit !ok }'
}
# The capture window covers the whole screen.
flameshot_mapped() {
  visible_windows "$1" --class '^flameshot$' |
    awk -v w="$screen_w" -v h="$screen_h" '$1 >= w && $2 >= h { ok = 1 } END { exit !ok }'
}
# The editor window holding the opened image.
ksnip_mapped() {
  visible_windows "$1" --class '^ksnip$' | awk '$1 >= 400 && $2 >= 300 { ok = 1 } END { exit !ok }'
}

# The disk usage analyser's main window.
baobab_mapped() {
  visible_windows "$1" --class 'baobab' | awk '$1 >= 400 && $2 >= 300 { ok = 1 } END { exit !ok }'
}

# The screen layout editor's main window.
arandr_mapped() {
  visible_windows "$1" --class '^arandr$' | awk '$1 >= 200 && $2 >= 150 { ok = 1 } END { exit !ok }'
}

polled_runs=()
# One timed run; prints milliseconds.
run_once() {
  local tool=$1 tag=$2 log t0 t pid deadline status
  local -a cmd
  case "$tool" in
    brimora) cmd=("$brimora" "${brimora_args[@]}") ;;
    *) cmd=("$tool" "${peer_args[@]}") ;;
  esac
  new_home
  log=$bench_work/$tool-$tag.log
  drain_maps
  t0=${EPOCHREALTIME/[.,]/}
  spawn "$log" "${cmd[@]}"
  pid=$spawned_pid
  deadline=$((SECONDS + timeout))
  while :; do
    status=0
    read -r -t 0.25 -u "$maps_fd" _ || status=$?
    if [ "$status" = 0 ]; then
      t=${EPOCHREALTIME/[.,]/}
      "${tool}_mapped" "$pid" && break
    elif [ "$status" -le 128 ]; then
      echo "the xev map watcher stopped" >&2
      exit 1
    elif [ $((${EPOCHREALTIME/[.,]/} - t0)) -ge 2000000 ] && "${tool}_mapped" "$pid"; then
      # No map event matched. Polling waits 2 s so that it does not race the
      # map event of a normal start; the time is that of this poll.
      t=${EPOCHREALTIME/[.,]/}
      polled_runs+=("$tool $tag")
      break
    fi
    if ! alive "$pid"; then
      echo "$tool exited before its window was mapped" >&2
      show_log_tail "$log"
      exit 1
    fi
    if [ $SECONDS -ge $deadline ]; then
      echo "$tool mapped no window within ${timeout}s" >&2
      show_log_tail "$log"
      exit 1
    fi
  done
  stop_tree "$pid"
  rm -rf "$home_dir"
  elapsed_ms=$(awk -v d=$((t - t0)) 'BEGIN { printf "%.1f", d / 1000 }')
}

brimora_round() { run_once brimora "$1"; }
peer_round() { run_once "$peer" "$1"; }
alternate_rounds brimora_round peer_round "$peer_label"

what="cold start to mapped window"
[ "$peer" != ksnip ] || what="cold start with a 3840×2160 PNG to mapped window"
[ "$peer" != baobab ] || what="cold start of the Free Up Space page to mapped window"
[ "$peer" != arandr ] || what="cold start of the Displays page (two displays) to mapped window"
report_rounds "$what, ms ($runs runs each, $warmup warm-up, fresh HOME per run)" brimora "$peer_label" "$peer"
if [ ${#polled_runs[@]} -gt 0 ]; then
  echo "note: no map event seen, timed by polling (up to 250 ms late): $(IFS=,; echo "${polled_runs[*]}")"
fi
