#!/usr/bin/env bash
# The first start as a new user meets it, on a display of its own (Xvfb) and with the keyboard
# alone: no company yet, so the welcome dialogue asks for the seller (a wrong NIP is refused with
# its reason, then the right one, the name and a two-line address); the window opens on that
# company; then a backup from the File menu (Alt+P, the menu item, the folder typed into the
# folder dialogue) writes its bundle. Pictures of each step are saved.
#
# usage: first_start_e2e.sh TOLVANA TOLVANA_CLI OUTPUT_FOLDER   (pictures: OUTPUT_FOLDER/*.png)
set -euo pipefail
TOLVANA=$1
CLI=$2
OUT=$3

# shellcheck source=own_display.sh
source "$(dirname "$0")/own_display.sh"
# The window titled so (a pattern), once visible, focused for the keys that follow.
focus() {
  local id=""
  for _ in $(seq 1 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [[ -n "$id" ]] && break
    kill -0 $PROGRAM 2>/dev/null || { cat "$OUT/tolvana.log" >&2; fail "tolvana ended while waiting for \"$1\""; }
    sleep 0.1
  done
  [[ -n "$id" ]] || fail "no window \"$1\" within 30 s"
  xdotool windowfocus --sync "$id"
  sleep 0.3
  echo "$id"
}
keys() { xdotool key --delay 60 "$@"; }
type_text() { xdotool type --delay 30 "$1"; }

"$TOLVANA" 2>"$OUT/tolvana.log" &
PROGRAM=$!
trap 'kill $PROGRAM 2>/dev/null || true' EXIT

focus "^Witaj w programie Tolvana$" >/dev/null
# A NIP whose check digit is wrong: refused, with the reason under the fields.
type_text "5260250275"
sleep 0.3
import -window root "$OUT/welcome-wrong-nip.png"
keys ctrl+a
type_text "526-025-02-74"
keys Tab
# Letters outside the keyboard's map are typed by remapping a key for each, which a busy
# program may read before the new mapping: the typed texts keep to ASCII.
type_text "Zaklad Lakowy sp. z o.o."
keys Tab
type_text "ul. Krotka 2"
keys Return
type_text "00-001 Warszawa"
sleep 0.3
import -window root "$OUT/welcome-filled.png"
# Back to the name field, where Enter presses the default button ("Utwórz firmę").
keys shift+Tab Return

await_main_window $PROGRAM
[[ -f "$OUT/data/5260250274/Tolvana.store" ]] || fail "no store for the company 5260250274"
focus "^Tolvana" >/dev/null
import -window root "$OUT/first-window.png"

# Plik → "Utwórz kopię zapasową danych…": the fourth item from the bottom (Zakończ, Zamknij
# okno, Odtwórz dane…, Utwórz kopię…); the menu opens on its first item and Up wraps round.
mkdir -p "$OUT/backups"
keys alt+p
sleep 0.3
import -window root "$OUT/file-menu.png"
keys Up Up Up Up Return
focus "^Wybierz katalog$" >/dev/null
keys ctrl+a
type_text "$OUT/backups"
keys Return
for _ in $(seq 1 300); do
  BUNDLE=$(find "$OUT/backups" -maxdepth 1 -name "*.tolvana-backup" | head -1)
  [[ -n "$BUNDLE" && -f "$BUNDLE/Tolvana Backup.plist" ]] && break
  sleep 0.1
done
[[ -n "${BUNDLE:-}" ]] || { ls -laR "$OUT/backups" >&2; fail "no backup bundle in $OUT/backups"; }
echo "backup written: $BUNDLE"
sleep 1
import -window root "$OUT/after-backup.png"
kill $PROGRAM
wait $PROGRAM 2>/dev/null || true
trap - EXIT
# The seller as typed, both address lines (read once the program has let
# go of the company's data).
"$CLI" seller list >"$OUT/sellers.json" 2>"$OUT/cli.log" || { cat "$OUT/sellers.json" "$OUT/cli.log" >&2; fail "the CLI did not list the sellers"; }
SELLER=$(python3 -c 'import json,sys; s=json.load(open(sys.argv[1]))[0]; print(s["nip"], "|", s["name"], "|", s["address"].replace("\n", " / "))' "$OUT/sellers.json")
echo "seller: $SELLER"
[[ "$SELLER" == "5260250274 | Zaklad Lakowy sp. z o.o. | ul. Krotka 2 / 00-001 Warszawa" ]] || fail "the seller is \"$SELLER\""
echo "first_start_e2e: passed; pictures in $OUT"
