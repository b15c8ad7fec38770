#!/usr/bin/env bash
# Every sheet and dialogue of the window, as a user meets them, on a display of its own (Xvfb):
# two companies made with the command-line tool, the "Firma" menu naming them, then the document
# kind sheet, the new-company dialogue, a backup and a restore from the File menu. After each the
# main window must answer a click on the sidebar and a menu's key. The restore's messages are
# pictured: "Tolvana zostanie uruchomiona ponownie" waits for OK, the program starts again and
# says "Dane zostały odtworzone" until that is acknowledged too.
#
# usage: sheets_e2e.sh TOLVANA TOLVANA_CLI OUTPUT_FOLDER   (pictures: OUTPUT_FOLDER/*.png)
set -euo pipefail
TOLVANA=$1
CLI=$2
OUT=$3

# shellcheck source=own_display.sh
source "$(dirname "$0")/own_display.sh"

seller() { printf '{"name": "%s", "address": "ul. Krótka 2\\n00-001 Warszawa", "issuesIn": "Warszawa"}' "$1"; }
seller "Piekarnia Złoty Kłos" | "$CLI" company add 1234563218 --json - >/dev/null
seller "Zakład Łąkowy sp. z o.o." | "$CLI" company add 5260250274 --json - >/dev/null
mkdir -p "$OUT/backups" "$OUT/tmp"
# The restore's marker goes to the temporary folder: a private one, so that no other program
# started meanwhile takes it for its own.
export TMPDIR=$OUT/tmp

"$TOLVANA" 2>"$OUT/tolvana.log" &
PROGRAM=$!
# The programs of this test (the restore starts one again under another process number): those
# whose data folder is ours, so that programs of tests run beside this one are left alone.
our_programs() {
  local pid
  for pid in $(pgrep -f "^$TOLVANA( |$)" || true); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "TOLVANA_DATA_DIR=$TOLVANA_DATA_DIR" && echo "$pid"
  done
  return 0
}
trap 'kill $(our_programs) 2>/dev/null || true' EXIT
await_main_window $PROGRAM
expect_answering "at start"

# The companies named by their sellers (Alt+F opens "Firma").
focus "^Tolvana" >/dev/null
keys alt+f
sleep 0.4
import -window root "$OUT/company-menu.png"
keys Escape
sleep 0.3

# The document kind sheet (Ctrl+Shift+N over the drafts, Ctrl+1), left with Escape.
focus "^Tolvana" >/dev/null
keys ctrl+1 ctrl+shift+n
focus "^Nowy dokument$" >/dev/null
import -window root "$OUT/document-kind-sheet.png"
keys Escape
expect_answering "after the document kind sheet"

# The new-company dialogue: "Dodaj firmę…" is the last entry of "Firma" (Up wraps round to it).
keys alt+f
sleep 0.3
keys Up Return
focus "^Nowa firma$" >/dev/null
import -window root "$OUT/company-dialogue.png"
keys Escape
expect_answering "after the company dialogue"

# A backup of both companies.
backup_from_menu "$OUT/backups" 2 backup-done.png
expect_answering "after a backup"
BUNDLE=$(find "$OUT/backups" -maxdepth 1 -name "Tolvana 1234563218 *.tolvana-backup" | head -1)
[[ -n "$BUNDLE" ]] || fail "no bundle of 1234563218 in $OUT/backups"

# A restore: File → "Odtwórz dane z kopii zapasowej…", the chooser opening where the backup went.
keys alt+p
sleep 0.3
keys Up Up Up Return
focus "^Wybierz kopię zapasową" >/dev/null
import -window root "$OUT/restore-chooser.png"
keys ctrl+a
type_text "$BUNDLE"
keys Return
focus "^Kopia zapasowa$" >/dev/null
for _ in $(seq 1 300); do
  [[ -f "$TMPDIR/tolvana-restore-from.tmp" ]] && break
  sleep 0.1
done
[[ -f "$TMPDIR/tolvana-restore-from.tmp" ]] || fail "the restore wrote no marker"
sleep 0.5
import -window root "$OUT/restore-will-restart.png"
kill -0 $PROGRAM 2>/dev/null || fail "the program ended before its restart was acknowledged"
keys Return
for _ in $(seq 1 100); do
  kill -0 $PROGRAM 2>/dev/null || break
  sleep 0.1
done
kill -0 $PROGRAM 2>/dev/null && fail "OK on \"Tolvana zostanie uruchomiona ponownie\" did not end the program"

# The restarted program restores, then opens its window with the restore's last word over it.
# "Trwa odtwarzanie danych..." shows only while the data is copied: pictures are taken meanwhile.
for i in $(seq 1 30); do
  (($(grep -c "main window shown" "$OUT/tolvana.log") >= 2)) && break
  import -window root "$OUT/restoring-$i.png" 2>/dev/null || true
done
RESTARTED=""
for _ in $(seq 1 300); do
  RESTARTED=$(our_programs | head -1) && [[ -n "$RESTARTED" ]] && break
  sleep 0.1
done
[[ -n "$RESTARTED" ]] || fail "the program did not start again"
PROGRAM=$RESTARTED
focus "^Kopia zapasowa$" >/dev/null
sleep 0.5
import -window root "$OUT/restore-done.png"
keys Return
expect_answering "after a restore"
kill $PROGRAM
echo "sheets_e2e: passed; pictures in $OUT"
