#!/usr/bin/env bash
# Builds the client and plays it: starts it through the launcher in a working folder build/play with its
# base/ data folder. With a display ($DISPLAY or $WAYLAND_DISPLAY) the client opens its window and runs until
# the player closes it; without one it runs headless for a few seconds and is then closed the way a player
# closes it (SIGTERM becomes a close request of the window, and the client quits in order).
# Without arguments the test server plays the game server on 127.0.0.1:27001 (scenario data/scenarios/play.txt,
# its report in build/play/testserver.out); with HOST PORT MODE the client goes to that server instead.
#   scripts/play.sh [HOST PORT MODE]
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-$(nproc)}
headless_seconds=${PLAY_SECONDS:-5}

bash scripts/deps.sh || { echo "play.sh: dependencies could not be installed"; exit 1; }

mkdir -p build
cmake -S "$root" -B build/main -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >build/main.configure.log 2>&1 \
  || { cat build/main.configure.log; echo "play.sh: configure failed"; exit 1; }
cmake --build build/main -j "$jobs" --target zenthara zenthara-launcher zenthara-testserver zenthara-data \
  || { echo "play.sh: build failed"; exit 1; }

# The working folder: base/ holds the sample data set (written anew on every run) and the launch preferences.
play=$root/build/play
mkdir -p "$play/base"
"$root/build/main/tools/data/zenthara-data" build "$play" || { echo "play.sh: the sample data set could not be written"; exit 1; }
[[ -f "$play/base/pref_launch.prefs" ]] || printf 'Fullscreen 0\n' >"$play/base/pref_launch.prefs"

args=("$@")
launcher=$root/build/main/zenthara-launcher
cd "$play"

server_pid=""
if [[ ${#args[@]} -eq 0 ]]; then
  args=(127.0.0.1 27001 2)
  rm -f testserver.port
  "$root/build/main/tools/testserver/zenthara-testserver" --scenario "$root/data/scenarios/play.txt" \
    --port 27001 --port-file testserver.port --verbose >testserver.out 2>&1 &
  server_pid=$!
  for ((i = 0; i < 50; ++i)); do
    [[ -f testserver.port ]] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  [[ -f testserver.port ]] || { cat testserver.out; echo "play.sh: the test server did not start"; exit 1; }
  echo "play.sh: test server listening on 127.0.0.1:27001"
fi

status=0
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  echo "play.sh: starting the client; close its window (or press Ctrl+C here) to end"
  "$launcher" "${args[@]}" || status=$?
else
  echo "play.sh: no display; running headless for ${headless_seconds} s"
  SDL_VIDEODRIVER=offscreen "$launcher" "${args[@]}" &
  pid=$!
  for ((i = 0; i < headless_seconds * 10; ++i)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -TERM "$pid" 2>/dev/null
  wait "$pid" || status=$?
fi

echo "play.sh: the client ended with exit code $status"
if [[ -n "$server_pid" ]]; then
  for ((i = 0; i < 50; ++i)); do
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -TERM "$server_pid" 2>/dev/null
  wait "$server_pid"
  echo "play.sh: test server: $(tail -n 1 testserver.out) (report: $play/testserver.out)"
fi
echo "play.sh: log: $play/base/zenthara_oyun.html"
exit "$status"
