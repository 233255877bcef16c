#!/usr/bin/env bash
# A 500-page PDF open for organising: brimora's PDF Studio on "Organize &
# Split" (the file handed over on the command line) against pdfarranger on the
# same file. Each starts alone with a fresh HOME and is measured at the same
# time after spawn: VmRSS and Pss (smaps_rollup), summed over the process and
# its children, as idle-memory.sh reads them.
# Ours is also timed from spawn until the thumbnails of the first 12 pages are
# ready in the page grid: the program appends "N MS" (wall clock) to the file
# named by BRIMORA_PDF_THUMBNAIL_PROBE as the first N pages get theirs.
# pdfarranger has no such signal, so its time is not measured.
#
#   bench/pdf-organize.sh [--wait S] [--pages N] [--brimora PATH]
#
# Without DISPLAY it reruns itself under scripts/with-display.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

usage() { sed -n 's/^#   //p' "$0"; }

args=("$@")
wait_s=10
pages=500
brimora=$repo_dir/build/bin/brimora
while [ $# -gt 0 ]; do
  case "$1" in
    --wait) wait_s=$2; shift 2 ;;
    --pages) pages=$2; shift 2 ;;
    --brimora) brimora=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done
for n in "$wait_s" "$pages"; do
  [[ $n =~ ^[0-9]+$ ]] && [ "$n" -ge 1 ] || { echo "--wait and --pages take whole numbers, at least 1" >&2; exit 2; }
done
[ -x "$brimora" ] || { echo "no executable at $brimora; build first (ninja -C build)" >&2; exit 2; }
brimora=$(realpath "$brimora")

run_on_display "${args[@]}"
need_tools pdfarranger python3 awk
refuse_running pdfarranger
bench_init

# A plain PDF of N Letter pages, each with its number in large type.
pdf=$bench_work/organize-$pages.pdf
python3 - "$pdf" "$pages" <<'PY'
import sys
path, count = sys.argv[1], int(sys.argv[2])
objects = [b"<< /Type /Catalog /Pages 2 0 R >>", None, b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
kids = []
for n in range(1, count + 1):
    text = ("BT /F1 96 Tf 180 420 Td (%d) Tj ET 0.8 g 60 60 492 40 re f" % n).encode()
    objects.append(b"<< /Length %d >>\nstream\n" % len(text) + text + b"\nendstream")
    content = len(objects)
    objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents %d 0 R "
                   b"/Resources << /Font << /F1 3 0 R >> >> >>" % content)
    kids.append(len(objects))
objects[1] = b"<< /Type /Pages /Count %d /Kids [%s] >>" % (count, b" ".join(b"%d 0 R" % k for k in kids))
out = bytearray(b"%PDF-1.4\n")
offsets = []
for i, body in enumerate(objects, 1):
    offsets.append(len(out))
    out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
open(path, "wb").write(out)
PY

declare -A total_rss total_pss
probe=$bench_work/thumbnails.txt
thumbnails_start=0

measure() {
  local tool=$1 pid p rss pss sum_rss=0 sum_pss=0 log
  shift
  new_home
  log=$bench_work/$tool.log
  if [ "$tool" = brimora ]; then
    mkdir -p "$home_dir/.config/Brimora"
    printf '[General]\nbrimora.onboardingCompleted.v1=true\n' >"$home_dir/.config/Brimora/Brimora.conf"
    home_env+=(BRIMORA_PDF_THUMBNAIL_PROBE="$probe")
    thumbnails_start=${EPOCHREALTIME/[.,]/}
  fi
  spawn "$log" "$@"
  pid=$spawned_pid
  echo "$tool: started (pid $pid), measured after ${wait_s}s" >&2
  sleep "$wait_s"
  alive "$pid" || { echo "$tool exited early" >&2; show_log_tail "$log"; exit 1; }
  for p in "$pid" $(descendants "$pid"); do
    read -r rss pss < <(memory_of "$p") || continue
    sum_rss=$((sum_rss + rss))
    sum_pss=$((sum_pss + pss))
  done
  total_rss[$tool]=$sum_rss
  total_pss[$tool]=$sum_pss
  stop_tree "$pid"
  rm -rf "$home_dir"
}

measure brimora "$brimora" --tool files.pdf-studio "$pdf"
measure pdfarranger pdfarranger "$pdf"

# Milliseconds from spawn until the first N pages had their thumbnails.
thumbnails_after() {
  awk -v n="$1" -v t0="$thumbnails_start" '$1 == n { printf "%.0f", $2 - t0 / 1000; found = 1 } END { exit !found }' \
    "$probe" 2>/dev/null || echo "not within ${wait_s}s"
}

printf '%-12s %10s %10s\n' "" "VmRSS MiB" "Pss MiB"
for tool in brimora pdfarranger; do
  printf '%-12s %10s %10s\n' "$tool" "$(mib "${total_rss[$tool]}")" "$(mib "${total_pss[$tool]}")"
done
echo "ratio ours / peer: VmRSS $(ratio "${total_rss[brimora]}" "${total_rss[pdfarranger]}")," \
  "Pss $(ratio "${total_pss[brimora]}" "${total_pss[pdfarranger]}")"
echo "brimora: first thumbnail $(thumbnails_after 1) ms, first 12 thumbnails $(thumbnails_after 12) ms after spawn"
echo "pdfarranger: thumbnail time not measured (it reports no drawn thumbnails; only its memory is compared)"
