# Sourced by the window's end-to-end scripts once they have set OUT: the first time through it
# checks the tools, empties OUT and runs the script again on a display of its own (Xvfb,
# 1400x900x24); the second time it points the program's data and settings into OUT and gives
# the helpers the scripts share.
E2E_NAME=$(basename "$0" .sh)
if [[ "${TOLVANA_E2E_INNER:-}" != 1 ]]; then
  for tool in xvfb-run xdotool import python3; do
    command -v "$tool" >/dev/null || { echo "$E2E_NAME: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
  done
  rm -rf "$OUT"
  mkdir -p "$OUT"
  exec xvfb-run -a -s "-screen 0 1400x900x24" env TOLVANA_E2E_INNER=1 "$0" "$@"
fi

export TOLVANA_DATA_DIR=$OUT/data TOLVANA_CONFIG_DIR=$OUT/config TOLVANA_LOG_STDERR=1
unset QT_QPA_PLATFORM
fail() { echo "$E2E_NAME: $*" >&2; exit 1; }
# Waits (60 s at most) until the program PID, logging to OUT/tolvana.log, shows its main window.
await_main_window() {
  for _ in $(seq 1 600); do
    grep -q "main window shown" "$OUT/tolvana.log" && return 0
    kill -0 "$1" 2>/dev/null || { cat "$OUT/tolvana.log" >&2; fail "tolvana ended before showing its window"; }
    sleep 0.1
  done
  cat "$OUT/tolvana.log" >&2
  fail "no window within 60 s"
}
# The window titled so (a pattern), once visible, focused for the keys that follow; the program
# PROGRAM must live meanwhile. Prints the window's id.
focus() {
  local id=""
  for _ in $(seq 1 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [[ -n "$id" ]] && break
    kill -0 "$PROGRAM" 2>/dev/null || { cat "$OUT/tolvana.log" >&2; fail "tolvana ended while waiting for \"$1\""; }
    sleep 0.1
  done
  [[ -n "$id" ]] || fail "no window \"$1\" within 30 s"
  xdotool windowfocus --sync "$id"
  sleep 0.3
  echo "$id"
}
keys() { xdotool key --delay 60 "$@"; }
type_text() { xdotool type --delay 30 "$1"; }
# Whether two pictures of the screen differ in any pixel.
pictures_differ() { [[ $(compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1) != 0 ]]; }
# The main window answers the user (no closed sheet left blocking it): a click on "Kontrahenci",
# then on "Towary, usługi" in the sidebar of a company without issued documents shows another
# list, and Alt+P opens the File menu. LABEL names the moment in the messages.
expect_answering() {
  local label=$1 window X Y WIDTH HEIGHT SCREEN
  window=$(focus "^Tolvana")
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + 100)) $((Y + 205)) click 1
  sleep 0.5
  import -window root "$OUT/answering-a.png"
  xdotool mousemove $((X + 105)) $((Y + 245)) click 1
  sleep 0.5
  import -window root "$OUT/answering-b.png"
  pictures_differ "$OUT/answering-a.png" "$OUT/answering-b.png" ||
    fail "$label: clicks on the sidebar's folders change nothing"
  keys alt+p
  sleep 0.4
  import -window root "$OUT/answering-menu.png"
  pictures_differ "$OUT/answering-b.png" "$OUT/answering-menu.png" || fail "$label: Alt+P opens no menu"
  keys Escape
  sleep 0.3
  echo "the window answers $label"
}
# A backup as a user makes it: File → "Utwórz kopię zapasową danych…" (the fourth entry from the
# bottom: Zakończ, Zamknij okno, Odtwórz dane…, Utwórz kopię…; the menu opens on its first entry
# and Up wraps round), FOLDER typed into the folder dialogue; waits until COUNT bundles are
# complete there and the window says so, pictures it as PICTURE and answers "OK" by Return.
backup_from_menu() { # FOLDER COUNT PICTURE
  keys alt+p
  sleep 0.3
  import -window root "$OUT/file-menu.png"
  keys Up Up Up Up Return
  focus "^Wybierz katalog$" >/dev/null
  keys ctrl+a
  type_text "$1"
  keys Return
  for _ in $(seq 1 300); do
    (($(find "$1" -mindepth 2 -maxdepth 2 -name "Tolvana Backup.plist" | wc -l) >= $2)) && break
    sleep 0.1
  done
  (($(find "$1" -mindepth 2 -maxdepth 2 -name "Tolvana Backup.plist" | wc -l) >= $2)) ||
    { ls -laR "$1" >&2; fail "fewer than $2 backup bundles in $1"; }
  focus "^Kopia zapasowa$" >/dev/null
  sleep 0.5
  import -window root "$OUT/$3"
  keys Return
}
