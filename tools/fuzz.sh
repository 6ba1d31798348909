#!/usr/bin/env bash
# Builds the fuzz targets (clang, the fuzz preset) and runs each on a copy of
# its seeds for a while:  tools/fuzz.sh [SECONDS per target, default 10]
# Without clang it says so and does nothing. A target that finds a fault
# stops with its report and the crashing input in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
jobs="${FUZZ_BUILD_JOBS:-$(nproc)}"

cxx="$(command -v clang++ || command -v clang++-14 || true)"
cc="$(command -v clang || command -v clang-14 || true)"
if [[ -z "$cxx" || -z "$cc" ]]; then
  echo "fuzz: clang is not installed; the fuzz targets are skipped (Debian 12: clang-14 libclang-rt-14-dev)"
  exit 0
fi

targets=(fuzz_player_data fuzz_document fuzz_image fuzz_settings fuzz_analytics_settings fuzz_sound_and_settings)
cmake --preset fuzz -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build --preset fuzz -j"$jobs" --target "${targets[@]}"

# Each target: its seed folder and dictionary.
declare -A corpus=([fuzz_player_data]=player_data [fuzz_document]=document [fuzz_image]=image
                   [fuzz_settings]=settings [fuzz_analytics_settings]=analytics_settings
                   [fuzz_sound_and_settings]=sound_and_settings)
declare -A dict=([fuzz_player_data]=player_data [fuzz_document]=json [fuzz_image]=png
                 [fuzz_settings]=json [fuzz_analytics_settings]=json [fuzz_sound_and_settings]=json)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
findings="build/fuzz/findings"
mkdir -p "$findings"
for t in "${targets[@]}"; do
  cp -r "fuzz/corpus/${corpus[$t]}" "$work/$t"
  echo "fuzz: $t for ${seconds}s"
  build/fuzz/fuzz/"$t" -max_total_time="$seconds" -dict="fuzz/dict/${dict[$t]}.dict" \
    -artifact_prefix="$findings/$t-" -print_final_stats=1 "$work/$t" 2>"$work/$t.log" || {
    tail -n 60 "$work/$t.log"
    echo "fuzz: $t found a fault; the input is in $findings/" >&2
    exit 1
  }
  grep -E "^stat::number_of_executed_units" "$work/$t.log" | sed "s/^/fuzz: $t /"
done
