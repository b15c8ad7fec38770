#!/usr/bin/env bash
# The first start as a new user meets it, on a display of its own (Xvfb) and with the keyboard
# alone: no company yet, so the welcome dialogue asks for the seller (a wrong NIP is refused with
# its reason, then the right one, the name and a two-line address); the window opens on that
# company; then a backup from the File menu (Alt+P, the menu item, the folder typed into the
# folder dialogue) writes its bundle and is acknowledged with Return. After the dialogue and after
# the backup the window must still answer clicks and keys. Pictures of each step are saved.
#
# usage: first_start_e2e.sh TOLVANA TOLVANA_CLI OUTPUT_FOLDER   (pictures: OUTPUT_FOLDER/*.png)
set -euo pipefail
TOLVANA=$1
CLI=$2
OUT=$3

# shellcheck source=own_display.sh
source "$(dirname "$0")/own_display.sh"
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
expect_answering "after the first-start dialogue"

mkdir -p "$OUT/backups"
backup_from_menu "$OUT/backups" 1 after-backup.png
BUNDLE=$(find "$OUT/backups" -maxdepth 1 -name "*.tolvana-backup" | head -1)
echo "backup written: $BUNDLE"
expect_answering "after a backup"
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
