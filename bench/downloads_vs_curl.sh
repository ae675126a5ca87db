#!/usr/bin/env bash
# Download speed against curl, in one run on this machine: a 256 MB file from nginx and
# from proftpd, both started here as our own processes on 127.0.0.1, fetched by
# `mvntool get`, by the program's own download path under its real progress window
# (WindowDownload, on Qt's offscreen platform) and by `curl -s -o`, interleaved so that
# the machine's noise falls on all three alike. For each server it prints the medians of
# the per-pair ratios against curl: throughput (curl's wall time / ours) and CPU time
# (ours / curl's, user + system of the whole process from wait4).
# Usage: bench/downloads_vs_curl.sh [build-folder] [pairs]   (Release build, default
# build-release, 7 pairs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
pairs=${2:-7}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
ninja -C "$build" mvntool WindowDownload >/dev/null

for program in /usr/sbin/nginx /usr/sbin/proftpd /usr/bin/curl; do
  [ -x "$program" ] || { echo "$program is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

# The served folder must be a folder of its own directly under /tmp: the servers read it as
# another user. The downloads go to a folder of their own too.
served=$(mktemp -d)
work=$(mktemp -d)
launchers=()
cleanup() {
  for pid in "${launchers[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$served" "$work"
}
trap cleanup EXIT

head -c $((256 << 20)) /dev/urandom >"$served/big.bin"
chmod 0644 "$served/big.bin"

# Starts one server through the tests' launcher and sets `port`. The launcher stops its
# server when its standard input, a FIFO this script holds open, closes: when the script
# ends, however it ends.
start_server() {
  local kind=$1 fd
  mkdir -p "$work/$kind"
  mkfifo "$work/$kind.in"
  python3 tests/support/servers/package_server.py "/usr/sbin/$kind" "$served" "$work/$kind" \
    <"$work/$kind.in" >"$work/$kind.out" 2>&1 &
  launchers+=("$!")
  exec {fd}>"$work/$kind.in"
  for _ in $(seq 500); do
    grep -q '^PORT\|^FAILED' "$work/$kind.out" && break
    sleep 0.02
  done
  grep -q '^PORT' "$work/$kind.out" || { echo "$kind did not start" >&2; exit 1; }
  port=$(awk '/^PORT/ {print $2}' "$work/$kind.out")
}

# Runs one command and prints "WALL CPU" in seconds: its wall time, and the user + system
# time of the process and its children.
timed() {
  /usr/bin/time -o "$work/time" -f '%e %U %S' "$@" >"$work/run.log" 2>&1 ||
    { echo "failed: $* ($(tail -1 "$work/run.log"))" >&2; exit 1; }
  awk '{printf "%s %.3f\n", $1, $2 + $3}' "$work/time"
}

# Prints the median of the numbers on standard input.
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# One server: `pairs` rounds of curl, mvntool and the window path, then the ratios.
measure() {
  local name=$1 address=$2 curl_url=$3 user=$4 password=$5
  local mvn=() win=() ratios_mvn="" ratios_win="" cpu_mvn="" cpu_win=""
  if [ -n "$user" ]; then
    mvn=(--user "$user" --password "$password")
    win=("$user" "$password")
  fi
  for _ in $(seq "$pairs"); do
    rm -f "$work/out.bin"
    read -r cw cc < <(timed curl -s -o "$work/out.bin" "$curl_url")
    rm -f "$work/out.bin"
    read -r mw mc < <(timed "$build/tools/mvntool/mvntool" get "$address" "$work/out.bin" "${mvn[@]}")
    cmp -s "$served/big.bin" "$work/out.bin" || { echo "$name: mvntool's copy differs" >&2; exit 1; }
    rm -f "$work/out.bin"
    read -r ww wc < <(timed env QT_QPA_PLATFORM=offscreen "$build/bench/WindowDownload" \
      "$address" "$work/out.bin" "${win[@]}")
    cmp -s "$served/big.bin" "$work/out.bin" || { echo "$name: the window path's copy differs" >&2; exit 1; }
    ratios_mvn+="$(awk -v c="$cw" -v o="$mw" 'BEGIN {print c / o}')"$'\n'
    ratios_win+="$(awk -v c="$cw" -v o="$ww" 'BEGIN {print c / o}')"$'\n'
    cpu_mvn+="$(awk -v c="$cc" -v o="$mc" 'BEGIN {print o / c}')"$'\n'
    cpu_win+="$(awk -v c="$cc" -v o="$wc" 'BEGIN {print o / c}')"$'\n'
  done
  printf '%s (%s pairs, medians against curl -s -o):\n' "$name" "$pairs"
  printf '  mvntool get:  throughput %s  CPU time %s\n' \
    "$(median <<<"${ratios_mvn%$'\n'}")" "$(median <<<"${cpu_mvn%$'\n'}")"
  printf '  window path:  throughput %s  CPU time %s\n' \
    "$(median <<<"${ratios_win%$'\n'}")" "$(median <<<"${cpu_win%$'\n'}")"
}

start_server nginx
measure nginx "http://127.0.0.1:$port/files/big.bin" "http://127.0.0.1:$port/files/big.bin" "" ""
start_server proftpd
measure proftpd "ftp://127.0.0.1:$port/big.bin" "ftp://user:secret@127.0.0.1:$port/big.bin" user secret
