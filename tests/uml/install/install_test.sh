#!/usr/bin/env bash
# Installs the build into a scratch prefix and builds programs against the installed tree as a
# user builds them, with the compilers' default standards and no LD_LIBRARY_PATH: through
# pkg-config, a C++ consumer, C programs that link two of the libraries in either order, and the
# README's Kestrom example as C and as C++; through the CMake package, the C++ consumer and a C
# program of two libraries.
# usage: install_test.sh BUILD_DIR C_COMPILER C++_COMPILER README
set -euo pipefail
build=$1
c_compiler=$2
compiler=$3
readme=$4
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
PKG_CONFIG_PATH=$(dirname "$(find "$scratch/prefix" -name kestrom.pc)")
export PKG_CONFIG_PATH
read -r -a flags <<<"$(pkg-config --cflags --libs kestrom)"
"$compiler" -std=c++20 -Wall -Wextra -Werror "$here/consumer.cpp" "${flags[@]}" -o "$scratch/pkg_config_consumer"
"$scratch/pkg_config_consumer" || fail "the pkg-config consumer"

# A program that uses one library of a pair, or each from its own source file, linked with both.
for pair in "kestrom ferrand" "kestrom tylbur" "ferrand tylbur"; do
  read -r first second <<<"$pair"
  for order in "$first $second" "$second $first"; do
    read -r -a flags <<<"$(pkg-config --cflags --libs $order)"
    for uses in "$first" "$second" "$first $second"; do
      sources=("$here/main.c")
      defines=()
      for library in $uses; do
        sources+=("$here/${library}_part.c")
        defines+=("-DUSE_${library^^}")
      done
      "$c_compiler" -Wall -Wextra -Werror "${defines[@]}" "${sources[@]}" "${flags[@]}" -o "$scratch/two_libraries"
      "$scratch/two_libraries" || fail "a program that uses $uses, linked with $order"
    done
  done
done

# The README's Kestrom example: its includes, then its statements as a program.
example=$(awk '/^## Kestrom/ { section = 1 } section && /^```c$/ { inside = 1; next } inside && /^```$/ { exit }
               inside { print }' "$readme")
[ -n "$example" ] || fail "the README has no Kestrom example"
{
  grep '^#include' <<<"$example"
  echo 'int main(void) {'
  grep -v '^#include' <<<"$example"
  echo 'return 0; }'
} > "$scratch/example.c"
read -r -a flags <<<"$(pkg-config --cflags --libs kestrom)"
mkdir "$scratch/run"
for language in c c++; do
  driver=$c_compiler
  [ "$language" = c ] || driver=$compiler
  "$driver" -x "$language" -Wall -Wextra -Werror "$scratch/example.c" -x none "${flags[@]}" -o "$scratch/example" \
    || fail "the README's Kestrom example does not compile as $language"
  (cd "$scratch/run" && "$scratch/example") || fail "the README's Kestrom example as $language"
done

cmake -S "$here" -B "$scratch/cmake" -DCMAKE_C_COMPILER="$c_compiler" -DCMAKE_CXX_COMPILER="$compiler" \
  -DCMAKE_PREFIX_PATH="$scratch/prefix" >/dev/null
cmake --build "$scratch/cmake" >/dev/null
"$scratch/cmake/consumer" || fail "the CMake consumer"
"$scratch/cmake/two_libraries" || fail "the CMake program of two libraries"
