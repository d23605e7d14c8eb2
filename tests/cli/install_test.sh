#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed xmi-rose as a new user would:
# a fresh HOME, no XMI_COM_REGISTRY, only /usr/bin:/bin on the path, the build tree out of sight.
# Then a second install beside the first, which runs its own servers whatever the user's registry
# names, and homes whose registry cannot be written, cannot be read or is malformed.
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
[ ! -e "$registry" ] || fail "the installed tool wrote the user's registry"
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

# A second install, while the user's registry names the first one's servers: each runs its own.
second=$scratch/second
"$cmake" --install "$build" --prefix "$second" > /dev/null
user "$prefix/bin/xmi-regsvr" "$prefix"/lib*/lib{Lissow,Sarnec,Vendle,Dovrett,Palmund}.so \
  || fail "xmi-regsvr of the first install"
grep -qF "$prefix/" "$registry" || fail "xmi-regsvr did not register the first install's servers"
ours='Lissow|Sarnec|Vendle|Dovrett|Palmund|RoseStandin|platform_com|platform_win|Kestrom|Ferrand|Tylbur'
for install in "$second" "$prefix"; do
  for command in "export bank.mdl loaded.xml --force" "import loaded.xml loaded.mdl --force"; do
    # shellcheck disable=SC2086
    user LD_DEBUG=files "$install/bin/xmi-rose" $command > "$scratch/out" 2>&1 || { cat "$scratch/out"; fail "$install: $command"; }
    loaded=$(grep -oE "/[^ ]*/lib($ours)\.so[.0-9]*" "$scratch/out" | sort -u)
    [ -n "$loaded" ] || fail "LD_DEBUG=files named no library of $install"
    foreign=$(grep -vF "$install/" <<<"$loaded" || true)
    [ -z "$foreign" ] || fail "$install/bin/xmi-rose $command loaded another install's libraries: $foreign"
  done
done
echo "two installs: each ran its own servers"

# Homes whose registry cannot be used: the commands run, and the registry's fault is said once.
mkdir -p "$scratch/homes"
: > "$scratch/homes/a-file"
mkdir -p "$scratch/homes/unreadable/.local/share/xmi-toolkit/registry.reg"
mkdir -p "$scratch/homes/malformed/.local/share/xmi-toolkit"
printf '[HKEY_CLASSES_ROOT\\CLSID]\nnot a line\n' > "$scratch/homes/malformed/.local/share/xmi-toolkit/registry.reg"
cp "$scratch/homes/malformed/.local/share/xmi-toolkit/registry.reg" "$scratch/malformed.reg"
while IFS='|' read -r home said; do
  for command in "export bank.mdl faulty.xml --force" "import faulty.xml faulty.mdl --force"; do
    # shellcheck disable=SC2086
    env -i HOME="$scratch/homes/$home" PATH=/usr/bin:/bin "$prefix/bin/xmi-rose" $command < /dev/null > "$scratch/out" 2>&1 \
      || { cat "$scratch/out"; fail "HOME $home: xmi-rose $command"; }
    lines=$(grep -c 'registry' "$scratch/out" || true)
    if [ -z "$said" ]; then
      [ "$lines" = 0 ] || { cat "$scratch/out"; fail "HOME $home: xmi-rose $command spoke of the registry"; }
    else
      [ "$lines" = 1 ] && grep -q "$said" "$scratch/out" || { cat "$scratch/out"; fail "HOME $home: not said once: $said"; }
    fi
  done
done <<'CASES'
a-file|
unreadable|registry.reg: cannot be read (Is a directory); the file is left as it is; this run uses a registry in memory
malformed|registry.reg:2: malformed (bad value name); the file is left as it is; this run uses a registry in memory
CASES
cmp -s "$scratch/malformed.reg" "$scratch/homes/malformed/.local/share/xmi-toolkit/registry.reg" \
  || fail "the malformed registry was changed"
# xmi-regsvr, which must write the registry, fails and says why.
if env -i HOME="$scratch/homes/a-file" PATH=/usr/bin:/bin "$prefix/bin/xmi-regsvr" "$prefix"/lib*/libVendle.so \
  < /dev/null > "$scratch/out" 2>&1; then fail "xmi-regsvr registered into a registry that cannot be written"; fi
grep -q "cannot be written (cannot make .*: Not a directory)" "$scratch/out" || { cat "$scratch/out"; fail "xmi-regsvr's reason"; }
echo "homes whose registry cannot be used: the commands ran"
