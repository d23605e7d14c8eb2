#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed xmi-rose as a new user would:
# a fresh HOME, no XMI_COM_REGISTRY, only /usr/bin:/bin on the path, the build tree out of sight.
# Usage: install_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -euo pipefail
cmake=$1
build=$(realpath "$2")
source=$(realpath "$3")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
"$cmake" --install "$build" --prefix "$prefix" > /dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
# No installed file names the source or the build tree (the build tree is inside the source).
named=$(grep -rlF -e "$source" -e "$build" "$prefix" || true)
[ -z "$named" ] || fail "these installed files name the source or build tree: $named"
[ -f "$prefix/share/xmi-toolkit/round_trip_losses.txt" ] || fail "the losses file is not installed"
ls "$prefix"/lib*/libRoseStandin.so* > /dev/null 2>&1 || ls "$prefix"/lib/*/libRoseStandin.so* > /dev/null \
  || fail "the stand-in's library is not installed"

mkdir -p "$scratch/home" "$scratch/work"
cd "$scratch/work"
user() { env -i HOME="$scratch/home" PATH=/usr/bin:/bin "$@"; }
for command in "sample bank.mdl" "export bank.mdl" "import bank.xml copy.mdl" "demo $scratch/demo" "--version"; do
  # shellcheck disable=SC2086
  user "$prefix/bin/xmi-rose" $command > "$scratch/out" 2>&1 || { cat "$scratch/out"; fail "xmi-rose $command"; }
done
registry="$scratch/home/.local/share/xmi-toolkit/registry.reg"
[ -f "$registry" ] || fail "the installed tool did not register its servers in the user's registry"
grep -q "$prefix/" "$registry" || fail "the user's registry does not name the installed servers"
! grep -qF "$build" "$registry" || fail "the user's registry names the build tree"
user "$prefix/bin/xmi-regsvr" --help > /dev/null || fail "xmi-regsvr --help"
# The demo's own folder is in the user's cache, never under the current folder.
user "$prefix/bin/xmi-rose" demo > "$scratch/out" 2>&1 || { cat "$scratch/out"; fail "xmi-rose demo"; }
[ -f "$scratch/home/.cache/xmi-toolkit/demo/import/Sample.mdl" ] || fail "demo did not write to the user's cache"
[ ! -e build ] || fail "demo wrote ./build"
# Help and a misspelt command, as a user meets them: status and a part of what is said.
while IFS='|' read -r status said command; do
  # shellcheck disable=SC2086
  user "$prefix/bin/xmi-rose" $command > "$scratch/out" 2>&1 && got=0 || got=$?
  [ "$got" = "$status" ] && grep -qF -- "$said" "$scratch/out" \
    || { cat "$scratch/out"; fail "xmi-rose $command: status $got, expected $status and '$said'"; }
done <<'CASES'
0|usage: xmi-rose export MODEL.mdl|help
0|usage: xmi-rose export MODEL.mdl|help export
0|--quiet|export --help
64|no command "exprot"; did you mean "export"?|exprot bank.mdl
64|no command "exprot"; did you mean "export"?|help exprot
CASES
user "$prefix/bin/xmi-rose" --help > /dev/full 2> "$scratch/out" && fail "xmi-rose --help > /dev/full succeeded"
grep -qF "No space left on device" "$scratch/out" || fail "xmi-rose --help > /dev/full said nothing"
echo "installed to $prefix: sample, export, import, demo and help ran"
