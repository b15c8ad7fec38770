#!/usr/bin/env bash
# A VAT invoice made in the window by the keyboard alone, on a display of its own (Xvfb,
# 1400x900x24): Ctrl+N, the customer picked by typing part of its name, a line from the catalogue
# (picked from the completion, its quantity typed, Tab from cell to cell), a line typed in full
# (Return in the last cell of a line starts the next), Ctrl+Return to issue, and the list showing
# it. The command-line tool then reads what the window stored. Pictures of each step stay in OUT.
#
# usage: form_e2e.sh TOLVANA TOLVANA_CLI OUTPUT_FOLDER
set -euo pipefail
TOLVANA=$1
CLI=$2
OUT=$3

# shellcheck source=own_display.sh
source "$(dirname "$0")/own_display.sh"
json() { python3 -c "import json,sys; d=json.load(sys.stdin); print($1)"; }

# The company, a customer and the catalogue, in the data folder the variables point at.
make_company() {
  echo '{"name": "Zakład Łąkowy sp. z o.o.", "address": "ul. Krótka 2, 00-001 Warszawa", "issuesIn": "Warszawa"}' |
    "$CLI" company add 5260250274 --json - >/dev/null
  echo '{"name": "ACME sp. z o.o.", "address": "ul. Długa 1, 00-950 Warszawa", "nip": "7740001454"}' |
    "$CLI" customer add --json - >/dev/null
  echo '{"name": "Usługi księgowe", "unitName": "usł.", "vatRate": "23%", "currency1": "PLN", "netPrice1": "1000"}' |
    "$CLI" product add --json - >/dev/null
  echo '{"name": "Biuro Rachunkowe Suma", "address": "ul. Polna 3, 30-001 Kraków", "nip": "6760001238"}' |
    "$CLI" customer add --json - >/dev/null
}
make_company
# The NBP is not asked from here: a port nobody listens on answers at once, and the rate is typed.
"$CLI" settings set ZTNbpApiURL '"http://127.0.0.1:9/api"' >/dev/null

"$TOLVANA" 2>"$OUT/tolvana.log" &
PROGRAM=$!
trap 'kill $PROGRAM 2>/dev/null || true' EXIT
await_main_window $PROGRAM
focus "^Tolvana" >/dev/null

keys ctrl+n
sleep 1
import -window root "$OUT/1-new-invoice.png"
# The purchaser: three letters, the only match picked from the list.
type_text "ACM"
sleep 0.5
import -window root "$OUT/2-customer-completion.png"
keys Down Return
sleep 0.5
# A line from the catalogue: Alt+Y adds it and opens its name.
keys alt+y
sleep 0.5
type_text "Usł"
sleep 0.5
import -window root "$OUT/3-product-completion.png"
keys Down Return
sleep 0.3
keys Tab Tab
type_text "2"
keys Tab Tab Tab
sleep 0.3
# Return in the rate, the line's last cell, starts the next line.
keys Return
sleep 0.5
type_text "Konsultacja"
keys Tab
type_text "godz."
keys Tab
type_text "3"
keys Tab
type_text "150"
keys Tab
sleep 0.3
keys Escape
sleep 0.3
import -window root "$OUT/4-lines.png"
keys ctrl+Return
sleep 1.5
import -window root "$OUT/5-issued.png"
pictures_differ "$OUT/4-lines.png" "$OUT/5-issued.png" || fail "Ctrl+Return changed nothing on the screen"

# A corrective invoice of it, from the list where it stands selected: the Dokument menu (Alt+D)
# opens on "Edytuj"; two rows down is the correction.
keys alt+d
sleep 0.4
keys Down Down Return
sleep 1
import -window root "$OUT/6-corrective.png"
keys alt+o
sleep 0.3
# Space opens the first line's correction and goes to it; Right four times to its quantity, F2
# edits it: one service instead of two.
keys space
sleep 0.3
keys Right Right Right Right F2
type_text "1"
keys Return
sleep 0.5
# Its reason (Alt+T).
keys alt+t
type_text "Zwrot części usługi"
sleep 0.3
import -window root "$OUT/6b-corrective-lines.png"
keys ctrl+Return
sleep 1.5
import -window root "$OUT/7-corrective-issued.png"

# An invoice in euro for the other customer, its rate typed by hand (Alt+W the currency, Alt+K
# the rate).
keys ctrl+n
sleep 1
type_text "Biu"
sleep 0.5
keys Down Return
sleep 0.3
keys alt+y
sleep 0.5
type_text "Tłumaczenie"
keys Tab Tab
type_text "1"
keys Tab
type_text "500"
keys Tab
sleep 0.3
keys Escape
keys alt+w
sleep 0.3
type_text "E"
sleep 1
keys alt+k
type_text "4,2512"
keys Tab
type_text "240/A/NBP/2026"
keys Tab
sleep 0.3
import -window root "$OUT/8-euro.png"
keys ctrl+Return
sleep 1.5
import -window root "$OUT/9-euro-issued.png"

keys ctrl+q
for _ in $(seq 1 100); do kill -0 $PROGRAM 2>/dev/null || break; sleep 0.1; done
kill -0 $PROGRAM 2>/dev/null && fail "the window did not end on Ctrl+Q"

# What the window stored, read by the command-line tool.
LIST=$("$CLI" document list)
echo "$LIST" >"$OUT/list.json"
[[ $(json 'len(d)' <<<"$LIST") == 3 ]] || fail "expected three documents: $LIST"
[[ $(json '" ".join(e["status"] for e in d)' <<<"$LIST") == "ISSUED ISSUED ISSUED" ]] || fail "not issued: $LIST"
REF=$(json '[e["ref"] for e in d if e["currency"] == "PLN" and e["kind"] == 1][0]' <<<"$LIST")
CORRECTION=$(json '[e["ref"] for e in d if e["kind"] == 4][0]' <<<"$LIST")
EURO=$(json '[e["ref"] for e in d if e["currency"] == "EUR"][0]' <<<"$LIST")
SHOWN=$("$CLI" document show "$REF")
echo "$SHOWN" >"$OUT/invoice.json"
[[ $(json 'd["purchaser"]["name"]' <<<"$SHOWN") == "ACME sp. z o.o." ]] || fail "wrong purchaser"
[[ $(json 'd["purchaser"]["nip"]' <<<"$SHOWN") == 7740001454 ]] || fail "the customer's NIP was not taken"
LINES=$(json '"|".join("%s;%s;%s" % (i["name"], i["quantity"], i["netPrice"]) for i in d["items"])' <<<"$SHOWN")
[[ "$LINES" == "Usługi księgowe;2;1000|Konsultacja;3;150" ]] || fail "lines: $LINES"
# 2 × 1000 + 3 × 150 = 2450 net, 23 % VAT 563,50, 3013,50 gross.
[[ $(json 'd["totalGrossValue"]' <<<"$SHOWN") == 3013.5 ]] || fail "gross: $(json 'd["totalGrossValue"]' <<<"$SHOWN")"
# The correction: one service instead of two, 1 000 zł net and 230 zł VAT less.
CORRECTION_SHOWN=$("$CLI" document show "$CORRECTION")
echo "$CORRECTION_SHOWN" >"$OUT/correction.json"
[[ $(json 'd["totalGrossValue"]' <<<"$CORRECTION_SHOWN") == 1783.5 ]] ||
  fail "correction gross: $(json 'd["totalGrossValue"]' <<<"$CORRECTION_SHOWN")"

EURO_SHOWN=$("$CLI" document show "$EURO")
echo "$EURO_SHOWN" >"$OUT/euro.json"
[[ $(json '"%s %s %s" % (d["purchaser"]["name"], d["exchangeRate"], d["exchangeRateTable"])' <<<"$EURO_SHOWN") == \
   "Biuro Rachunkowe Suma 4.2512 240/A/NBP/2026" ]] || fail "euro invoice: $(json 'd["exchangeRate"]' <<<"$EURO_SHOWN")"

# Each document made in the window prints as the same document made by the command-line tool
# does, in a data folder of its own with the same company, customers and catalogue.
for ref in "$REF" "$CORRECTION" "$EURO"; do
  "$CLI" document pdf "$ref" --version original -o "$OUT/window-${ref//\//-}.pdf" >/dev/null
done
export TOLVANA_DATA_DIR=$OUT/cli-data TOLVANA_CONFIG_DIR=$OUT/cli-config
make_company
CLI_REF=$(echo '{"kind": 1, "customer": "ACME sp. z o.o.", "items": [
  {"name": "Usługi księgowe", "quantity": "2"},
  {"name": "Konsultacja", "unitName": "godz.", "quantity": "3", "netPrice": "150", "vatRate": "23%"}]}' |
  "$CLI" document create --json - | json 'd["ref"]')
"$CLI" document issue "$CLI_REF" >/dev/null
CLI_CORRECTION=$("$CLI" document derive "$CLI_REF" --as corrective | json 'd["ref"]')
echo '{"issueReason": "Zwrot części usługi", "items": [{"position": 1, "quantity": "1"}]}' |
  "$CLI" document set "$CLI_CORRECTION" --json - >/dev/null
"$CLI" document issue "$CLI_CORRECTION" >/dev/null
# The rate's table of the working day before today, as the form dates a typed rate.
rate_day=$(date -d yesterday +%F)
while (($(date -d "$rate_day" +%u) > 5)); do rate_day=$(date -d "$rate_day - 1 day" +%F); done
CLI_EURO=$(echo "{\"kind\": 1, \"customer\": \"Biuro Rachunkowe Suma\", \"currency\": \"EUR\",
  \"exchangeRate\": \"4.2512\", \"exchangeRateTable\": \"240/A/NBP/2026\", \"exchangeRateDate\": \"$rate_day\",
  \"items\": [{\"name\": \"Tłumaczenie\", \"quantity\": \"1\", \"netPrice\": \"500\", \"vatRate\": \"23%\"}]}" |
  "$CLI" document create --json - | json 'd["ref"]')
"$CLI" document issue "$CLI_EURO" >/dev/null
set -- "$REF" "$CLI_REF" invoice "$CORRECTION" "$CLI_CORRECTION" correction "$EURO" "$CLI_EURO" euro
while (($# > 0)); do
  "$CLI" document pdf "$2" --version original -o "$OUT/cli-$3.pdf" >/dev/null
  pdftotext -layout "$OUT/cli-$3.pdf" "$OUT/cli-$3.txt"
  pdftotext -layout "$OUT/window-${1//\//-}.pdf" "$OUT/window-$3.txt"
  diff -u "$OUT/cli-$3.txt" "$OUT/window-$3.txt" >"$OUT/$3.diff" ||
    fail "the window's $3 prints otherwise than the CLI's (see $3.diff)"
  shift 3
done
echo "issued by the keyboard: an invoice ($LINES), its correction and an invoice in euro; each prints as the CLI's"
