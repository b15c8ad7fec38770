#!/usr/bin/env bash
# The document list used as a user uses it, on a display of its own (Xvfb, 1400x900x24): the
# current month's folder (Ctrl+2), a search for a customer (Ctrl+F), one invoice marked paid from
# the Dokument menu, two invoices saved as PDF through the dialogue (Ctrl+E), and a customer's
# document history (Ctrl+3, Return on the customer). The exported files hold the same text as
# what the command-line tool writes for those documents, and the tool reads the window's
# company while the window has it open. Pictures of each step stay in OUT.
#
# usage: lists_e2e.sh TOLVANA TOLVANA_CLI OUTPUT_FOLDER
set -euo pipefail
TOLVANA=$1
CLI=$2
OUT=$3

# shellcheck source=own_display.sh
source "$(dirname "$0")/own_display.sh"
json() { python3 -c "import json,sys; d=json.load(sys.stdin); print($1)"; }

echo '{"name": "Zakład Łąkowy sp. z o.o.", "address": "ul. Krótka 2, 00-001 Warszawa", "issuesIn": "Warszawa"}' |
  "$CLI" company add 5260250274 --json - >/dev/null
issue() { # PURCHASER NIP NET -> prints the ref
  local ref
  ref=$(echo "{\"kind\": 1, \"issueDate\": \"$(date +%F)\", \"sellDate\": \"$(date +%F)\", \"paymentType\": \"Przelew\",
    \"purchaser\": {\"name\": \"$1\", \"nip\": \"$2\", \"address\": \"ul. Długa 1, 00-950 Warszawa\"},
    \"items\": [{\"name\": \"Usługa księgowa\", \"quantity\": \"1\", \"netPrice\": \"$3\", \"vatRate\": \"23%\"}]}" |
    "$CLI" document create --json - | json 'd["ref"]')
  "$CLI" document issue "$ref" >/dev/null
  echo "$ref"
}
ACME1=$(issue "ACME sp. z o.o." 7740001454 1000)
ACME2=$(issue "ACME sp. z o.o." 7740001454 250)
issue "Biuro Rachunkowe Suma" 6760001238 400 >/dev/null
issue "Drukarnia Arkusz" 5213017228 90 >/dev/null

"$TOLVANA" 2>"$OUT/tolvana.log" &
PROGRAM=$!
trap 'kill $PROGRAM 2>/dev/null || true' EXIT
await_main_window $PROGRAM
focus "^Tolvana" >/dev/null

# Beside the open window the command-line tool reads the company.
LIVE=$("$CLI" document list) || fail "document list was refused while the window has the company"
[[ $(json 'len(d)' <<<"$LIVE") == 4 ]] || fail "document list beside the window: $LIVE"
"$CLI" document pdf "$ACME1" --version original -o "$OUT/cli-1.pdf" >/dev/null ||
  fail "document pdf was refused while the window has the company"
"$CLI" document pdf "$ACME2" --version original -o "$OUT/cli-2.pdf" >/dev/null

# The current month, then a search for ACME: two rows, the list's first selected.
keys ctrl+2
sleep 0.8
import -window root "$OUT/1-month.png"
keys ctrl+f
type_text "acme"
sleep 0.6
# Down goes on to the rows found, the first one selected.
keys Down
sleep 0.3
import -window root "$OUT/2-search.png"
pictures_differ "$OUT/1-month.png" "$OUT/2-search.png" || fail "the search changed nothing on the screen"

# Dokument → "Oznacz jako zapłacone" (the menu opens on "Edytuj", then "Wystaw podobny", "Wystaw
# fakturę korygującą"; the commands an unpaid invoice cannot take are skipped).
keys alt+d
sleep 0.4
import -window root "$OUT/3-document-menu.png"
keys Down Down Down Return
sleep 0.8
import -window root "$OUT/4-paid.png"
PAID=$("$CLI" document list | json 'len([e for e in d if e["status"] == "PAID"])')
[[ "$PAID" == 1 ]] || fail "one invoice should be paid, $PAID are"

# Both ACME invoices saved as PDF: Shift+End adds the second row, Ctrl+E asks for the folder.
mkdir -p "$OUT/pdf"
keys Home shift+End
sleep 0.3
keys ctrl+e
focus "^Zapisz jako PDF$" >/dev/null
sleep 0.3
import -window root "$OUT/5-export-dialog.png"
keys ctrl+a
type_text "$OUT/pdf"
keys Return
for _ in $(seq 1 20); do
  (($(find "$OUT/pdf" -name '*.pdf' | wc -l) >= 2)) && break
  sleep 0.5
done
# A typed folder may only be entered by the first Return; the second takes it.
if (($(find "$OUT/pdf" -name '*.pdf' | wc -l) < 2)) && xdotool search --onlyvisible --name "^Zapisz jako PDF$" >/dev/null; then
  keys Return
fi
for _ in $(seq 1 60); do
  (($(find "$OUT/pdf" -name '*.pdf' | wc -l) >= 2)) && break
  sleep 0.5
done
sleep 1.5
import -window root "$OUT/6-exported.png"
mapfile -t EXPORTED < <(find "$OUT/pdf" -name '*.pdf' | sort)
((${#EXPORTED[@]} == 2)) || fail "expected two exported PDFs, found ${#EXPORTED[@]}: $(ls "$OUT/pdf")"
# The same text as the command-line tool's files for the same invoices (in whichever order).
for f in "${EXPORTED[@]}" "$OUT/cli-1.pdf" "$OUT/cli-2.pdf"; do pdftotext -layout "$f" "${f%.pdf}.txt"; done
for f in "${EXPORTED[@]}"; do
  if ! diff -q "${f%.pdf}.txt" "$OUT/cli-1.txt" >/dev/null && ! diff -q "${f%.pdf}.txt" "$OUT/cli-2.txt" >/dev/null; then
    diff -u "$OUT/cli-1.txt" "${f%.pdf}.txt" >"$OUT/export.diff" || true
    fail "$(basename "$f") holds another text than the command-line tool's (see export.diff)"
  fi
done
cmp -s "${EXPORTED[0]%.pdf}.txt" "${EXPORTED[1]%.pdf}.txt" && fail "both exported files hold the same invoice"

# A customer's history: the customers (Ctrl+3), the search field, the list, Return.
focus "^Tolvana" >/dev/null
keys ctrl+3
sleep 0.8
keys ctrl+f
type_text "ACME"
sleep 0.4
keys Down Return
sleep 1
import -window root "$OUT/7-customer-history.png"
grep -q "customer document list shown: 2" "$OUT/tolvana.log" ||
  fail "the customer's document list did not show ACME's two invoices"

keys ctrl+q
for _ in $(seq 1 100); do kill -0 $PROGRAM 2>/dev/null || break; sleep 0.1; done
kill -0 $PROGRAM 2>/dev/null && fail "the window did not end on Ctrl+Q"
echo "lists end to end: ok"
