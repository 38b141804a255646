# What the figure scripts share (bench/run, bench/compare): a scratch home and folders, an X
# server of their own, and the sampling of a program's processor time and memory. Sourced.

work=$(mktemp -d)
xvfb=""
hog=()
cleanup() {
  for pid in "${hog[@]}"; do kill "$pid" 2>/dev/null || true; done
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$work/game"

# A display of our own, so that nothing else draws while we measure.
display=""
for n in $(seq 70 130); do
  if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.05
done
export DISPLAY=$display

# min/median/max of the numbers on standard input, one a line.
spread() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) { print "-"; exit }
    printf "%s/%s/%s", v[1], v[int((NR + 1) / 2)], v[NR] }'
}

load() { uptime | sed 's/.*load average: /load average /'; }

# The processor time all of a process's threads have used, in nanoseconds (the clock ticks of
# /proc/PID/stat are too coarse for an idle program).
processor_ns() {
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'
}

# How often all of a process's threads were switched in (each wake-up and each preemption).
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches/ { s += $2 }
    END { printf "%.0f\n", s }'
}

# Starts a command in the game folder, waits WARM seconds, then takes its processor time and the
# X server's over SPAN seconds; prints "percent-of-one-core peak-KB x-server-percent wakeups-a-
# second" and ends the command.
sample() {
  local warm=$1 span=$2
  shift 2
  (cd "$work/game" && exec "$@" >/dev/null 2>"$work/stderr.txt") &
  local pid=$!
  sleep "$warm"
  local before xbefore wbefore
  before=$(processor_ns "$pid")
  xbefore=$(processor_ns "$xvfb")
  wbefore=$(switches "$pid")
  local start
  start=$(date +%s.%N)
  sleep "$span"
  local after xafter wafter
  after=$(processor_ns "$pid")
  xafter=$(processor_ns "$xvfb")
  wafter=$(switches "$pid")
  local end
  end=$(date +%s.%N)
  local peak
  peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")
  kill "$pid" 2>/dev/null || true
  sleep 0.5
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v b="$before" -v a="$after" -v s="$start" -v e="$end" -v p="$peak" -v xb="$xbefore" \
    -v xa="$xafter" -v wb="$wbefore" -v wa="$wafter" \
    'BEGIN { t = e - s; printf "%.3f %d %.3f %.0f\n", 100 * (a - b) / 1e9 / t, p,
             100 * (xa - xb) / 1e9 / t, (wa - wb) / t }'
}

# The sound through SDL's disk driver, which stands in for a sound card (this machine may have
# none): the program plays and its device thread runs as with a card. Put before a command.
with_sound=(env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null)

# Figures of RUNS samples: the processor min/median/max (all the program's threads), the X
# server's beside it, the program's wake-ups a second and its peak memory.
figures() {
  local out=$1
  printf '%s%% of one core + X server %s%%, %s wake-ups/s, peak memory %s MiB' \
    "$(awk '{ print $1 }' "$out" | spread)" "$(awk '{ print $3 }' "$out" | spread)" \
    "$(awk '{ print $4 }' "$out" | spread)" "$(awk '{ printf "%.1f\n", $2 / 1024 }' "$out" | spread)"
}
