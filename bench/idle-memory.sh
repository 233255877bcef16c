#!/usr/bin/env bash
# Idle memory in the tray: brimora (started minimised to the tray) against the
# copyq and flameshot daemons. Each starts alone with a fresh HOME, sits idle,
# and is measured at a fixed time after spawn: VmRSS and Pss (smaps_rollup),
# summed over the process and its children.
#
#   bench/idle-memory.sh [--idle S] [--brimora PATH]
#
# Without DISPLAY it reruns itself under scripts/with-display.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

usage() { sed -n 's/^#   //p' "$0"; }

args=("$@")
idle=10
brimora=$repo_dir/build/bin/brimora
while [ $# -gt 0 ]; do
  case "$1" in
    --idle) idle=$2; shift 2 ;;
    --brimora) brimora=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done
if ! [[ $idle =~ ^[0-9]+$ ]] || [ "$idle" -lt 1 ]; then
  echo "--idle takes whole seconds, at least 1" >&2
  exit 2
fi
[ -x "$brimora" ] || { echo "no executable at $brimora; build first (ninja -C build)" >&2; exit 2; }
brimora=$(realpath "$brimora")

run_on_display "${args[@]}"
need_tools copyq flameshot xdotool awk
refuse_running copyq flameshot
bench_init

declare -A total_rss total_pss
details=()

# Runs one tool alone so shared Qt pages are not split with another tool's
# process, which would lower its Pss.
measure() {
  local tool=$1 pid deadline p rss pss sum_rss=0 sum_pss=0 count=0 log icon=0 big
  shift
  new_home
  [ "$tool" != brimora ] || settle_brimora_in_tray
  log=$bench_work/$tool.log
  spawn "$log" "$@"
  pid=$spawned_pid
  deadline=$((SECONDS + idle))
  echo "$tool: started (pid $pid), idle for ${idle}s" >&2

  # The idle time is the measurement itself; meanwhile confirm the tray icon.
  while [ $SECONDS -lt $deadline ]; do
    if [ "$icon" = 0 ] && visible_windows "$pid" --name "" | awk '$1 <= 128 && $2 <= 128 { ok = 1 } END { exit !ok }'; then
      icon=1
    fi
    if ! alive "$pid"; then
      echo "$tool exited during the idle time" >&2
      show_log_tail "$log"
      exit 1
    fi
    sleep 0.2
  done
  [ "$icon" = 1 ] || echo "warning: no tray icon window of $tool was seen" >&2
  big=$(visible_windows "$pid" --name "" | awk '$1 >= 200 && $2 >= 200' | head -n 1)
  [ -z "$big" ] || echo "warning: $tool shows a ${big/ /x} window, so it is not idle in the tray" >&2

  for p in "$pid" $(descendants "$pid"); do
    read -r rss pss < <(memory_of "$p") || continue
    sum_rss=$((sum_rss + rss))
    sum_pss=$((sum_pss + pss))
    count=$((count + 1))
    details+=("$(printf '  %-13s %9s %9s  pid %s: %s' "$tool" "$(mib "$rss")" "$(mib "$pss")" "$p" \
      "$(tr '\0' ' ' <"/proc/$p/cmdline" | cut -c1-60 | sed 's/ *$//')")")
  done
  [ "$count" -gt 0 ] || { echo "could not read the memory of $tool" >&2; exit 1; }
  total_rss[$tool]=$sum_rss
  total_pss[$tool]=$sum_pss
  stop_tree "$pid"
  rm -rf "$home_dir"
}

measure brimora "$brimora"
measure copyq copyq
measure flameshot flameshot

echo "idle memory ${idle}s after start, in the tray, MiB (process and its children)"
printf '%-15s %9s %9s\n' tool VmRSS Pss
for tool in brimora copyq flameshot; do
  printf '%-15s %9s %9s\n' "$tool" "$(mib "${total_rss[$tool]}")" "$(mib "${total_pss[$tool]}")"
done
echo "per process:"
printf '%s\n' "${details[@]}"
for peer in copyq flameshot; do
  echo "ratio brimora/$peer: VmRSS $(ratio "${total_rss[brimora]}" "${total_rss[$peer]}")," \
    "Pss $(ratio "${total_pss[brimora]}" "${total_pss[$peer]}")"
done
