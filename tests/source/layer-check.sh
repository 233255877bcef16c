#!/usr/bin/env bash
# scripts/check-layers on a copy of the tree: it passes as the tree is, and
# fails, naming the file and line, on an include planted up a layer (in each
# of its "…", <…> and "../…" forms), on one planted sideways between two
# features, on a library linked sideways, and on an allow pair that would make
# a cycle.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/cmake"
cp -r "$here/src" "$work/src"
cp "$here/cmake/layers.txt" "$work/cmake/"
check() { "$here/scripts/check-layers" "$work" 2>"$work/out"; }
fails_naming() {
  if check; then echo "passed with $1 planted" >&2; exit 1; fi
  grep -qF "$2" "$work/out" || { echo "did not name $2:" >&2; cat "$work/out" >&2; exit 1; }
}
check || { echo "the copy of the tree did not pass:" >&2; cat "$work/out" >&2; exit 1; }

# Up: the platform layer including the Studio window's shell.
printf '#include "shell/window/StudioWindow.h"\n' >> "$work/src/platform/Logging.cpp"
line=$(wc -l < "$work/src/platform/Logging.cpp")
fails_naming "an upward include" "src/platform/Logging.cpp:$line: includes \"shell/window/StudioWindow.h\" (shell, layer 9) from platform (layer 1): up a layer"
cp "$here/src/platform/Logging.cpp" "$work/src/platform/Logging.cpp"
check || { echo "did not pass again once the include was gone" >&2; exit 1; }

# The same header through the include path and through a relative path.
printf '#include <shell/window/StudioWindow.h>\n' >> "$work/src/platform/Logging.cpp"
fails_naming "an upward <> include" "src/platform/Logging.cpp:$((line)): includes <shell/window/StudioWindow.h> (shell, layer 9) from platform (layer 1): up a layer"
cp "$here/src/platform/Logging.cpp" "$work/src/platform/Logging.cpp"
source=$(cd "$work/src" && ls platform/x11/*.cpp | head -1)
printf '#include "../../shell/window/StudioWindow.h"\n' >> "$work/src/$source"
fails_naming "an upward relative include" "src/$source:$(wc -l < "$work/src/$source"): includes \"../../shell/window/StudioWindow.h\" (shell, layer 9)"
cp "$here/src/$source" "$work/src/$source"

# A library linking a tool's library with no allow line between the two tools.
sed -i '0,/DEPS /s//DEPS brimora_tools_pdf_engine /' "$work/src/tools/network/CMakeLists.txt"
fails_naming "a sideways link" "src/tools/network/CMakeLists.txt:6: links brimora_tools_pdf_engine (tools/pdf, layer 7) from tools/network (layer 7): sideways"
cp "$here/src/tools/network/CMakeLists.txt" "$work/src/tools/network/CMakeLists.txt"
check || { echo "did not pass again once the planted faults were gone" >&2; cat "$work/out" >&2; exit 1; }

# Sideways: two tools with no allow line between them.
header=$(cd "$work/src" && ls tools/pdf/engine/*.h | head -1)
printf '#include "%s"\n' "$header" >> "$work/src/tools/network/NetworkChecks.cpp"
fails_naming "a sideways include" "from tools/network (layer 7): sideways"
cp "$here/src/tools/network/NetworkChecks.cpp" "$work/src/tools/network/NetworkChecks.cpp"

# An allowed pair back the other way is a cycle.
printf 'allow tools/metadata tools/images\n' >> "$work/cmake/layers.txt"
fails_naming "a cycle of allow lines" "make a cycle"
echo "the layer check passes the tree and refuses the planted includes and links"
