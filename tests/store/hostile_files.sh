#!/usr/bin/env bash
# Hostile files in and around the data folder, against the real program: a symbolic link or a
# named pipe planted at each name the program reads or writes changes nothing outside the data
# folder and blocks nothing; what the program makes is private (folders 0700, files 0600).
# Usage: hostile_files.sh TILEFALL_BINARY. Each run is bounded by `timeout`; a hang fails.
set -uo pipefail
game=${1:?usage: hostile_files.sh TILEFALL_BINARY}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
unset TILEFALL_DATA_DIR TILEFALL_STORE_KEY
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A window run of a few seconds, ended as a window manager ends it (SDL turns SIGTERM into a
# quit request). Fails when the program does not quit within ten seconds of being asked.
window_run() {  # data folder, seconds (or READY_GLOB=pattern: up to 60 s until it matches), arguments...
    local data=$1 seconds=$2
    shift 2
    "$game" --data-dir "$data" --silent --no-ads "$@" >"$work/out" 2>"$work/err" &
    local pid=$!
    if [ -n "${READY_GLOB:-}" ]; then
        for _ in $(seq 600); do compgen -G "$READY_GLOB" >/dev/null && break; sleep 0.1; done
        sleep 1  # the rest of the first pictures
    else
        sleep "$seconds"
    fi
    kill -TERM $pid 2>/dev/null
    for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    if kill -0 $pid 2>/dev/null; then
        kill -9 $pid
        wait $pid 2>/dev/null
        return 124
    fi
    wait $pid
}

# A headless scenario that switches the sound off (writes audio.cfg), saves the store and the
# records (a finished OneStage game), in a data folder given with --store.
scenario_run() {  # data folder
    printf 'scene 0\nwait 1.5\nclick Sound Toggle\nwait 0.5\nmode OneStage\nscene 1\nwait 2\nstore-set bestScore_1stage 5\napp pause\n' \
        >"$work/sound.txt"
    timeout 60 "$game" --headless --scenario "$work/sound.txt" --store "$1" >/dev/null 2>"$work/scenario-err"
}

# Every file below a folder with its content, kind and mode, to compare before and after.
snapshot() { (cd "$1" && find . -printf '%p %y %m %s\n' | sort && find . -type f -exec md5sum {} + | sort); }

# ---- symbolic links at every name the program writes, pointing outside the data folder
outside="$work/outside"
mkdir -p "$outside/cache-target/art-0123" "$outside/records-target" "$outside/services-target"
echo keep-me >"$outside/cache-target/art-0123/keep.px"
echo keep-me-too >"$outside/cache-target/art-0123/0123456789abcdef.px"
data="$work/links"
mkdir -p "$data"
# The temporaries' old fixed names, and the files whose own name is written.
for name in window.cfg.tmp audio.cfg.tmp prefs.dat store.key store.lock window.cfg audio.cfg; do
    echo "secret of $name" >"$outside/victim-$name"
done
for name in window.cfg.tmp audio.cfg.tmp prefs.dat store.key store.lock; do
    ln -s "$outside/victim-$name" "$data/$name"
done
ln -s "$outside/cache-target" "$data/cache"
ln -s "$outside/records-target" "$data/records"
ln -s "$outside/services-target" "$data/services"
before=$(snapshot "$outside")
window_run "$data" 3 --mode OneStage --seed 3
code=$?
[ "$code" -eq 0 ] || fail "a window run over planted links ended with $code"
cp "$work/err" "$work/window-err"
scenario_run "$data" || fail "a scenario over planted links failed: $(head -c 300 "$work/scenario-err")"
# Links at the settings files themselves: read as nothing, replaced by a file of our own.
for name in window.cfg audio.cfg; do
    rm -f "$data/$name"
    ln -s "$outside/victim-$name" "$data/$name"
done
window_run "$data" 3 --mode OneStage --seed 3 || fail "a window run over linked settings files failed"
scenario_run "$data" || fail "a scenario over linked settings files failed"
after=$(snapshot "$outside")
[ "$before" = "$after" ] || fail "planted links let the program change files outside the data folder:
$(diff <(echo "$before") <(echo "$after") | head -20)"
grep -q "cache.*symbolic link" "$work/window-err" || fail "no message that the cache folder is a link: $(head -c 400 "$work/window-err")"
grep -q "records.*symbolic link" "$work/window-err" || fail "no message that the records folder is a link"
grep -q "services.*symbolic link" "$work/window-err" || fail "no message that the services folder is a link"

# ---- the same run in a fresh folder: what the program makes is private
data="$work/fresh/data"
READY_GLOB="$data/cache/art-*/*.px" window_run "$data" 0 --mode OneStage --seed 3 ||
    fail "a window run in a fresh folder failed"
scenario_run "$data" || fail "a scenario in a fresh folder failed"
open=$(find "$data" \( -type d ! -perm 700 \) -o \( -type f ! -perm 600 \) -printf '%m %p\n')
[ -z "$open" ] || fail "not private: $open"
[ -n "$(find "$data/cache" -name '*.px' 2>/dev/null | head -n 1)" ] || fail "no picture was kept in the fresh folder"
for name in window.cfg audio.cfg prefs.dat; do
    [ -f "$data/$name" ] || fail "the fresh run wrote no $name"
done

# ---- named pipes at every name the program reads; a kept picture among them
picture=$(find "$data/cache" -name '*.px' | head -n 1)
if [ -n "$picture" ]; then
    rm "$picture"
    mkfifo "$picture"
fi
for name in window.cfg audio.cfg; do
    rm -f "$data/$name"
    mkfifo "$data/$name"
done
window_run "$data" 3 --mode OneStage --seed 3
code=$?
[ "$code" -eq 0 ] || fail "a window run over named pipes ended with $code (124: it hung)"
[ -z "$picture" ] || [ -p "$picture" ] || [ -f "$picture" ] || fail "the piped picture vanished"

# ---- named pipes handed to the program as files to read
mkfifo "$work/pipe"
timeout 10 "$game" --headless --scenario "$work/pipe" >/dev/null 2>"$work/err"
code=$?
[ "$code" -eq 2 ] || fail "--scenario PIPE ended with $code, not 2 (124: it blocked)"
grep -q "named pipe" "$work/err" || fail "--scenario PIPE: no reason given: $(head -c 200 "$work/err")"
timeout 10 "$game" --replay "$work/pipe" >/dev/null 2>"$work/err"
code=$?
[ "$code" -ne 0 ] && [ "$code" -ne 124 ] || fail "--replay PIPE ended with $code (124: it blocked)"

if [ "$failures" -ne 0 ]; then
    echo "hostile files: $failures failed"
    exit 1
fi
echo "hostile files: all passed"
