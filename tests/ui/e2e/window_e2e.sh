#!/usr/bin/env bash
# The window program as a user starts it, on a display of its own (Xvfb, 1400x900x24): a company
# made with the command-line tool (drafts, documents of this month, of January and of two earlier
# years), the window awaited, its sidebar read from the program's log line, a picture of the
# screen saved, then a second `tolvana faktura://NUMBER` that must hand its link to the first and
# end within a second, and the first showing that document's folder.
#
# usage: window_e2e.sh TOLVANA TOLVANA_CLI OUTPUT_FOLDER   (pictures: OUTPUT_FOLDER/*.png)
set -euo pipefail
TOLVANA=$1
CLI=$2
OUT=$3

# shellcheck source=own_display.sh
source "$(dirname "$0")/own_display.sh"
field() { python3 -c 'import json,sys; print(json.load(sys.stdin)[sys.argv[1]])' "$1"; }

cat >"$OUT/seller.json" <<'JSON'
{"name": "Zakład Łąkowy sp. z o.o.", "address": "ul. Krótka 2, 00-001 Warszawa", "issuesIn": "Warszawa"}
JSON
"$CLI" company add 5260250274 --json "$OUT/seller.json" >/dev/null

document() { # KIND DATE PURCHASER [NUMBER]
  local number=""
  [[ -n "${4:-}" ]] && number="\"documentID\": \"$4\","
  cat <<JSON
{"kind": $1, "issueDate": "$2", "sellDate": "$2", "paymentType": "Przelew", $number
 "purchaser": {"name": "$3", "nip": "7740001454", "address": "ul. Długa 1, 00-950 Warszawa"},
 "items": [{"name": "Usługa księgowa", "quantity": "1", "netPrice": "1000", "vatRate": "23%"}]}
JSON
}
issue() { # DATE PURCHASER [NUMBER] -> prints the number
  local ref
  ref=$(document 1 "$1" "$2" "${3:-}" | "$CLI" document create --json - | field ref)
  "$CLI" document issue "$ref" | field documentID
}

year=$(date +%Y)
month=$((10#$(date +%m)))
# Oldest first: numbers follow the issue dates.
issue "$((year - 2))-03-05" "Hurtownia Zenit" >/dev/null
# A number of its own (the yearly counters give "1" in every year), with slashes as numbers have.
LINKED=$(issue "$((year - 1))-06-10" "Biuro Rachunkowe Suma" "FV/7/$((year - 1))")
if ((month > 1)); then issue "$year-01-15" "Piekarnia Kłos" >/dev/null; fi
issue "$(date +%F)" "ACME sp. z o.o." >/dev/null
issue "$(date +%F)" "Drukarnia Arkusz" >/dev/null
for purchaser in "Szkic Pierwszy" "Szkic Drugi" "Szkic Trzeci"; do
  document 1 "$(date +%F)" "$purchaser" | "$CLI" document create --json - >/dev/null
done

"$TOLVANA" 2>"$OUT/tolvana.log" &
FIRST=$!
trap 'kill $FIRST 2>/dev/null || true' EXIT
await_main_window $FIRST
SIDEBAR=$(grep "main window shown" "$OUT/tolvana.log")
xdotool search --sync --onlyvisible --name "^Tolvana" >/dev/null || fail "no visible window titled Tolvana"
sleep 0.5
import -window root "$OUT/window.png"
echo "$SIDEBAR"

months=(styczniu lutym marcu kwietniu maju czerwcu lipcu sierpniu wrześniu październiku listopadzie grudniu)
in=w; ((month == 9)) && in=we
expect=("BIEŻĄCE DOKUMENTY" "W edycji (3)" "Wystawione $in ${months[month - 1]}" "DOKUMENTY Z TEGO ROKU"
        "ARCHIWUM DOKUMENTÓW" "  $year" "  $((year - 1))" "  $((year - 2))" "KONTRAHENCI, USŁUGI, TOWARY"
        "  Kontrahenci" "  Towary, usługi")
for text in "${expect[@]}"; do
  [[ "$SIDEBAR" == *"$text"* ]] || fail "the sidebar lacks \"$text\""
done

# A second start hands its link over and ends at once.
start=$(date +%s%N)
"$TOLVANA" "faktura://$LINKED" 2>"$OUT/second.log" || fail "the second start failed: $(cat "$OUT/second.log")"
elapsed=$((($(date +%s%N) - start) / 1000000))
echo "second start ended after $elapsed ms"
((elapsed < 1000)) || fail "the second start took $elapsed ms"
for _ in $(seq 1 100); do
  grep -q "showing document $LINKED" "$OUT/tolvana.log" && break
  sleep 0.1
done
SHOWN=$(grep "showing document $LINKED" "$OUT/tolvana.log") || fail "the first program did not show $LINKED"
echo "$SHOWN"
[[ "$SHOWN" == *"in folder Czerwiec $((year - 1))"* ]] || fail "the document's folder is not June $((year - 1))"
# The preview (laid out by the web engine) opens over the main window; there is no window
# manager, so it is moved aside for the picture of the document's folder and row.
for _ in $(seq 1 150); do
  PREVIEW=$(xdotool search --onlyvisible --name "^Podgląd dokumentu $LINKED" | head -1) && [[ -n "$PREVIEW" ]] && break
  sleep 0.1
done
[[ -n "${PREVIEW:-}" ]] || fail "no preview of $LINKED"
sleep 2
import -window "$PREVIEW" "$OUT/preview.png"
xdotool windowmove "$PREVIEW" 1150 0
sleep 0.5
import -window root "$OUT/linked.png"
kill $FIRST
wait $FIRST 2>/dev/null || true
trap - EXIT
echo "window_e2e: passed; pictures in $OUT"
