#!/usr/bin/env bash
# Wrong commands and wrong demo options: each is answered at once, before
# anything is built, by a message on stderr that names what was typed, and
# exit code 2. The host's help, asked through the script, comes at once too.
set -uo pipefail
kestro=$1
failures=0

# expect "ARGS" "first stderr line"
expect() {
  local -a args
  read -ra args <<<"$1"
  local err rc
  err=$("$kestro" "${args[@]}" 2>&1 >/dev/null)
  rc=$?
  if ((rc != 2)) || [[ ${err%%$'\n'*} != "$2" ]]; then
    echo "FAIL: ./kestro $1: exit code $rc, stderr:"
    echo "$err" | sed 's/^/    /'
    echo "  expected exit code 2 and first line: $2"
    failures=$((failures + 1))
  fi
}

expect "frobnicate" "kestro: unknown command 'frobnicate'"
expect "build nosuch" "kestro: build: unknown build 'nosuch' (native, windows or all)"
expect "build native windows" "kestro: build takes one build, got 'native windows'"
expect "test now" "kestro: test takes no arguments, got 'now'"
expect "package --fast" "kestro: package takes no arguments, got '--fast'"
expect "demo --speed 13101" "kestro: demo: --speed: '13101' is not a speed from 0 to 13100"
expect "demo --speed -1" "kestro: demo: --speed: '-1' is not a speed from 0 to 13100"
expect "demo --speed=fast" "kestro: demo: --speed: 'fast' is not a speed from 0 to 13100"
expect "demo --shape circle" "kestro: demo: --shape: unknown shape 'circle' (square, ramp or triangle)"
expect "demo --shape --out /tmp/x" "kestro: demo: --shape needs a value"
expect "demo --seconds" "kestro: demo: --seconds needs a value"
expect "demo --seconds 1e3" "kestro: demo: --seconds: '1e3' is not a number of seconds from 0 to 86400"
expect "demo --seconds 90000" "kestro: demo: --seconds: '90000' is not a number of seconds from 0 to 86400"

# The host's options come from the texts kept beside it, at once: exactly
# those on stdout, nothing on stderr (where a build would speak).
help_dir=$(dirname "$kestro")/host/help
err_file=$(mktemp)
for run in "demo --options:run" "show --help:show"; do
  read -ra args <<<"${run%%:*}"
  out=$("$kestro" "${args[@]}" 2>"$err_file")
  rc=$?
  if ((rc != 0)) || [[ -s $err_file ]] || [[ $out != "$(cat "$help_dir/${run##*:}.txt")" ]]; then
    echo "FAIL: ./kestro ${run%%:*}: exit code $rc, not the host's ${run##*:} help alone"
    failures=$((failures + 1))
  fi
done
rm -f "$err_file"

# The usage follows the unknown command's line, on stderr too.
err=$("$kestro" frobnicate 2>&1 >/dev/null)
if ! grep -q '^usage: ./kestro COMMAND' <<<"$err"; then
  echo "FAIL: ./kestro frobnicate: no usage on stderr"
  failures=$((failures + 1))
fi
exit $((failures > 0))
