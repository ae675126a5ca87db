# Download speed against curl, in one run on this machine: a 256 MB file from nginx (over
# http, then over https with a certificate of a CA made here and given to both through
# SSL_CERT_FILE), from proftpd and from OpenSSH's sshd over sftp (run as root: the tests'
# launcher gives sshd a mount namespace of its own; both clients check its host key against
# a known_hosts file of a HOME made here), all started here as our own processes on 127.0.0.1,
# fetched by
# `mvntool get`, by the program's own download path under its real progress window
# (WindowDownload, on Qt's offscreen platform) and by `curl -s -o`, interleaved so that
# the machine's noise falls on all alike; each round starts with a different one of them, so
# that none always follows the same neighbour. Every figure is of the whole process, from
# its start to its end (/usr/bin/time): wall time, and CPU time as user + system of the
# process and its children. Our downloads flush the file to the disk before they rename it
# over the target and curl does not, so curl is timed twice: `curl -s -o` alone, and the
# same followed by `sync FILE` (an fsync of its output) in the same timing. For each server
# it prints, per program, the median and the range over the rounds of the ratios against
# each curl: throughput (curl's wall time / ours) and CPU time (ours / curl's), after the
# figures of every round. The targets are judged against plain `curl -s -o`: for
# `mvntool get` on its whole process, for the program's path on the download alone ("window,
# download only"), since the program's start-up is not part of a download.
# Usage: bench/downloads_vs_curl.sh [build-folder] [pairs]   (Release build, default
# build-release, 7 rounds)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
pairs=${2:-7}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
ninja -C "$build" mvntool WindowDownload >/dev/null

for program in /usr/sbin/nginx /usr/sbin/proftpd /usr/sbin/sshd /usr/bin/curl; do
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
# On the disk before any timing: otherwise its write-back falls into the runs, on whichever
# flushes to the disk (the file system writes other files' data before it commits a flush).
sync "$served/big.bin"

# Starts one server through the tests' launcher and sets `port` (and `tls_port` when the
# launcher prints a second port); further arguments go to the launcher. The launcher stops
# its server when its standard input, a FIFO this script holds open, closes: when the script
# ends, however it ends.
start_server() {
  local kind=$1 fd
  shift
  mkdir -p "$work/$kind"
  mkfifo "$work/$kind.in"
  if [ "$kind" = sshd ]; then
    python3 tests/support/servers/sshd_server.py "$served" "$work/$kind" \
      <"$work/$kind.in" >"$work/$kind.out" 2>&1 &
  else
    python3 tests/support/servers/package_server.py "/usr/sbin/$kind" "$served" "$work/$kind" "$@" \
      <"$work/$kind.in" >"$work/$kind.out" 2>&1 &
  fi
  launchers+=("$!")
  exec {fd}>"$work/$kind.in"
  for _ in $(seq 500); do
    grep -q '^PORT\|^FAILED' "$work/$kind.out" && break
    sleep 0.02
  done
  grep -q '^PORT' "$work/$kind.out" || { echo "$kind did not start" >&2; exit 1; }
  port=$(awk '/^PORT/ {print $2}' "$work/$kind.out")
  tls_port=$(awk '/^PORT/ {print $3}' "$work/$kind.out")
}

# Runs one command and prints "WALL CPU" in seconds: its wall time, and the user + system
# time of the process and its children.
timed() {
  /usr/bin/time -o "$work/time" -f '%e %U %S' "$@" >"$work/run.log" 2>&1 ||
    { echo "failed: $* ($(tail -1 "$work/run.log"))" >&2; exit 1; }
  awk '{printf "%s %.3f\n", $1, $2 + $3}' "$work/time"
}

# Prints "median (min-max)" of the numbers on standard input, one a line.
summary() {
  sort -g | awk '{v[NR] = $1}
    END {m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
         printf "%.2f (%.2f-%.2f)", m, v[1], v[NR]}'
}

# The last is the window path's run as its own clocks see it, from the start of the download
# to its outcome: without the process's start-up (Qt's above all), which a download in the
# running program does not pay.
labels=("curl -s -o" "curl -s -o + sync" "mvntool get" "window path" "window, download only")

# Runs the `index`th of the first four labels above, downloading to "$work/out.bin", checks
# the copy and prints "WALL CPU" of it; the window path adds those of the download only.
fetch() {
  local index=$1 result
  rm -f "$work/out.bin"
  case $index in
    0) result=$(timed curl -s --cacert "$SSL_CERT_FILE" -o "$work/out.bin" "$curl_url") ;;
    1) result=$(timed sh -c 'curl -s --cacert "$3" -o "$1" "$2" && sync "$1"' sh "$work/out.bin" \
      "$curl_url" "$SSL_CERT_FILE") ;;
    2) result=$(timed "$build/tools/mvntool/mvntool" get "$address" "$work/out.bin" "${login[@]}") ;;
    3) result=$(timed env QT_QPA_PLATFORM=offscreen "$build/bench/WindowDownload" \
      "$address" "$work/out.bin" "${window_login[@]}")
      result+=" $(awk '/^wall / {print $2, $4}' "$work/run.log")" ;;
  esac
  cmp -s "$served/big.bin" "$work/out.bin" ||
    { echo "${labels[index]}: the copy differs" >&2; exit 1; }
  echo "$result"
}

# Appends "VALUE " to the list of figures named by $1.
add() { figures[$1]+="$2 "; }
show() { tr ' ' '\n' <<<"${figures[$1]% }" | summary; }

# One server: `pairs` rounds of every way of downloading, then the ratios.
measure() {
  local name=$1 round first index base result
  address=$2
  curl_url=$3
  login=()
  window_login=()
  if [ -n "$4" ]; then
    login=(--user "$4" --password "$5")
    window_login=("$4" "$5")
  fi
  declare -gA figures=()
  local -a wall cpu
  for round in $(seq 0 $((pairs - 1))); do
    for first in 0 1 2 3; do
      index=$(((round + first) % 4))
      result=$(fetch "$index")
      read -r "wall[index]" "cpu[index]" _ <<<"$result"
      if [ "$index" = 3 ]; then
        read -r _ _ "wall[4]" "cpu[4]" <<<"$result"
      fi
    done
    printf '  round %d, wall/CPU seconds:' "$((round + 1))"
    for index in 0 1 2 3 4; do
      printf '  %s %s/%s' "${labels[index]}" "${wall[index]}" "${cpu[index]}"
    done
    printf '\n'
    for index in 0 1 2 3 4; do
      add "rate $index" "$(awk -v w="${wall[index]}" 'BEGIN {print 256 / w}')"
      for base in 0 1; do
        add "speed $index $base" "$(awk -v c="${wall[base]}" -v o="${wall[index]}" 'BEGIN {print c / o}')"
        add "cpu $index $base" "$(awk -v c="${cpu[base]}" -v o="${cpu[index]}" 'BEGIN {print o / c}')"
      done
    done
  done
  printf '%s, %s rounds; median (min-max) over the rounds:\n' "$name" "$pairs"
  for index in 0 1 2 3 4; do
    printf '  %-22s %s MB/s\n' "${labels[index]}:" "$(show "rate $index")"
  done
  for index in 2 3 4; do
    for base in 0 1; do
      printf '  %-21s against %-19s throughput %s  CPU time %s\n' "${labels[index]}" \
        "${labels[base]}:" "$(show "speed $index $base")" "$(show "cpu $index $base")"
    done
  done
}

mkdir "$work/certificates"
python3 tests/support/servers/tls_certificates.py "$work/certificates" >/dev/null
# The program reads it as OpenSSL's tools do; this curl needs it as --cacert too.
export SSL_CERT_FILE="$work/certificates/ca.crt"
start_server nginx --cert "$work/certificates/good.crt" --key "$work/certificates/good.key"
measure nginx "http://127.0.0.1:$port/files/big.bin" "http://127.0.0.1:$port/files/big.bin" "" ""
measure "nginx over https" "https://127.0.0.1:$tls_port/files/big.bin" \
  "https://127.0.0.1:$tls_port/files/big.bin" "" ""
start_server proftpd
measure proftpd "ftp://127.0.0.1:$port/big.bin" "ftp://user:secret@127.0.0.1:$port/big.bin" user secret
start_server sshd
export HOME="$work/home"
mkdir -p "$HOME/.ssh"
echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 "$work/sshd/host_key.pub")" >"$HOME/.ssh/known_hosts"
measure "sshd over sftp" "sftp://watcher@127.0.0.1:$port/~/big.bin" \
  "sftp://watcher:secret@127.0.0.1:$port/~/big.bin" watcher secret
