# Shared by the windows bench scripts: build, run under Wine on a virtual
# display, and the median of several runs' tables. Sourced, not run.

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench_dir=$root/build/windows/bench

# The benches need a display of their own, and Wine's display belongs to the
# prefix's server, so they get a prefix of their own too.
export KESTRO_WINEPREFIX=${KESTRO_WINEPREFIX:-$root/build/wineprefix-bench}

build_benches() {
  [ -f "$root/build/windows/CMakeCache.txt" ] || cmake --preset windows -S "$root" >/dev/null
  cmake --build "$root/build/windows" --target "$@" >/dev/null
}

# Runs a bench exe under Wine on a fresh virtual display; Wine's session ends
# while the display still exists.
run_on_display() {
  xvfb-run -a -s "-screen 0 1024x768x24" \
    bash -c '"$0" "$@"; rc=$?; "$0" --wait; exit $rc' "$root/tools/wine-run" "$@"
}

# As run_on_display, for a bench that reads the CPU of the prefix's
# wineserver and of the virtual display's X server from /proc: it is given
# their process ids.
run_on_display_beside_servers() {
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    wine_run=$0
    "$wine_run" --prepare
    WINEPREFIX=$KESTRO_WINEPREFIX wineserver -p3 </dev/null >/dev/null 2>&1 || true
    for pid in $(pgrep -u "$(id -u)" wineserver); do
      if { tr "\0" "\n" <"/proc/$pid/environ" | grep -qx "WINEPREFIX=$KESTRO_WINEPREFIX"; } 2>/dev/null; then
        export KESTRO_WINESERVER_PID=$pid
      fi
    done
    KESTRO_XSERVER_PID=$(pgrep -u "$(id -u)" -f "^Xvfb ${DISPLAY} " | head -1) && export KESTRO_XSERVER_PID
    "$wine_run" "$@"; rc=$?; "$wine_run" --wait; exit $rc' "$root/tools/wine-run" "$@"
}

# Runs a bench exe as run_on_display does, under a wineserver of its own that
# writes every request to the file $1 (wineserver -d1): "thread: request( ... )",
# its reply a line with " = ".
run_beside_traced_server() {
  local trace=$1
  shift
  KESTRO_SERVER_TRACE=$trace xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$0" --prepare
    WINEPREFIX=$KESTRO_WINEPREFIX wineserver -k 2>/dev/null || true
    WINEPREFIX=$KESTRO_WINEPREFIX wineserver -f -d1 2>"$KESTRO_SERVER_TRACE" &
    "$0" "$@"; rc=$?; "$0" --wait; exit $rc' "$root/tools/wine-run" "$@"
}

# Runs `run_on_display "$@"` $runs times, prints each run, then the table with
# every number replaced by its median over the runs (a cell that is a number
# in no more than half of them shows "-"). A table starts at the
# line beginning with $header and ends at a note: a line starting "(" and
# the lines starting with a space after it.
median_of_runs() {
  local runs=$1 header=$2
  shift 2
  local out
  out="$(mktemp -d)"
  trap 'rm -rf "$out"' RETURN
  for ((i = 1; i <= runs; i++)); do
    echo "== run $i of $runs"
    run_on_display "$@" | tr -d '\r' | tee "$out/run$i"
  done
  ((runs > 1)) || return 0
  echo "== median of $runs runs"
  awk -v header="$header" '
    function numeric(s) { return s ~ /^-?[0-9]+(\.[0-9]+)?$/ }
    function decimals(s) { return index(s, ".") ? length(s) - index(s, ".") : 0 }
    # Over the runs that gave the cell a number.
    function median(key, runs,    i, j, n, t, v) {
      for (i = 1; i <= runs; i++) if ((key, i) in cell) v[++n] = cell[key, i]
      for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    FNR == 1 { run++; inside = 0; noting = 0 }
    index($0, header) == 1 { inside = 1; if (run == 1) head = $0; next }
    /^\(/ { if (inside && run == 1) { note = $0; noting = 1 } inside = 0; next }
    noting && /^ / { note = note "\n" $0; next }
    { noting = 0 }
    inside {
      label = $0; sub(/  .*/, "", label)
      if (run == 1) { rows[++nrows] = label; line[label] = $0 }
      rest = substr($0, length(label) + 1); col = 0
      while (match(rest, /[^ ]+/)) {
        tok = substr(rest, RSTART, RLENGTH); col++
        if (numeric(tok)) { cell[label, col, run] = tok + 0; kept[label, col] = tok; got[label, col]++ }
        rest = substr(rest, RSTART + RLENGTH)
      }
    }
    END {
      print head
      for (r = 1; r <= nrows; r++) {
        label = rows[r]; rest = substr(line[label], length(label) + 1); text = label; col = 0
        while (match(rest, /[^ ]+/)) {
          gap = substr(rest, 1, RSTART - 1); tok = substr(rest, RSTART, RLENGTH); col++
          # A cell that is a number in most runs is their median; else "-".
          if (got[label, col] * 2 > run) {
            for (i = 1; i <= run; i++) if ((label, col, i) in cell) cell[label SUBSEP col, i] = cell[label, col, i]
            m = sprintf("%." decimals(kept[label, col]) "f", median(label SUBSEP col, run))
            text = text sprintf("%" (length(gap) + length(tok)) "s", m)
          } else text = text gap (numeric(tok) ? sprintf("%" length(tok) "s", "-") : tok)
          rest = substr(rest, RSTART + RLENGTH)
        }
        print text
      }
      if (note != "") print note
    }' "$out"/run*
}
