#!/usr/bin/env bash
# Builds the client and plays it: starts it through the launcher in a working folder build/play with its
# base/ data folder. With a display ($DISPLAY or $WAYLAND_DISPLAY) the login window shows the test web site's
# login page: log in with any account name and password, and the client connects and runs until the player
# closes it. Without a display the same runs on an Xvfb of its own, where the login page logs in by itself as
# "oyuncu"; the client then runs for a few seconds and is closed the way a player closes it (SIGTERM becomes a
# close request of the window, and the client quits in order), screenshots of the login page and of the
# main window land in build/play/screenshots/: the main window with the mouse over it (the cursor drawn in,
# and checked to be the client's own pointer), then after a scripted F10 with the statistics overlay; what the
# client played (the login music) is recorded by OpenAL Soft's wave output into build/play/sound.wav.
# Without arguments the test server plays the game server on 127.0.0.1:27001 (scenario data/scenarios/play.txt:
# it takes the version and the login command 'zwla', then refuses the login, so the client shows the refusal in
# its "Dikkat" dialog, screenshot 4-refusal-dialog.png headless, whose OK is then pressed) and the game's web
# site on the port of the client's site address (27080); its report is in build/play/testserver.out. With HOST
# PORT MODE the client goes to that server instead.
# With --offline the client starts without a server in the offline viewer on the sample zone (the launch
# preferences "OfflineMode 1" and "UserName", and "map_id.txt" naming zone 0): with a display fly with the
# arrow keys (Shift faster), K and J turn towards night and back, Escape opens the menu; headless, the
# screenshots 1-offline-day.png (the view it starts with), 2-offline-town.png (flown back over the harbour with
# Shift and the down arrow) and 3-offline-night.png (K held) land in build/play/screenshots.
#   scripts/play.sh [--offline | HOST PORT MODE]
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-$(nproc)}
headless_seconds=${PLAY_SECONDS:-5}
offline=0
if [[ ${1-} == --offline ]]; then
  offline=1
  shift
fi

bash scripts/deps.sh || { echo "play.sh: dependencies could not be installed"; exit 1; }

mkdir -p build
cmake -S "$root" -B build/main -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >build/main.configure.log 2>&1 \
  || { cat build/main.configure.log; echo "play.sh: configure failed"; exit 1; }
cmake --build build/main -j "$jobs" --target zenthara zenthara-launcher zenthara-testserver zenthara-data \
  zenthara-screenshot \
  || { echo "play.sh: build failed"; exit 1; }

# The working folder: base/ holds the sample data set (written anew on every run) and the launch preferences.
play=$root/build/play
mkdir -p "$play/base"
"$root/build/main/tools/data/zenthara-data" build "$play" || { echo "play.sh: the sample data set could not be written"; exit 1; }
[[ -f "$play/base/pref_launch.prefs" ]] || printf 'Fullscreen 0\n' >"$play/base/pref_launch.prefs"
# Smooth texture filtering with mipmaps, as a player picks it in the launcher (the client's defaults filter
# nothing); a value already in the file stays.
for setting in "TextureFilteringMin 2" "TextureFilteringMag 2" "TextureMipmap 2"; do
  grep -qi "^${setting% *} " "$play/base/pref_launch.prefs" || echo "$setting" >>"$play/base/pref_launch.prefs"
done
# The offline viewer: no server and no login page; the zone, fog start and view distance of map_id.txt.
sed -i '/^OfflineMode /d; /^UserName /d' "$play/base/pref_launch.prefs"
if [[ $offline -eq 1 ]]; then
  printf 'OfflineMode 1\nUserName oyuncu\n' >>"$play/base/pref_launch.prefs"
  [[ -f "$play/map_id.txt" ]] || printf '0 500 600\n' >"$play/map_id.txt"
fi

args=("$@")
launcher=$root/build/main/zenthara-launcher
cd "$play"

# Without a display, an Xvfb of our own holds the login window, and the login page logs in by itself.
display_pid=""
site_login=()
if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  rm -f xvfb.display
  Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >xvfb.display 2>xvfb.err &
  display_pid=$!
  for ((i = 0; i < 100; ++i)); do
    [[ -s xvfb.display ]] && break
    sleep 0.1
  done
  [[ -s xvfb.display ]] || { cat xvfb.err; echo "play.sh: Xvfb did not start"; exit 1; }
  export DISPLAY=":$(head -n 1 xvfb.display)" GDK_BACKEND=x11 NO_AT_BRIDGE=1
  export WEBKIT_DISABLE_COMPOSITING_MODE=1 WEBKIT_DISABLE_DMABUF_RENDERER=1 LIBGL_ALWAYS_SOFTWARE=1
  site_login=(--site-autologin oyuncu --site-autologin-delay 2500)
  echo "play.sh: no display; the client runs on Xvfb $DISPLAY, and its login page logs in as 'oyuncu'"
  # No sound device either: the mixer writes the sound into a file (unless ALSOFT_DRIVERS says otherwise).
  if [[ -z "${ALSOFT_DRIVERS:-}" ]]; then
    rm -f sound.wav
    printf '[general]\ndrivers = wave\n[wave]\nfile = %s\n' "$play/sound.wav" >alsoft.conf
    export ALSOFT_CONF=$play/alsoft.conf
  fi
fi
stop_display() { [[ -n "$display_pid" ]] && kill -TERM "$display_pid" 2>/dev/null && wait "$display_pid" 2>/dev/null; }
trap stop_display EXIT

server_pid=""
if [[ $offline -eq 1 ]]; then
  args=()
elif [[ ${#args[@]} -eq 0 ]]; then
  args=(127.0.0.1 27001 2)
  rm -f testserver.port
  "$root/build/main/tools/testserver/zenthara-testserver" --scenario "$root/data/scenarios/play.txt" \
    --port 27001 --port-file testserver.port --site "${site_login[@]}" --verbose >testserver.out 2>&1 &
  server_pid=$!
  for ((i = 0; i < 50; ++i)); do
    [[ -f testserver.port ]] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  [[ -f testserver.port ]] || { cat testserver.out; echo "play.sh: the test server did not start"; exit 1; }
  echo "play.sh: test server listening on 127.0.0.1:27001, the game's web site on 127.0.0.1:27080"
fi

# The log is Windows-1254: its Turkish letters are single bytes, so it is searched byte by byte.
logged() { LC_ALL=C grep -aq "$1" base/zenthara_oyun.html 2>/dev/null; }
# Waits until the client logs the text (or ends): at most $2 tenths of a second.
wait_for_log() {
  for ((i = 0; i < $2; ++i)); do
    kill -0 "$pid" 2>/dev/null || return 1
    logged "$1" && return 0
    sleep 0.1
  done
  return 1
}
shoot() { import -display "$DISPLAY" -window root "screenshots/$1.png" 2>/dev/null && echo "play.sh: screenshot $1.png"; }
# The client's main window, for keys and clicks.
main_window() {
  for w in $(xdotool search --classname zenthara 2>/dev/null); do
    [[ "$(xdotool getwindowname "$w" 2>/dev/null)" == "Zenthara - Ombravel" ]] && { echo "$w"; return; }
  done
}

status=0
rm -f base/zenthara_oyun.html
if [[ -z "$display_pid" ]]; then
  echo "play.sh: starting the client; close its window (or press Ctrl+C here) to end"
  [[ $offline -eq 1 ]] && echo "play.sh: offline viewer: arrow keys fly (Shift faster), K and J night and day"
  "$launcher" "${args[@]}" || status=$?
elif [[ $offline -eq 1 ]]; then
  echo "play.sh: offline viewer on the sample zone, headless; screenshots in $play/screenshots"
  rm -rf screenshots && mkdir -p screenshots
  "$launcher" &
  pid=$!
  # The zone is in once its light maps near the camera are read; a few frames later it stands.
  if wait_for_log "'offline' aktifle" 600 && wait_for_log "#Cached lightmaps" 600; then
    sleep 2
    shoot 1-offline-day
    window=$(main_window)
    if [[ -n "$window" ]]; then
      # Shift and the down arrow fly back over the harbour, so the town stands ahead; then K held for more
      # than the 50 frames the blend needs from day to night.
      xdotool windowfocus "$window" mousemove --window "$window" 512 384 keydown Shift_L keydown Down sleep 2 \
        keyup Down keyup Shift_L
      sleep 0.5
      shoot 2-offline-town
      xdotool keydown k sleep 3 keyup k
      sleep 0.5
      shoot 3-offline-night
    fi
  fi
  kill -0 "$pid" 2>/dev/null && kill -TERM "$pid" 2>/dev/null
  wait "$pid" || status=$?
else
  echo "play.sh: running headless for ${headless_seconds} s after the login; screenshots in $play/screenshots"
  rm -rf screenshots && mkdir -p screenshots
  "$launcher" "${args[@]}" &
  pid=$!
  # The login page while it shows, the login (at most 60 s), then the seconds of play in the main window.
  for ((i = 0; i < 600; ++i)); do
    kill -0 "$pid" 2>/dev/null || break
    grep -q "site: GET /[a-z]*login[a-z]*.aspx 200" testserver.out 2>/dev/null && { sleep 1.5; shoot 1-login-page; break; }
    sleep 0.1
  done
  wait_for_log "Login is valid" 600
  for ((i = 0; i < headless_seconds * 10; ++i)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    # The player's hand: the mouse onto the main window (it takes the keyboard), then F10 held a moment.
    main_window=""
    for w in $(xdotool search --class zenthara 2>/dev/null); do
      [[ "$(xdotool getwindowname "$w" 2>/dev/null)" == "Zenthara - Ombravel" ]] && main_window=$w && break
    done
    if [[ -n "$main_window" ]]; then
      xdotool windowfocus --sync "$main_window" 2>/dev/null
      xdotool mousemove --window "$main_window" 420 300
      sleep 1
    fi
    screenshot=$root/build/main/tools/screenshot/zenthara-screenshot
    "$screenshot" screenshots/2-main-window.png --cursor base/ui/cursor_point.dds \
      | sed 's/^/play.sh: screenshot 2-main-window.png: /'
    if [[ -n "$main_window" ]]; then
      xdotool keydown F10
      sleep 0.3
      xdotool keyup F10
      sleep 1
      "$screenshot" screenshots/3-statistics.png | sed 's/^/play.sh: screenshot 3-statistics.png (F10): /'
    fi
  fi
  if [[ -n "$server_pid" ]] && kill -0 "$pid" 2>/dev/null; then
    # The server has refused the login by now: the dialog shows its reason (F10 again hides the statistics).
    window=$(main_window)
    [[ -n "$window" ]] && xdotool keydown F10 sleep 0.3 keyup F10 sleep 1
    shoot 4-refusal-dialog
    # The dialog's OK, as the player presses it, and the client quits. The panel is 6 pixels a character
    # wide (the 71 of reason 0's text) and centred on the 1024 x 768 window: OK's middle is at (701, 408).
    if [[ -n "$window" ]]; then
      xdotool windowfocus "$window" 2>/dev/null
      xdotool mousemove --window "$window" 100 100 sleep 0.5 mousemove --window "$window" 701 408 sleep 1 \
        mousedown 1 sleep 0.2 mouseup 1
    fi
    for ((i = 0; i < 100; ++i)); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  kill -0 "$pid" 2>/dev/null && kill -TERM "$pid" 2>/dev/null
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
  grep -q "site: ticket issued" testserver.out && echo "play.sh: the login page issued a ticket"
  grep -q "received 'pved'" testserver.out && echo "play.sh: the client connected and sent 'pved'"
  grep -q "received 'zwla'" testserver.out && echo "play.sh: the client sent its login 'zwla', which the server refused ('rfjs')"
  logged "okfunc_quitengine" && echo "play.sh: the refusal dialog's OK closed the client"
fi
logged "'offline' aktifle" && echo "play.sh: the offline viewer showed the sample zone"
music=$(grep -o "'[^']*' ([0-9]* KHz [a-z]*) bg music" base/zenthara_oyun.html 2>/dev/null | head -n 1)
[[ -n "$music" ]] && echo "play.sh: the client played $music"
logged "Hata: ses mod.l. ba.lat.lamad." && echo "play.sh: no sound device: the client ran silent"
[[ -s sound.wav ]] && echo "play.sh: what it played: $play/sound.wav ($(stat -c %s sound.wav) bytes)"
echo "play.sh: log: $play/base/zenthara_oyun.html"
exit "$status"
