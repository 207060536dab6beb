#!/usr/bin/env bash
# Builds the client and plays it: starts it through the launcher in a working folder build/play with its
# base/ data folder.
#
# Without arguments the test server plays the game server on loopback with the sample world
# (data/scenarios/world.txt) and serves the game's web site on the port of the client's site address (27080).
# With a display ($DISPLAY or $WAYLAND_DISPLAY) it is a game: log in on the login page with any account name
# and password, pick or create a character, and play: click the ground to walk, right-click people to talk,
# trade or bank, Tab and Space to fight a wolf, the number keys for skills, Enter to chat; K, C, Y, U, H and G
# open the windows; the west end of the quay takes the boat to the spice bazaar. Without a display it plays a
# scripted session on an Xvfb of its own, where the login page logs in by itself as "oyuncu": the steps of
# scripts/play_steps.txt, one line printed per step with what the test server saw, a screenshot of each in
# build/play/screenshots; it fails with the name of the first step that does not happen. The test server's
# report is build/play/testserver.out, the steps' report build/play/steps.txt. PLAY_SOAK_SECONDS=N then keeps
# the scripted player going for N seconds while the game clock runs 10 game minutes (PLAY_GAME_MINUTES),
# sampling the client's resident memory into build/play/soak.txt, and fails when it grows by more than 5%, when
# a second round trip to the bazaar adds more than 20 MiB over the first, or when an error line reaches the
# log; the resident memory after each step is in build/play/memory.txt. PLAY_USER_NAME=NAME logs in by that
# account name (the launch preferences' "UserName") with neither the login page nor the web site, so the
# session does not need the site's fixed port and may run beside another one.
#
# With HOST PORT MODE the client goes to that server instead (headless: PLAY_SECONDS of play, then screenshots
# of the main window and of the F10 statistics).
#
# With --offline the client starts without a server in the offline viewer on the sample zone (the launch
# preferences "OfflineMode 1" and "UserName", and "map_id.txt" naming zone 0): with a display fly with the
# arrow keys (Shift faster), K and J turn towards night and back, Escape opens the menu; headless, the
# screenshots 1-offline-day.png (the view it starts with), 2-offline-town.png (flown back over the harbour with
# Shift and the down arrow) and 3-offline-night.png (K held) land in build/play/screenshots.
#
# Headless, what the client played is recorded by OpenAL Soft's wave output into build/play/sound.wav.
# For the tests: PLAY_BUILD (the build folder, default build/main) and PLAY_NO_BUILD=1 (it is built already),
# PLAY_DIR (the working folder, default build/play); PLAY_KEEP_GOING=1 plays on past a failed step.
#   scripts/play.sh [--offline | HOST PORT MODE]
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-$(nproc)}
headless_seconds=${PLAY_SECONDS:-5}
build=${PLAY_BUILD:-$root/build/main}
offline=0
if [[ ${1-} == --offline ]]; then
  offline=1
  shift
fi

if [[ -z "${PLAY_NO_BUILD:-}" ]]; then
  bash scripts/deps.sh || { echo "play.sh: dependencies could not be installed"; exit 1; }
  mkdir -p build
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build.configure.log" 2>&1 \
    || { cat "$build.configure.log"; echo "play.sh: configure failed"; exit 1; }
  cmake --build "$build" -j "$jobs" --target zenthara zenthara-launcher zenthara-testserver zenthara-data \
    zenthara-screenshot \
    || { echo "play.sh: build failed"; exit 1; }
fi

# The working folder: base/ holds the sample data set (written anew on every run) and the launch preferences.
play=${PLAY_DIR:-$root/build/play}
mkdir -p "$play/base"
"$build/tools/data/zenthara-data" build "$play" || { echo "play.sh: the sample data set could not be written"; exit 1; }
[[ -f "$play/base/pref_launch.prefs" ]] || printf 'Fullscreen 0\n' >"$play/base/pref_launch.prefs"
# Smooth texture filtering with mipmaps, as a player picks it in the launcher (the client's defaults filter
# nothing); a value already in the file stays.
for setting in "TextureFilteringMin 2" "TextureFilteringMag 2" "TextureMipmap 2"; do
  grep -qi "^${setting% *} " "$play/base/pref_launch.prefs" || echo "$setting" >>"$play/base/pref_launch.prefs"
done
# The offline viewer: no server and no login page; the zone, fog start and view distance of map_id.txt.
sed -i '/^OfflineMode /d; /^UserName /d' "$play/base/pref_launch.prefs"
user_name=${PLAY_USER_NAME:-}
if [[ $offline -eq 1 ]]; then
  printf 'OfflineMode 1\nUserName oyuncu\n' >>"$play/base/pref_launch.prefs"
  [[ -f "$play/map_id.txt" ]] || printf '0 500 600\n' >"$play/map_id.txt"
elif [[ -n "$user_name" ]]; then
  printf 'UserName %s\n' "$user_name" >>"$play/base/pref_launch.prefs"
fi

args=("$@")
launcher=$build/zenthara-launcher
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
  # A runtime folder of its own, where the client keeps its single-instance lock and the launcher its event:
  # a session beside another one (a test's, a player's) does not meet them.
  mkdir -p "$play/run" && chmod 700 "$play/run"
  export XDG_RUNTIME_DIR=$play/run
  if [[ -n "$user_name" ]]; then
    echo "play.sh: no display; the client runs on Xvfb $DISPLAY and logs in as '$user_name' without the login page"
  else
    site_login=(--site-autologin oyuncu --site-autologin-delay 2500)
    echo "play.sh: no display; the client runs on Xvfb $DISPLAY, and its login page logs in as 'oyuncu'"
  fi
  # No sound device either: the mixer writes the sound into a file (unless ALSOFT_DRIVERS says otherwise).
  if [[ -z "${ALSOFT_DRIVERS:-}" ]]; then
    rm -f sound.wav
    printf '[general]\ndrivers = wave\n[wave]\nfile = %s\n' "$play/sound.wav" >alsoft.conf
    export ALSOFT_CONF=$play/alsoft.conf
  fi
fi
server_pid=""
stop_all() {
  [[ -n "$server_pid" ]] && kill -TERM "$server_pid" 2>/dev/null
  [[ -n "$display_pid" ]] && kill -TERM "$display_pid" 2>/dev/null && wait "$display_pid" 2>/dev/null
}
trap stop_all EXIT

soak_seconds=${PLAY_SOAK_SECONDS:-0}
if [[ $offline -eq 1 ]]; then
  args=()
elif [[ ${#args[@]} -eq 0 ]]; then
  # Any free port: another run of the game (a test, a second player) may hold the default one.
  rm -f testserver.port
  # The site's port is the client's built-in site address, so it cannot move: say at once when it is taken.
  # Without the login page the account name stands where the site's ticket goes, and no site is served.
  site_taken=0
  site=(--site --site-wait 60000 "${site_login[@]}")
  if [[ -n "$user_name" ]]; then
    site=(--set "ticket=\"$user_name\"")
  elif (exec 3<>/dev/tcp/127.0.0.1/27080) 2>/dev/null; then
    site_taken=1
    echo "play.sh: port 27080 (the game's web site) is taken by another program; waiting up to 60 s for it"
  fi
  clock=()
  [[ $soak_seconds -gt 0 ]] && clock=(--set "clockSpeed=(${PLAY_GAME_MINUTES:-10} * 60 / $soak_seconds)")
  "$build/tools/testserver/zenthara-testserver" --scenario "$root/data/scenarios/world.txt" "${clock[@]}" \
    --port 0 --port-file testserver.port "${site[@]}" --verbose >testserver.out 2>&1 &
  server_pid=$!
  for ((i = 0; i < 700; ++i)); do
    [[ -f testserver.port ]] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ ! -f testserver.port ]]; then
    cat testserver.out
    if [[ $site_taken -eq 1 ]]; then
      echo "play.sh: the test server did not start: port 27080 (the game's web site) is still taken"
    else
      echo "play.sh: the test server did not start"
    fi
    exit 1
  fi
  port=$(head -n 1 testserver.port)
  args=(127.0.0.1 "$port" 2)
  if [[ -n "$user_name" ]]; then
    echo "play.sh: test server with the sample world on 127.0.0.1:$port, without the game's web site"
  else
    echo "play.sh: test server with the sample world on 127.0.0.1:$port, the game's web site on 127.0.0.1:27080"
  fi
fi

# The log is Windows-1254: its Turkish letters are single bytes, so it is searched byte by byte.
logged() { LC_ALL=C grep -aqF -- "$(printf '%s' "$1" | iconv -f UTF-8 -t CP1254)" base/zenthara_oyun.html 2>/dev/null; }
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
# The looks the steps compare are uncompressed pictures (PPM): a PNG of the window takes most of a second to
# write, a PPM a tenth. Only the screenshots kept are PNG, written beside the play (keep PICTURE PNG); the
# session waits for them before it ends.
keeping=()
keep() {  # LOOK PICTURE: the look is the picture's from now on
  local look="keeping-${#keeping[@]}.ppm"
  mv "$1" "$look"
  { convert "$look" "$2" 2>/dev/null; rm -f "$look"; } &
  keeping+=($!)
}
kept() {
  [[ ${#keeping[@]} -gt 0 ]] && wait "${keeping[@]}"
  keeping=()
}
# The width and height of a PPM look, "W H", from its header.
picture_size() {
  local magic size
  { read -r magic && read -r size; } <"$1" 2>/dev/null && [[ $magic == P6 ]] && echo "$size"
}
# The client's main window, for keys and clicks.
main_window() {
  for w in $(xdotool search --classname zenthara 2>/dev/null); do
    [[ "$(xdotool getwindowname "$w" 2>/dev/null)" == "Zenthara - Ombravel" ]] && { echo "$w"; return; }
  done
}

# ---- the scripted session's steps (scripts/play_steps.txt)
# A step's input: actions separated by ';' (click X Y, rclick X Y, dclick X Y, move X Y, key NAME,
# drag X1 Y1 X2 Y2, type TEXT, wait MS, snap, clicknew DX DY, clickmenu ROW, shot NAME), X and Y in the main
# window's pixels.
# The largest region that changed since the last snap, "W H X Y": a window that opened where the client
# chose (the NPC dialogue's menu); what walks about in the world changes less.
new_region() {
  import -window "$window" now.ppm 2>/dev/null
  convert snap.ppm now.ppm -compose difference -composite -colorspace Gray -threshold 6% \
    -morphology Close Square:2 -define connected-components:verbose=true -connected-components 8 null: \
    | awk '/gray\(255\)|#FFFFFF|white/ { split($2, g, /[x+]/); if ($4 > best) { best = $4; r = g[1] " " g[2] " " g[3] " " g[4] } }
      END { print r }'
}
# Letter by letter, each key held across a frame of the client's (its input reads the keys frame by frame).
type_text() {
  local text=$1 k c key
  for ((k = 0; k < ${#text}; ++k)); do
    c=${text:k:1}
    case $c in
      ' ') key=space ;; '!') key=exclam ;; '.') key=period ;; ',') key=comma ;; ':') key=colon ;;
      '?') key=question ;; "'") key=apostrophe ;; '-') key=minus ;; *) key=$c ;;
    esac
    xdotool keydown "$key" sleep 0.08 keyup "$key" sleep 0.05
  done
  sleep 0.2
}
# The NPC dialogue's menu: the client puts its corner at f x (screen width / 2 - 144, screen height / 2) for
# a factor f of its own (at least (150, 100)). The corner is where the panel's frame shows on that line: its
# dark outer line with the bronze one inside, along the top edge and down the left (the skin's colours, so
# nothing that moves behind the panel, a puff of smoke, say, can make or hide it). Prints "X Y", 2 pixels left
# of the frame and 3 above it.
menu_corner() {
  import -window "$window" -depth 8 -compress none ppm:- 2>/dev/null \
    | awk 'NR == 2 { width = $1 } NR > 3 { for (k = 1; k <= NF; ++k) v[n++] = $k }
      function near(x, y, r, g, b,   i) {
        i = 3 * (y * width + x)
        return (v[i] - r) ^ 2 <= 144 && (v[i + 1] - g) ^ 2 <= 144 && (v[i + 2] - b) ^ 2 <= 144
      }
      function frame(x, y) {
        return near(x + 20, y, 64, 44, 20) && near(x + 20, y + 1, 171, 135, 86) && near(x + 60, y + 1, 171, 135, 86) &&
          near(x, y + 20, 64, 44, 20) && near(x + 1, y + 20, 171, 135, 86) && near(x + 1, y + 40, 171, 135, 86)
      }
      END {
        for (f = 0.40; f <= 1.60; f += 0.001) {
          x = int(368 * f + 0.5); y = int(384 * f + 0.5)
          if (x < 150) x = 150
          if (y < 100) y = 100
          for (dy = -3; dy <= 3; ++dy) for (dx = -3; dx <= 3; ++dx)
            if (frame(x + dx, y + dy)) { print x + dx - 2, y + dy - 3; exit }
        }
      }'
}
act() {
  local action words
  IFS=';' read -ra actions <<<"$1"
  for action in "${actions[@]}"; do
    read -ra words <<<"$action"
    [[ ${#words[@]} -eq 0 ]] && continue
    case ${words[0]} in
      click | rclick | dclick)
        local button=1 repeat=1
        [[ ${words[0]} == rclick ]] && button=3
        [[ ${words[0]} == dclick ]] && repeat=2
        xdotool mousemove --window "$window" "${words[1]}" "${words[2]}" sleep 0.3
        for ((k = 0; k < repeat; ++k)); do xdotool mousedown "$button" sleep 0.15 mouseup "$button" sleep 0.15; done
        ;;
      move) xdotool mousemove --window "$window" "${words[1]}" "${words[2]}" sleep 0.2 ;;
      # As a hand does it, each part held for a few of the client's frames: rest on the cell (it takes the
      # mouse only after a hover), press, nudge inside the cell (the drag starts there), carry, rest, let go.
      drag)
        xdotool mousemove --window "$window" "${words[1]}" "${words[2]}" sleep 0.6 mousedown 1 sleep 0.4
        xdotool mousemove --window "$window" $((words[1] + 4)) $((words[2] + 4)) sleep 0.4
        for f in 1 2 3 4 5 6 7 8; do
          xdotool mousemove --window "$window" $((words[1] + (words[3] - words[1]) * f / 8)) \
            $((words[2] + (words[4] - words[2]) * f / 8)) sleep 0.1
        done
        xdotool sleep 0.4 mouseup 1 sleep 0.3
        ;;
      # Held long enough for the client's frame to see it down and then up.
      key) xdotool keydown "${words[1]}" sleep 0.2 keyup "${words[1]}" sleep 0.2 ;;
      type) type_text "${action#*type }" ;;
      wait) sleep "$(awk "BEGIN { print ${words[1]} / 1000 }")" ;;
      snap) import -window "$window" snap.ppm 2>/dev/null ;;
      shot) import -window "$window" shot.ppm 2>/dev/null && keep shot.ppm "screenshots/${words[1]}.png" ;;
      clickmenu)
        # The dialogue comes when the server answers the talk: look again for a few seconds.
        local mx="" my="" tries
        for tries in 1 2 3 4 5 6 7 8; do
          read -r mx my <<<"$(menu_corner)"
          [[ -n "$my" ]] && break
          sleep 0.5
        done
        [[ -n "$my" ]] || { echo "play.sh: no menu on the screen to click"; return 1; }
        xdotool mousemove --window "$window" $((mx + 60)) $((my + 21 + 16 * words[1])) sleep 0.3 mousedown 1 sleep 0.15 mouseup 1
        ;;
      clicknew)
        local w h x y
        read -r w h x y <<<"$(new_region)"
        [[ -n "$y" ]] || { echo "play.sh: nothing new on the screen to click"; return 1; }
        xdotool mousemove --window "$window" $((x + words[1])) $((y + words[2])) sleep 0.3 mousedown 1 sleep 0.15 mouseup 1
        ;;
      *) echo "play.sh: unknown action '$action'"; return 1 ;;
    esac
  done
}
# What a step waits for: the client's command at the server ('xxxx' REGEX over its bytes, in the report's
# hex), a line of the client's log (log TEXT), or a command the server sent (sent 'xxxx'); the report line
# that showed it goes to $seen. Only lines after line $from of the server's report count, and $from moves on
# to the line found, so the steps' commands come in their order.
happened() {
  local expect=$1 found=""
  case $expect in
    log\ *)
      logged "${expect#log }" && seen="the client logged: ${expect#log }"
      ;;
    sent\ *)
      found=$(tail -n +"$((from + 1))" testserver.out | grep -n -m 1 -F "  sending ${expect#sent }")
      ;;
    *)
      local code=${expect%% *} pattern=${expect#* }
      [[ $pattern == "$expect" ]] && pattern='.*'
      found=$(tail -n +"$((from + 1))" testserver.out | grep -n -m 1 -E "^  received $code, [0-9]+ bytes: ($pattern)\$")
      ;;
  esac
  if [[ -n $found ]]; then
    from=$((from + ${found%%:*}))
    seen=${found#*:}
  fi
  [[ -n ${seen:-} ]]
}
# How many pixels of two pictures differ beyond a faint shimmer, in the region X Y W H or the whole (the
# region cut as the pictures are read).
pixels_apart() {  # PICTURE PICTURE [X Y W H]
  local a=$1 b=$2 differ
  if [[ $# -ge 6 ]]; then
    a+="[${5}x${6}+${3}+${4}]"
    b+="[${5}x${6}+${3}+${4}]"
  fi
  differ=$(compare -metric AE -fuzz 8% "$a" "$b" null: 2>&1)
  echo "${differ%%.*}"
}
# Waits until a window (an X window id, or root) or its region X Y W H stands still and is drawn: two looks a
# moment apart differ in at most 1% of their pixels, are not one flat colour, and (with $still_before naming a
# picture) differ from that one in more. Says what did not when it does not within TENTHS tenths of a second.
still_before=""
wait_still() {  # WINDOW WHAT TENTHS [X Y W H]
  local target=$1 what=$2 tenths=$3 t differ area spread w h
  shift 3
  import -window "$target" still-a.ppm 2>/dev/null
  for ((t = 0; t < tenths; t += 3)); do
    sleep 0.3
    import -window "$target" still-b.ppm 2>/dev/null
    if [[ $# -ge 4 ]]; then
      area=$(($3 * $4))
    else
      read -r w h <<<"$(picture_size still-b.ppm)"
      area=$((${w:-0} * ${h:-0}))
    fi
    differ=$(pixels_apart still-a.ppm still-b.ppm "$@")
    spread=$(convert still-b.ppm -colorspace Gray -format '%[fx:int(1000*standard_deviation)]' info: 2>/dev/null)
    if [[ -n "$differ" && -n "$area" && $differ -le $((area / 100)) && ${spread:-0} -gt 20 ]] &&
      [[ -z "$still_before" || $(pixels_apart still-b.ppm "$still_before" "$@") -gt $((area / 100)) ]]; then
      rm -f still-a.ppm still-b.ppm
      return 0
    fi
    mv still-b.ppm still-a.ppm
  done
  rm -f still-a.ppm still-b.ppm
  echo "play.sh: $what did not stand still within $((tenths / 10)) s"
  return 1
}
# Whether each region a step's checks name as changed looks alike in two pictures (at most 1% of its pixels
# apart): what the step brought there stands still. A region that is the whole window holds the living world
# (smoke, people walking), which never stands still; there the look holding twice is the wait.
regions_still() {  # PICTURE PREVIOUS CHECKS
  local check words size
  size=$(picture_size "$1")
  IFS=';' read -ra checks <<<"$3"
  for check in "${checks[@]}"; do
    read -ra words <<<"$check"
    [[ ${words[0]-} == changed ]] || continue
    [[ "${words[1]} ${words[2]} ${words[3]} ${words[4]}" == "0 0 $size" ]] && continue
    [[ $(pixels_apart "$1" "$2" "${words[@]:1:4}") -le $((words[3] * words[4] / 100)) ]] || return 1
  done
  return 0
}
# The mean colour of a window's region in a picture, "R G B" (0-255).
region_colour() {  # PICTURE X Y W H
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -scale 1x1\! -format '%[fx:int(255*r+.5)] %[fx:int(255*g+.5)] %[fx:int(255*b+.5)]' info:
}
# A step's look on the screen, each check separated by ';': filled (the window is not one flat colour),
# changed X Y W H (the region differs from the picture before the step's input), colour X Y W H RRGGBB TOL
# (its mean colour within TOL a channel). Prints what failed.
looks_right() {  # PICTURE BEFORE CHECKS
  local picture=$1 before=$2 check words ok=0
  IFS=';' read -ra checks <<<"filled;$3"
  for check in "${checks[@]}"; do
    read -ra words <<<"$check"
    [[ ${#words[@]} -eq 0 ]] && continue
    case ${words[0]} in
      filled)
        local spread
        spread=$(convert "$picture" -colorspace Gray -format '%[fx:int(1000*standard_deviation)]' info:)
        [[ $spread -gt 20 ]] || { echo "the window is one flat colour"; ok=1; }
        ;;
      changed)
        local region="${words[3]}x${words[4]}+${words[1]}+${words[2]}" differ
        differ=$(pixels_apart "$picture" "$before" "${words[@]:1:4}")
        [[ $differ -gt $((words[3] * words[4] / 100)) ]] \
          || { echo "nothing changed in $region ($differ pixels)"; ok=1; }
        ;;
      colour)
        local want=${words[5]} tolerance=${words[6]} got r g b
        got=$(region_colour "$picture" "${words[1]}" "${words[2]}" "${words[3]}" "${words[4]}")
        read -r r g b <<<"$got"
        for pair in "$r ${want:0:2}" "$g ${want:2:2}" "$b ${want:4:2}"; do
          read -r have hex <<<"$pair"
          local diff=$((have - 16#$hex))
          [[ ${diff#-} -le $tolerance ]] || { echo "colour of ${words[3]}x${words[4]}+${words[1]}+${words[2]} is $got, not #$want"; ok=1; break; }
        done
        ;;
      *) echo "unknown check '$check'"; ok=1 ;;
    esac
  done
  return $ok
}
# A figure of the client's /proc status in kB (VmRSS, VmHWM).
client_memory() { awk -v key="$1:" '$1 == key { print $2 }' "/proc/$(pgrep -P "$pid" | head -n 1)/status" 2>/dev/null; }
# Plays every step that is on (and those of the soak when soaking); the first that does not happen ends the
# session with its name.
play_steps() {
  local number=0 state name actions expect shot checks failed=0
  from=0
  : >steps.txt
  : >memory.txt
  while IFS='|' read -r state name actions expect shot checks; do
    [[ -z "$state" || $state == \#* ]] && continue
    [[ $state == soak && $soak_seconds -gt 0 ]] && state=on
    if [[ $state != on ]]; then
      echo "play.sh: step '$name' waits for $state"
      echo "$name|waits|$state" >>steps.txt
      continue
    fi
    number=$((number + 1))
    window=$(main_window)
    [[ -n "$window" ]] || { echo "play.sh: step '$name' FAILED: the main window is gone"; return 1; }
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null
    import -window "$window" before.ppm 2>/dev/null
    act "$actions" || { kept; return 1; }
    seen=""
    for ((i = 0; i < 200; ++i)); do
      happened "$expect" && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if [[ -z "$seen" ]]; then
      import -window "$window" "screenshots/$shot-FAILED.png" 2>/dev/null
      echo "play.sh: step '$name' FAILED: $expect did not happen within 20 s"
      echo "$name|FAILED|$expect" >>steps.txt
      failed=1
      [[ -n "${PLAY_KEEP_GOING:-}" ]] && continue
      kept
      return 1
    fi
    # What the command brings, drawn: the step's look holds on two looks a second apart, and what it brought
    # into the regions it names stands still between them. (The second is what the next step's input has
    # always had to meet a settled window, when each look was a PNG that took most of it to write.)
    local picture="screenshots/$shot.png" wrong="" held=0 until=$((SECONDS + 10))
    while ((SECONDS < until)); do
      import -window "$window" look.ppm 2>/dev/null
      if wrong=$(looks_right look.ppm before.ppm "$checks"); then
        if [[ $held -eq 1 ]] && regions_still look.ppm last-look.ppm "$checks"; then
          wrong=""
          break
        fi
        wrong="what it brought did not stand still within 10 s"
        cp look.ppm last-look.ppm
        held=1
      else
        held=0
      fi
      sleep 1
    done
    keep look.ppm "$picture"
    if [[ -n "$wrong" ]]; then
      echo "play.sh: step '$name' FAILED on the screen ($picture): $wrong"
      echo "$name|FAILED|$wrong" >>steps.txt
      failed=1
      [[ -n "${PLAY_KEEP_GOING:-}" ]] && continue
      kept
      return 1
    fi
    echo "play.sh: step $number $name: $(echo "$seen" | sed 's/^ *//') [$picture]"
    echo "$name|ok|$(echo "$seen" | sed 's/^ *//')|$picture" >>steps.txt
    echo "$name|$(client_memory VmRSS)" >>memory.txt
  done <"$root/scripts/play_steps.txt"
  kept
  rm -f before.ppm snap.ppm now.ppm look.ppm last-look.ppm shot.ppm
  [[ $failed -eq 0 ]] || return 1
  echo "play.sh: all $number steps played"
}
# The soak: the scripted player walks, talks and opens windows for $soak_seconds s while the resident memory
# is sampled; after a first minute's settling, it must not grow by more than 5%, and no error line may reach
# the log.
soak() {
  local client start now rss first="" last=0 highest=0 round=0
  client=$(pgrep -P "$pid" | head -n 1)
  [[ -n "$client" ]] || { echo "play.sh: soak FAILED: no client process"; return 1; }
  : >soak.txt
  start=$(date +%s)
  while now=$(date +%s); [[ $((now - start)) -lt $soak_seconds ]]; do
    kill -0 "$client" 2>/dev/null || { echo "play.sh: soak FAILED: the client ended"; return 1; }
    window=$(main_window)
    [[ -n "$window" ]] && act "$(sed -n "$((round % 4 + 1))p" <<<"$soak_actions")" 2>/dev/null
    round=$((round + 1))
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$client/status")
    echo "$((now - start)) $rss" >>soak.txt
    if [[ $((now - start)) -ge $((soak_seconds / 4)) ]]; then
      [[ -z "$first" ]] && first=$rss
      last=$rss
      [[ $rss -gt $highest ]] && highest=$rss
    fi
    sleep 2
  done
  [[ -n "$first" ]] || { echo "play.sh: soak FAILED: no samples"; return 1; }
  echo "play.sh: soak: resident memory ${first} kB after settling, ${last} kB at the end (highest ${highest} kB)"
  local entry trip trip2 peak
  entry=$(awk -F'|' '$1 == "world loaded" { print $2 }' memory.txt)
  trip=$(awk -F'|' '$1 == "zone back" { print $2 }' memory.txt)
  trip2=$(awk -F'|' '$1 == "zone back again" { print $2 }' memory.txt)
  peak=$(client_memory VmHWM)
  echo "play.sh: soak: resident memory ${entry} kB at the world entry, ${trip} kB back from the bazaar," \
    "${trip2} kB back from a second round trip ($(printf '%+d' $((trip2 - trip))) kB); the session's peak ${peak} kB"
  # The figure moves by a few MiB with what the first seconds back in town load; a zone kept is tens of MiB.
  if [[ -z "$trip" || -z "$trip2" ]] || [[ $((trip2 - trip)) -gt 20480 ]]; then
    echo "play.sh: soak FAILED: the second round trip to the bazaar added more than 20 MiB over the first"
    return 1
  fi
  if [[ $((last * 100)) -gt $((first * 105)) ]]; then
    echo "play.sh: soak FAILED: resident memory grew by more than 5%"
    return 1
  fi
  if LC_ALL=C grep -aq '<font color=FF0000>' base/zenthara_oyun.html; then
    echo "play.sh: soak FAILED: error lines in the log:"
    LC_ALL=C grep -a '<font color=FF0000>' base/zenthara_oyun.html | head -n 5 | iconv -f CP1254 -t UTF-8
    return 1
  fi
  echo "play.sh: soak passed: no error line in the log"
}
# The soak's rounds of input: a walk ahead and back, a chat line, the windows open and shut.
soak_actions='click 512 250; wait 1500; click 512 560
key Return; type Merhaba!; key Return
key c; wait 500; key k; wait 500; key c; key k
click 420 420; wait 1000; click 600 420'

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
    window=$(main_window)
    if [[ -n "$window" ]] && ! wait_still "$window" "the offline zone" 200; then status=1; fi
    shoot 1-offline-day
    if [[ -n "$window" ]]; then
      # Shift and the down arrow fly back over the harbour, so the town stands ahead; then K held for more
      # than the 50 frames the blend needs from day to night.
      xdotool windowfocus "$window" mousemove --window "$window" 512 384 keydown Shift_L keydown Down sleep 2 \
        keyup Down keyup Shift_L
      wait_still "$window" "the view over the harbour" 200 || status=1
      shoot 2-offline-town
      xdotool keydown k sleep 3 keyup k
      wait_still "$window" "the night" 200 || status=1
      shoot 3-offline-night
    fi
  fi
  kill -0 "$pid" 2>/dev/null && kill -TERM "$pid" 2>/dev/null
  wait "$pid" || status=$?
elif [[ -n "$server_pid" ]]; then
  echo "play.sh: the scripted session in the sample world, headless; screenshots in $play/screenshots"
  rm -rf screenshots && mkdir -p screenshots
  "$launcher" "${args[@]}" &
  pid=$!
  # The login page while it shows (none when logging in by name), then the steps in the main window.
  for ((i = 0; i < (${#user_name} > 0 ? 0 : 600); ++i)); do
    kill -0 "$pid" 2>/dev/null || break
    if grep -q "site: GET /[a-z]*login[a-z]*.aspx 200" testserver.out 2>/dev/null; then
      # Its picture once the page is drawn and still. The blank window it opens in is still too, and the page
      # may already be drawn when its request is seen, so no picture before tells the two apart: the page is
      # given a second to draw, inside the 2.5 s before the log-in by itself.
      still_before=""
      sleep 1
      wait_still root "the login page" 10 && shoot 00-login-page
      break
    fi
    sleep 0.1
  done
  if ! wait_for_log "VORAN başarı ile başlatıldı" 900; then
    echo "play.sh: the client did not start"
    status=1
  elif ! play_steps; then
    status=1
  elif [[ $soak_seconds -gt 0 ]] && ! soak; then
    status=1
  fi
  kill -0 "$pid" 2>/dev/null && kill -TERM "$pid" 2>/dev/null
  wait "$pid"
  client_status=$?
  [[ $status -eq 0 ]] && status=$client_status
else
  echo "play.sh: running headless for ${headless_seconds} s after the login; screenshots in $play/screenshots"
  rm -rf screenshots && mkdir -p screenshots
  "$launcher" "${args[@]}" &
  pid=$!
  wait_for_log "Login is valid" 600
  for ((i = 0; i < headless_seconds * 10; ++i)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  window=$(main_window)
  if [[ -n "$window" ]]; then
    # The player's hand: the mouse onto the main window (it takes the keyboard), then F10 held a moment.
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool mousemove --window "$window" 420 300
    sleep 1
    screenshot=$build/tools/screenshot/zenthara-screenshot
    "$screenshot" screenshots/2-main-window.png --cursor base/ui/cursor_point.dds \
      | sed 's/^/play.sh: screenshot 2-main-window.png: /'
    xdotool keydown F10 sleep 0.3 keyup F10
    sleep 1
    "$screenshot" screenshots/3-statistics.png | sed 's/^/play.sh: screenshot 3-statistics.png (F10): /'
  fi
  kill -0 "$pid" 2>/dev/null && kill -TERM "$pid" 2>/dev/null
  wait "$pid" || status=$?
fi

echo "play.sh: the client ended with exit code $status"
if [[ -n "$server_pid" ]]; then
  kill -TERM "$server_pid" 2>/dev/null
  wait "$server_pid" 2>/dev/null
  server_pid=""
  echo "play.sh: test server report: $play/testserver.out"
  grep -q "site: ticket issued" testserver.out && echo "play.sh: the login page issued a ticket"
fi
logged "'offline' aktifle" && echo "play.sh: the offline viewer showed the sample zone"
music=$(grep -ao "'[^']*' ([0-9]* KHz [a-z]*) bg music" base/zenthara_oyun.html 2>/dev/null | head -n 1)
[[ -n "$music" ]] && echo "play.sh: the client played $music"
logged "Hata: ses mod" && echo "play.sh: no sound device: the client ran silent"
[[ -s sound.wav ]] && echo "play.sh: what it played: $play/sound.wav ($(stat -c %s sound.wav) bytes)"
echo "play.sh: log: $play/base/zenthara_oyun.html"
exit "$status"
