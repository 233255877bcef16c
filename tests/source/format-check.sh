#!/usr/bin/env bash
# scripts/check-format in a repository of its own holding one source of the
# tree: a clean checkout passes, though the source has older lines that
# .clang-format would lay out otherwise; a well laid out edit passes; a badly
# laid out edit fails naming its file, whether uncommitted, in a new file, or
# committed on a branch checked against the branch it left.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts" "$work/src"
cp "$here/scripts/check-format" "$work/scripts/"
cp "$here/.clang-format" "$work/"
source=src/BrimoraLauncher.cpp
cp "$here/src/app/BrimoraLauncher.cpp" "$work/$source"
cd "$work"
git() { command git -c user.name=check -c user.email=check@localhost -c init.defaultBranch=main "$@"; }
git init -q
git add -A
git commit -qm fixture
check() { scripts/check-format "$@" 2> "$work/out"; }
passes() {
  local what=$1
  shift
  check "$@" || { echo "refused $what:" >&2; cat "$work/out" >&2; exit 1; }
}
fails_naming() {
  local what=$1 file=$2
  shift 2
  if check "$@"; then echo "passed with $what" >&2; exit 1; fi
  grep -qF "$file" "$work/out" || { echo "did not name $file for $what:" >&2; cat "$work/out" >&2; exit 1; }
}

# The older lines are not this layout, and are not looked at.
if clang-format -style=file "$source" | cmp -s - "$source"; then
  echo "the fixture has no line .clang-format would change; it shows nothing" >&2
  exit 1
fi
passes "a clean checkout"

# A new line laid out as the rest of the code.
printf '\nint launchedTwice(int count) { return count * 2; }\n' >> "$source"
passes "a well laid out edit"

# The same line laid out badly.
printf '\nint   launchedThrice( int count ){return count*3;}\n' >> "$source"
fails_naming "a badly laid out edit" "$source"
git checkout -q -- "$source"

printf 'int   planted( ){return 1;}\n' > src/Planted.cpp
fails_naming "a badly laid out new file" src/Planted.cpp
# The same in a build folder is generated, not written by us.
mkdir other-build
touch other-build/CMakeCache.txt
mv src/Planted.cpp other-build/
passes "a generated source in a build folder"
rm -r other-build

git checkout -q -b work
printf '\nint   launchedThrice( int count ){return count*3;}\n' >> "$source"
git commit -qam "a badly laid out line"
passes "the committed change without a base (the checkout is clean)"
fails_naming "a badly laid out commit on a branch" "$source" main
echo "the format check passes what is laid out well or untouched and refuses the planted lines"
