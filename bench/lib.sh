# Helpers shared by the whole-program benchmarks. Sourced, not run.
# shellcheck shell=bash

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_dir=$(dirname "$bench_dir")

# Without a display, rerun the calling script inside a private desktop. The
# re-exec happens before bench_init, so no trap or temporary folder is lost.
run_on_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  exec "$repo_dir/scripts/with-display" bash "$(realpath "$0")" "$@"
}

need_tools() {
  local tool missing=()
  for tool in "$@"; do command -v "$tool" >/dev/null || missing+=("$tool"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "missing: ${missing[*]}; run bench/install-peers" >&2
  exit 2
}

# A peer already running for this user would receive our launch (single
# instance per user) and the new process would exit at once.
refuse_running() {
  local name pids
  for name in "$@"; do
    pids=$(pgrep -u "$(id -u)" -x "$name" | tr '\n' ' ' || true)
    if [ -n "$pids" ]; then
      echo "$name is already running (pid $pids); quit it first so the benchmark starts its own" >&2
      exit 2
    fi
  done
}

bench_pids=()
bench_work=""
bench_init() {
  trap bench_cleanup EXIT
  # Ctrl-C reaches the whole process group and with-display sends its own TERM:
  # ignore the second signal so it cannot cut the cleanup short.
  trap 'trap "" INT TERM; exit 130' INT TERM
  bench_work=$(mktemp -d "${TMPDIR:-/tmp}/brimora-bench.XXXXXX")
}

bench_cleanup() {
  local status=$? pid
  trap '' INT TERM
  trap - EXIT
  for pid in "${bench_pids[@]}"; do stop_tree "$pid"; done
  [ -n "$bench_work" ] && rm -rf "$bench_work"
  exit "$status"
}

# A zombie still answers kill -0, so read the state instead.
alive() {
  local line
  read -r line 2>/dev/null <"/proc/$1/stat" || return 1
  line=${line##*) }
  [ "${line%% *}" != Z ]
}

descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null || true); do
    echo "$child"
    descendants "$child"
  done
}

# TERM the process and everything it started, KILL what is left after 5 s.
stop_tree() {
  local pid=$1 p deadline all left keep=()
  # shellcheck disable=SC2207
  all=("$pid" $(descendants "$pid"))
  kill -TERM "${all[@]}" 2>/dev/null || true
  deadline=$((SECONDS + 5))
  while :; do
    left=()
    for p in "${all[@]}"; do alive "$p" && left+=("$p"); done
    [ ${#left[@]} -eq 0 ] && break
    if [ $SECONDS -ge $deadline ]; then
      kill -KILL "${left[@]}" 2>/dev/null || true
      break
    fi
    sleep 0.05
  done
  wait "$pid" 2>/dev/null || true
  for p in "${bench_pids[@]}"; do [ "$p" = "$pid" ] || keep+=("$p"); done
  bench_pids=("${keep[@]}")
}

# A new HOME with its own XDG folders for one run; sets home_dir and home_env.
new_home() {
  home_dir=$(mktemp -d "$bench_work/home.XXXXXX")
  mkdir -p "$home_dir/.config" "$home_dir/.local/share" "$home_dir/.cache" "$home_dir/.local/state"
  mkdir -m 0700 "$home_dir/runtime"
  home_env=(HOME="$home_dir" XDG_CONFIG_HOME="$home_dir/.config" XDG_DATA_HOME="$home_dir/.local/share"
    XDG_CACHE_HOME="$home_dir/.cache" XDG_STATE_HOME="$home_dir/.local/state"
    XDG_RUNTIME_DIR="$home_dir/runtime")
}

# Settings in the current home_dir that start brimora in the tray with no window:
# onboarding done, start minimised.
settle_brimora_in_tray() {
  mkdir -p "$home_dir/.config/Brimora"
  printf '[General]\nbrimora.startMinimizedToMenuBar=true\nbrimora.onboardingCompleted.v1=true\n' \
    >"$home_dir/.config/Brimora/Brimora.conf"
}

# Starts a command in the current home_env; sets spawned_pid. Not for $(...):
# the process must be our own child.
spawn() {
  local log=$1
  shift
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "${home_env[@]}" "$@" >"$log" 2>&1 &
  spawned_pid=$!
  bench_pids+=("$spawned_pid")
}

# A timed click: without --delay 0, xdotool waits 100 ms after the release
# before it exits, and a timing that looks only after it would count that wait.
click_now() { xdotool click --delay 0 "$1"; }

# The same click without waiting for xdotool: for a bench whose end is a line
# another process prints, so its end is that line and not xdotool's exit.
# Sets clicker_pid; wait for it after the end.
click_in_background() {
  xdotool click --delay 0 "$1" &
  clicker_pid=$!
}

# Prints "WIDTH HEIGHT" for each visible window of a pid. Extra args narrow the
# search (all must hold); one is required, or xdotool takes the chained
# command for a pattern: --name '' matches every window.
visible_windows() {
  local pid=$1 out
  shift
  out=$(xdotool search --all --onlyvisible --pid "$pid" "$@" getwindowgeometry --shell %@ 2>/dev/null) || return 0
  awk -F= '/^WIDTH=/ { w = $2 } /^HEIGHT=/ { print w, $2 }' <<<"$out"
}

# Reads numbers, prints "median mean min max".
stats() {
  sort -n | awk '{ v[NR] = $1; s += $1 }
    END {
      if (NR == 0) exit 1
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%.1f %.1f %.1f %.1f\n", m, s / NR, v[1], v[NR]
    }'
}

ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "n/a" }'
}

show_log_tail() {
  echo "--- last lines of $1:" >&2
  tail -n 20 "$1" >&2 || true
}

# Prints "rss_kB pss_kB" for one process.
memory_of() {
  local rss pss
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || return 1
  pss=$(awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup" 2>/dev/null) || return 1
  [ -n "$rss" ] && [ -n "$pss" ] || return 1
  echo "$rss $pss"
}

mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

# The options of a timed bench that takes only --runs, --warmup, --timeout and
# --brimora: parse_run_options RUNS WARMUP TIMEOUT ARGS... sets runs, warmup,
# timeout and brimora (the real path of an executable) from the defaults and
# ARGS, or exits with the script's usage.
parse_run_options() {
  runs=$1 warmup=$2 timeout=$3
  shift 3
  brimora=$repo_dir/build/bin/brimora
  while [ $# -gt 0 ]; do
    case "$1" in
      --runs) runs=$2; shift 2 ;;
      --warmup) warmup=$2; shift 2 ;;
      --timeout) timeout=$2; shift 2 ;;
      --brimora) brimora=$2; shift 2 ;;
      -h|--help) usage; exit 0 ;;
      *) usage >&2; exit 2 ;;
    esac
  done
  # shellcheck disable=SC2119
  check_run_options
}

# Checks runs, warmup, timeout and any further counts given as whole numbers,
# runs at least 1 and brimora an executable (made a real path), or exits.
# shellcheck disable=SC2120 # the further counts are optional
check_run_options() {
  for n in "$runs" "$warmup" "$timeout" "$@"; do
    [[ $n =~ ^[0-9]+$ ]] || { echo "not a whole number: $n" >&2; exit 2; }
  done
  [ "$runs" -ge 1 ] || { echo "--runs must be at least 1" >&2; exit 2; }
  [ -x "$brimora" ] || { echo "no executable at $brimora; build first (ninja -C build)" >&2; exit 2; }
  brimora=$(realpath "$brimora")
}

# Ours and the peer in turns, so drift in machine load hits both alike:
# alternate_rounds OURS PEER PEER_LABEL runs the commands OURS and PEER (each
# called with the round's name and leaving its time in elapsed_ms) $warmup
# times untimed, then $runs times into the arrays ours and theirs.
alternate_rounds() {
  local ours_run=$1 peer_run=$2 peer_label=$3 i
  for ((i = 1; i <= warmup; i++)); do
    "$ours_run" "warmup$i"
    "$peer_run" "warmup$i"
  done
  ours=() theirs=()
  for ((i = 1; i <= runs; i++)); do
    "$ours_run" "$i"
    ours+=("$elapsed_ms")
    "$peer_run" "$i"
    theirs+=("$elapsed_ms")
    printf 'run %d/%d: brimora %s ms, %s %s ms\n' "$i" "$runs" "${ours[-1]}" "$peer_label" "${theirs[-1]}" >&2
  done
}

# The table of the rounds in ours and theirs, and the ratio of the medians and
# of the means: report_rounds TITLE OURS_LABEL PEER_LABEL PEER_NAME.
report_rounds() {
  local o_med o_mean o_min o_max p_med p_mean p_min p_max
  read -r o_med o_mean o_min o_max < <(printf '%s\n' "${ours[@]}" | stats)
  read -r p_med p_mean p_min p_max < <(printf '%s\n' "${theirs[@]}" | stats)
  echo "$1"
  printf '%-15s %9s %9s %9s %9s\n' tool median mean min max
  printf '%-15s %9s %9s %9s %9s\n' "$2" "$o_med" "$o_mean" "$o_min" "$o_max"
  printf '%-15s %9s %9s %9s %9s\n' "$3" "$p_med" "$p_mean" "$p_min" "$p_max"
  echo "ratio brimora/$4: median $(ratio "$o_med" "$p_med"), mean $(ratio "$o_mean" "$p_mean")"
  echo "per-round ratio brimora/$4: $(round_ratios)"
}

# The median of the rounds' own ratios ours[i] / theirs[i] and their spread:
# a load that comes and goes falls on both sides of a round alike.
round_ratios() {
  local i
  for ((i = 0; i < ${#ours[@]}; i++)); do
    awk -v a="${ours[$i]}" -v b="${theirs[$i]}" 'BEGIN { if (b > 0) printf "%.4f\n", a / b }'
  done | sort -n | awk '{ v[NR] = $1 }
    END {
      if (NR == 0) { print "n/a"; exit }
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "median %.3f of %d rounds, spread %.3f-%.3f\n", m, NR, v[1], v[NR]
    }'
}
