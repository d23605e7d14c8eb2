#!/usr/bin/env bash
# Installs the build into a scratch prefix and builds a program against the installed tree,
# once through pkg-config and once through the CMake package.
# usage: install_test.sh BUILD_DIR C++_COMPILER
set -euo pipefail
build=$1
compiler=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
PKG_CONFIG_PATH=$(dirname "$(find "$scratch/prefix" -name kestrom.pc)")
export PKG_CONFIG_PATH
libdir=$(pkg-config --variable=libdir kestrom)
read -r -a flags <<<"$(pkg-config --cflags --libs kestrom)"
"$compiler" -std=c++20 -Wall -Wextra -Werror "$here/consumer.cpp" "${flags[@]}" -o "$scratch/pkg_config_consumer"
LD_LIBRARY_PATH=$libdir "$scratch/pkg_config_consumer"

cmake -S "$here" -B "$scratch/cmake" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_PREFIX_PATH="$scratch/prefix" >/dev/null
cmake --build "$scratch/cmake" >/dev/null
LD_LIBRARY_PATH=$libdir "$scratch/cmake/consumer"
