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
