#!/usr/bin/env bash
# Click to colour: brimora's colour picker (Alt+Shift+C, then a click on a
# window filled with one colour) until the colour's hex text is on the
# clipboard, against grabc from the same click until it prints the colour.
# The sampler or grabc is up and the pointer on the swatch before each click;
# only the click is timed. Brimora's end is when a waiting clipboard holder
# prints that it lost the selection, as grabc's is when it prints the colour:
# each end is a line another process writes on its X event, read the same way.
# The text is checked after, untimed.
#
#   bench/colour-pick.sh [--runs N] [--warmup N] [--timeout S] [--brimora PATH]
#
# Without DISPLAY it reruns itself under scripts/with-display.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

usage() { sed -n 's/^#   //p' "$0"; }

args=("$@")
parse_run_options "${BENCH_RUNS:-20}" 2 20 "$@"

run_on_display "${args[@]}"
need_tools grabc xdotool xclip convert feh awk mkfifo
holder_program=$repo_dir/build/bin/brimora-bench-clipboard-holder
[ -x "$holder_program" ] || { echo "no $holder_program; build first (ninja -C build)" >&2; exit 2; }
refuse_running grabc
bench_init

colour='#3B82F7'
swatch_x=300 swatch_y=300
convert -size 400x300 "xc:$colour" "$bench_work/swatch.png"
new_home
spawn "$bench_work/feh.log" feh --no-menus --borderless --geometry "400x300+$swatch_x+$swatch_y" "$bench_work/swatch.png"
feh_pid=$spawned_pid
settle_brimora_in_tray
spawn "$bench_work/brimora.log" "$brimora"
brimora_pid=$spawned_pid
deadline=$((SECONDS + timeout))
until [ -n "$(visible_windows "$feh_pid" --name '')" ]; do
  [ $SECONDS -lt $deadline ] || { echo "the swatch window did not show" >&2; exit 1; }
  sleep 0.1
done
click_x=$((swatch_x + 200)) click_y=$((swatch_y + 150))

now_us() { echo "${EPOCHREALTIME/[.,]/}"; }

# Brimora's magnifier: its one visible window the size of the loupe.
magnifier_up() { visible_windows "$brimora_pid" --name '' | grep -q '^120 142$'; }

# Both ends are a line another process prints on its X event: the holder's
# "lost" when brimora takes the clipboard, grabc's colour. Each is read from a
# pipe that this shell keeps open for reading, so the read wakes on the line
# itself, with no polling loop that would take a core from xdotool.
mkfifo "$bench_work/ends"
exec 3<>"$bench_work/ends"

# Clicks without waiting for xdotool to exit and reads the end's line; sets
# line and elapsed_ms. Fails when no line comes within the timeout.
timed_click() {
  local t0 t
  t0=$(now_us)
  click_in_background 1
  read -r -t "$timeout" line <&3 || return 1
  t=$(now_us)
  wait "$clicker_pid" || { echo "xdotool failed" >&2; exit 1; }
  elapsed_ms=$(awk -v d=$((t - t0)) 'BEGIN { printf "%.1f", d / 1000 }')
}

brimora_once() {
  local deadline holder watchdog text line
  # The pointer is on the swatch before the sampler opens, so no motion falls in the timed window.
  xdotool mousemove "$click_x" "$click_y"
  # A holder of the clipboard that prints and exits as soon as another client
  # takes it: the end is seen without asking brimora for the text while timing.
  "$holder_program" none >&3 2>/dev/null &
  holder=$!
  bench_pids+=("$holder")
  # Its watchdog (past both waits) is forked now, untimed: a fork in the timed
  # window slows the click's own xdotool, which the peer's rounds do not pay.
  (sleep $((2 * timeout)); kill "$holder" 2>/dev/null) &
  watchdog=$!
  deadline=$((SECONDS + timeout))
  until [ "$(xclip -selection clipboard -o 2>/dev/null)" = none ]; do
    [ $SECONDS -lt $deadline ] || { echo "the holder did not take the clipboard" >&2; exit 1; }
    sleep 0.02
  done
  # Pressed again each second: right after launch the shortcut may not be held yet.
  local pressed_at=-1
  until magnifier_up; do
    alive "$brimora_pid" || { show_log_tail "$bench_work/brimora.log"; exit 1; }
    [ $SECONDS -lt $deadline ] || { echo "brimora showed no sampler" >&2; exit 1; }
    if [ $SECONDS -ne $pressed_at ]; then
      xdotool key alt+shift+c
      pressed_at=$SECONDS
    fi
    sleep 0.02
  done
  timed_click || {
    echo "brimora did not take the clipboard" >&2
    show_log_tail "$bench_work/brimora.log"
    exit 1
  }
  wait "$holder" 2>/dev/null || true
  kill "$watchdog" 2>/dev/null || true
  wait "$watchdog" 2>/dev/null || true
  [ "$line" = lost ] || { echo "the holder printed \"$line\"" >&2; exit 1; }
  text=$(xclip -selection clipboard -o 2>/dev/null || true)
  [ "$text" = "$colour" ] || { echo "brimora copied \"$text\", not $colour" >&2; exit 1; }
}

grabc_once() {
  local pid line
  grabc >&3 2>/dev/null &
  pid=$!
  # grabc takes the pointer as it starts; give it that moment, untimed.
  sleep 0.3
  xdotool mousemove "$click_x" "$click_y"
  timed_click || { echo "grabc printed nothing" >&2; exit 1; }
  wait "$pid" 2>/dev/null || true
  [ "${line,,}" = "${colour,,}" ] || { echo "grabc printed $line, not $colour" >&2; exit 1; }
}

alternate_rounds brimora_once grabc_once grabc
report_rounds "click to picked colour, ms ($runs runs each, $warmup warm-up)" brimora grabc grabc
