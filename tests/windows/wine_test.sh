#!/usr/bin/env bash
# The Windows program under Wine against the native program: the same key scripts give the same
# pictures, texts, sound and SCORES.DAT byte for byte; the command line behaves as on Linux; a
# window opens on an X server of the test's own, its first picture and an F12 picture are the
# headless picture, and the settings land in %APPDATA%\Hoplark; --user-data keeps the records
# there. Run by scripts/windows-test.sh, which builds both programs and makes the Wine prefix.
#
#   tests/windows/wine_test.sh NATIVE_PROGRAM WINDOWS_PROGRAM
#
# WINEPREFIX names the build folder's prefix; every run gets a fresh scratch folder, with HOME
# and the XDG folders inside it, and the prefix's %APPDATA%\Hoplark is emptied before a run that
# uses it, so that nothing reads or writes the player's own files.
set -uo pipefail
native=$(realpath "$1")
exe=$(realpath "$2")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
: "${WINEPREFIX:?the Wine prefix of the build folder}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
scratch=$(mktemp -d "${TMPDIR:-/tmp}/hoplark-wine-XXXXXX")
appdata=$(echo "$WINEPREFIX"/drive_c/users/*/AppData/Roaming)
passed=0
failed=0
x_pid=
cleanup() {
  [[ -n $x_pid ]] && kill "$x_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# The X server of the test's own, started first and named to every Wine run: Wine's desktop
# process, which the first run starts for the whole prefix, keeps the display it was started
# with, and the window's run comes later. A display number the server picks itself, free
# whatever else runs beside.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
x_pid=$!
for _ in $(seq 100); do [[ -s $scratch/display ]] && break; sleep 0.05; done
display=:$(cat "$scratch/display")
export DISPLAY=$display

pass() { passed=$((passed + 1)); echo "ok - $1"; }
fail() { failed=$((failed + 1)); echo "FAILED - $1: $2"; }

# A fresh folder for one run, its HOME and XDG folders inside it.
folder() {
  local f=$scratch/$1
  mkdir -p "$f/home"
  echo "$f"
}
in_scratch() {
  local f=$1
  shift
  (cd "$f" && HOME=$f/home XDG_CONFIG_HOME=$f/home/config XDG_DATA_HOME=$f/home/data "$@")
}

# Every file the two runs left in their folders, byte for byte; the same exit status.
same_files() {
  local name=$1 a=$2 b=$3
  local listed_a listed_b
  listed_a=$(cd "$a" && find . -maxdepth 1 -type f ! -name 'run.*' | sort)
  listed_b=$(cd "$b" && find . -maxdepth 1 -type f ! -name 'run.*' | sort)
  if [[ $listed_a != "$listed_b" ]]; then
    fail "$name" "the files differ: native [$listed_a] windows [$listed_b]"
    return
  fi
  for f in $listed_a; do
    if ! cmp -s "$a/$f" "$b/$f"; then
      fail "$name" "$f is not the native one's"
      return
    fi
  done
  if [[ $(cat "$a/run.status") != $(cat "$b/run.status") ]]; then
    fail "$name" "exit status $(cat "$b/run.status"), natively $(cat "$a/run.status")"
    return
  fi
  pass "$name ($(echo $listed_a | wc -w) files)"
}

# name | the key script | the options after it
headless_cases=(
  "a whole won game with a record|tests/web/scripts/won_game.keys|--wav speaker.wav --speaker-filter on"
  "the records at the start|tests/web/scripts/records.keys|--wav speaker.wav --speaker-filter on"
  "the title and level 1 at fixed moments|tests/web/scripts/title_and_level.keys|--wav speaker.wav"
  "a walk to and fro, the spark passing|tests/web/scripts/walk.keys|--wav speaker.wav --speaker-filter on"
  "Esc with NumLock on|tests/windows/esc_numlock.keys|--text last.txt --wav speaker.wav"
  "the level-1 route with its dumps|docs/level1.keys|--screenshot last.png --text last.txt --wav speaker.wav"
  "a whole game to game over and a record|bench/whole_game.keys|--screenshot last.png --text last.txt"
)
for row in "${headless_cases[@]}"; do
  IFS='|' read -r name script options <<<"$row"
  a=$(folder "native-${name// /_}")
  b=$(folder "windows-${name// /_}")
  # shellcheck disable=SC2086
  in_scratch "$a" "$native" --headless --input "$source_dir/$script" $options >"$a/run.out" 2>"$a/run.err"
  echo $? >"$a/run.status"
  # shellcheck disable=SC2086
  in_scratch "$b" wine "$exe" --headless --input "$source_dir/$script" $options >"$b/run.out" 2>"$b/run.err"
  echo $? >"$b/run.status"
  same_files "headless: $name" "$a" "$b"
done

# The command line: what it prints and the exit status, as the native program's.
f=$(folder command-line)
# Windows' standard output is text: each line ends in CR LF.
version=$(in_scratch "$f" wine "$exe" --version 2>&1 | tr -d '\r')
if [[ $version == "$(in_scratch "$f" "$native" --version)" ]]; then pass "--version"; else
  fail "--version" "said [$version]"; fi
help=$(in_scratch "$f" wine "$exe" --help 2>/dev/null)
status=$?
if [[ $status -eq 0 && $help == Usage:* && $help == *"--user-data"* && $help == *'%APPDATA%\Hoplark'* ]]; then
  pass "--help, with the Windows folders"
else
  fail "--help" "status $status, [${help:0:200}]"
fi
said=$(in_scratch "$f" wine "$exe" --no-such-option 2>&1 >/dev/null)
status=$?
if [[ $status -eq 2 && $said == 'hoplark: unknown option "--no-such-option"'* ]]; then
  pass "a bad option: status 2 and the usage"
else
  fail "a bad option" "status $status, [${said:0:200}]"
fi

# --user-data: the records in %APPDATA%\Hoplark, none in the current folder.
rm -rf "$appdata/Hoplark"
f=$(folder user-data)
in_scratch "$f" wine "$exe" --headless --user-data --input "$source_dir/tests/web/scripts/won_game.keys" \
  >/dev/null 2>&1
status=$?
n=$(folder user-data-native)
in_scratch "$n" "$native" --headless --input "$source_dir/tests/web/scripts/won_game.keys" >/dev/null 2>&1
if [[ $status -eq 0 && -f $appdata/Hoplark/SCORES.DAT && ! -e $f/SCORES.DAT ]] &&
   cmp -s "$appdata/Hoplark/SCORES.DAT" "$n/SCORES.DAT"; then
  pass "--user-data keeps SCORES.DAT in %APPDATA%\\Hoplark"
else
  fail "--user-data" "status $status; $(ls "$appdata/Hoplark" "$f" 2>&1 | tr '\n' ' ')"
fi

# A file name in another script than Latin: reached through the wide calls, and written under
# that name.
f=$(folder names)
cp "$source_dir/docs/level1.keys" "$f/ключи.keys"
in_scratch "$f" wine "$exe" --headless --input 'ключи.keys' --screenshot 'уровень-一.png' >/dev/null 2>&1
status=$?
n=$(folder names-native)
in_scratch "$n" "$native" --headless --input "$source_dir/docs/level1.keys" --screenshot level.png \
  >/dev/null 2>&1
if [[ $status -eq 0 ]] && cmp -s "$f/уровень-一.png" "$n/level.png"; then
  pass "names in any script"
else
  fail "names in any script" "status $status; $(ls "$f" | tr '\n' ' ')"
fi

# The file-safety table in the form it takes on Windows: what is no regular file (a folder, the
# devices every folder holds), one file by two names (another case, a hard link), the records by
# another name, a link followed or refused as on Linux, a key script's dump outside the current
# folder (a drive, a stream of another file), SCORES.DAT held open by another program or made
# read-only. Each row: its name | what stands in the folder first | the arguments | the exit
# status | a part of what it says | a check afterwards (empty: the folder as it was).
# Wine cannot show a link to nothing (it hides a POSIX link whose target is missing) nor a
# junction apart from a link to a folder; those rows are in the native table alone.
holder=$(realpath "${HOLD_FILE:-}" 2>/dev/null || true)
won=$source_dir/tests/web/scripts/won_game.keys
level1=$source_dir/docs/level1.keys
# A blank table, and a copy to hold it to.
blank_table="for i in \$(seq 15); do printf -- '------------\r\n 0 \r\n'; done >SCORES.DAT; cp SCORES.DAT kept"
kept="cmp -s SCORES.DAT kept"
safety_cases=(
  "a screenshot into a folder|mkdir d|--screenshot d|2|--screenshot d: Is a directory|"
  "a screenshot into the NUL device||--screenshot NUL|2|--screenshot NUL: not a regular file|"
  "a text dump into the console||--text CON|2|--text CON: not a regular file|"
  "a text dump into a serial port||--text COM1|2|--text COM1: not a regular file|"
  "a text dump into a device with an extension||--text nul.txt|2|--text nul.txt: not a regular file|"
  "one new file for the sound and the screenshot||--wav x --screenshot x|2|are the same file|"
  "one old file by names that differ in case|echo old >x|--screenshot x --text X|2|are the same file|"
  "one old file by two names, a hard link|echo old >x; ln x y|--screenshot x --text y|2|are the same file|"
  "a text dump over the records by another case|echo old >SCORES.DAT|--text scores.dat|2|would replace the records SCORES.DAT|"
  "a text dump over the records through a link|echo old >SCORES.DAT; ln -s SCORES.DAT link|--text link|2|would replace the records SCORES.DAT|"
  "a text dump through a link to a folder|mkdir sub; ln -s sub link|--text link|2|--text link: Is a directory|"
  "a text dump through a link to a file: written there, still linked|echo old >target; ln -s target link|--input $level1 --text link|0||[[ -L link && \$(head -c 3 target) != old ]]"
  "a key script's dump in the folder above|printf 'idle screenshot ..\\\\x.png\\n' >d.keys|--input d.keys|2|a key script writes only new files in the current folder|"
  "a key script's dump in a folder below|mkdir sub; printf 'idle screenshot sub\\\\x.png\\n' >d.keys|--input d.keys|2|a key script writes only new files in the current folder|"
  "a key script's dump on a drive|printf 'idle screenshot C:x.png\\n' >d.keys|--input d.keys|2|a key script writes only new files in the current folder|"
  "a key script's dump in a stream of another file|echo old >x; printf 'idle screenshot x:hidden\\n' >d.keys|--input d.keys|2|a key script writes only new files in the current folder|"
  "a key script's dump on a device|printf 'idle screenshot NUL\\n' >d.keys|--input d.keys|2|screenshot NUL: |"
  "a sound file name that leaves no room for its temporary name||--wav $(printf 'w%.0s' $(seq 240))|2|a name longer than 233 characters leaves no room|"
  "SCORES.DAT a folder: not read, not written over|mkdir SCORES.DAT; printf 'idle Space\\n' >go.keys|--input go.keys --idle-exit 1|3|(SCORES.DAT: Is a directory); a blank table is shown|"
  "SCORES.DAT read-only: the record said lost, the table as it was|$blank_table; chmod a-w SCORES.DAT|--input $won|4|the new high score could not be saved (SCORES.DAT: Permission denied)|$kept"
  "SCORES.DAT held sharing nothing: waited for, said, kept|$blank_table; hold SCORES.DAT 5 none|--input $won|4|(SCORES.DAT: another program holds the file open)|$kept"
  "SCORES.DAT held sharing reads: waited for, the record said lost, kept|$blank_table; hold SCORES.DAT 5 read|--input $won|4|the new high score could not be saved (SCORES.DAT: another program holds the file open)|$kept"
)
# Another program holding a file for some seconds, once it holds it.
holding=
hold() {
  wine "$holder" "$@" >hold.out 2>&1 &
  holding=$!
  for _ in $(seq 100); do grep -q held hold.out 2>/dev/null && break; sleep 0.05; done
  rm -f hold.out
}
# A folder as a list of names, kinds, link targets and contents.
state_of() {
  (cd "$1" && find . ! -name 'run.*' ! -name . -printf '%p %y %l\n' | sort &&
   find . -type f ! -name 'run.*' -exec md5sum {} + | sort)
}
for row in "${safety_cases[@]}"; do
  IFS='|' read -r name setup options status said check <<<"$row"
  f=$(folder "safety-${name//[^a-zA-Z]/_}")
  if [[ $name == *held* && -z $holder ]]; then
    fail "file safety: $name" "no hold_file.exe (HOLD_FILE)"
    continue
  fi
  # In this shell, so that a holder it starts is waited for below.
  cd "$f" && eval "$setup"
  cd "$source_dir" || exit 1
  before=$(state_of "$f")
  # shellcheck disable=SC2086
  in_scratch "$f" wine "$exe" --headless $options >"$f/run.out" 2>"$f/run.err"
  got=$?
  [[ -n $holding ]] && wait "$holding"  # for the holder to let go before the next row
  holding=
  err=$(cat "$f/run.err")
  if [[ $got -ne $status ]]; then
    fail "file safety: $name" "exit status $got, not $status: $err"
  elif [[ -n $said && $err != *"$said"* ]]; then
    fail "file safety: $name" "it said [$err]"
  elif [[ -z $check && $(state_of "$f") != "$before" ]]; then
    fail "file safety: $name" "the folder changed: $(diff <(echo "$before") <(state_of "$f") | tr '\n' ' ')"
  elif [[ -n $check ]] && ! (cd "$f" && eval "$check"); then
    fail "file safety: $name" "afterwards: $(ls -la "$f" | tr '\n' ' ')"
  else
    pass "file safety: $name"
  fi
done

# A window on an X server of the test's own: the first picture (the script's screenshot) and an
# F12 picture are the headless picture of the title; the settings are written in
# %APPDATA%\Hoplark\hoplark.ini when the game ends.
# The first window on the display whose name matches, waited for up to 10 s; empty for none.
window_named() {
  for _ in $(seq 100); do
    DISPLAY=$display xdotool search --name "$1" 2>/dev/null | head -1 | grep . && return
    sleep 0.1
  done
}
rm -rf "$appdata/Hoplark"
f=$(folder window)
printf 'seed 1\nstart 12:00:00.00\n@1 screenshot first.png\n@6 quit\n' >"$f/window.keys"
in_scratch "$f" env DISPLAY="$display" wine "$exe" --mute --input window.keys >"$f/run.out" 2>"$f/run.err" &
game=$!
window=$(window_named '^Hoplark')
sleep 1
[[ -n $window ]] && DISPLAY=$display xdotool key --window "$window" F12 2>/dev/null
wait "$game"
status=$?
n=$(folder window-native)
in_scratch "$n" "$native" --headless --input "$f/window.keys" >/dev/null 2>&1
shots=("$f"/hoplark-*.png)
if [[ -z $window ]]; then
  fail "a window under Wine" "none opened: $(cat "$f/run.err")"
elif [[ $status -ne 0 ]]; then
  fail "a window under Wine" "status $status: $(cat "$f/run.err")"
elif ! cmp -s "$f/first.png" "$n/first.png"; then
  fail "a window under Wine" "its first picture is not the headless one"
elif [[ ! -f ${shots[0]} ]] || ! cmp -s "${shots[0]}" "$n/first.png"; then
  fail "a window under Wine" "no F12 picture of the headless picture: $(ls "$f" | tr '\n' ' ')"
elif [[ ! -f $appdata/Hoplark/hoplark.ini ]]; then
  fail "a window under Wine" "no %APPDATA%\\Hoplark\\hoplark.ini"
else
  pass "a window under Wine: its first picture and F12's are the headless one, the settings in %APPDATA%"
fi

# Started as Explorer starts it (no console, no standard streams), a run that fails shows what
# it said in a message box (a bad option, so that the window never opens); OK closes it.
f=$(folder message-box)
in_scratch "$f" env DISPLAY="$display" wine start /wait /unix "$exe" --no-such-option >/dev/null 2>&1 &
starter=$!
box=$(window_named '^Hoplark$')
[[ -n $box ]] && DISPLAY=$display xdotool key --window "$box" Return 2>/dev/null
wait "$starter"
if [[ -n $box ]]; then
  pass "a failed run started as from Explorer shows its message in a message box"
else
  fail "the message box" "none showed"
fi

echo "windows: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
