#!/usr/bin/env bash
# The field gallery on a display of its own, in the light and the dark palette: both tints and
# the marks' images reach the screen, and the mark's callout opens under the mouse. The pictures
# stay in OUT for a person to look at.
#   field_gallery_e2e.sh GALLERY OUT
set -euo pipefail
GALLERY=$1
OUT=$2
# shellcheck source=own_display.sh
source "$(dirname "$0")/own_display.sh"

# Whether the picture holds at least 40 pixels of the colour (#rrggbb).
has_colour() {
  python3 - "$1" "$2" <<'PY'
import subprocess, sys
picture, colour = sys.argv[1], sys.argv[2].lstrip('#')
want = bytes.fromhex(colour)
raw = subprocess.run(['convert', picture, 'rgb:-'], check=True, capture_output=True).stdout
count = sum(1 for i in range(0, len(raw), 3) if raw[i:i + 3] == want)
sys.exit(0 if count >= 40 else 1)
PY
}

for look in light dark; do
  args=()
  [[ $look == dark ]] && args=(--dark)
  "$GALLERY" "${args[@]}" >"$OUT/$look.log" 2>&1 &
  pid=$!
  for _ in $(seq 1 300); do
    grep -q "gallery shown" "$OUT/$look.log" && break
    kill -0 $pid 2>/dev/null || { cat "$OUT/$look.log" >&2; fail "$look: the gallery ended"; }
    sleep 0.1
  done
  line=$(grep "gallery shown" "$OUT/$look.log") || fail "$look: the gallery did not show"
  warning=$(sed -E 's/.*warning=(#[0-9a-f]+).*/\1/' <<<"$line")
  error=$(sed -E 's/.*error=(#[0-9a-f]+).*/\1/' <<<"$line")
  mark=$(sed -E 's/.*mark=([0-9]+),([0-9]+).*/\1 \2/' <<<"$line")
  sleep 0.3
  import -window root "$OUT/$look.png"
  has_colour "$OUT/$look.png" "$warning" || fail "$look: no field is tinted as a warning ($warning)"
  has_colour "$OUT/$look.png" "$error" || fail "$look: no field is tinted as an error ($error)"
  # The mouse over the NIP field's mark of the active window opens its callout.
  id=$(xdotool search --onlyvisible --name "pola formularza" | head -1)
  [[ -n "$id" ]] || fail "$look: no gallery window"
  xdotool windowfocus --sync "$id"
  sleep 0.3
  # shellcheck disable=SC2086
  xdotool mousemove $mark
  sleep 0.8
  import -window root "$OUT/$look-callout.png"
  [[ $(compare -metric AE "$OUT/$look.png" "$OUT/$look-callout.png" null: 2>&1 | cut -d' ' -f1) -gt 500 ]] ||
    fail "$look: no callout under the mouse on the mark"
  xdotool mousemove 1300 850
  kill $pid
  wait $pid 2>/dev/null || true
  echo "$look: marks and callout shown"
done
