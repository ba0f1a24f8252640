#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
# Arguments are passed to lumo (e.g. --installation DIR).
# `bash scripts/run.sh --demo [DIR]` first builds the invented demo club in DIR (default
# ~/LUMO-Demo, kept when it exists) and starts LUMO on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMO_TESTS=OFF >/dev/null
cmake --build build --target lumo -j"$(nproc)"
if [ "${1:-}" = "--demo" ]; then
  demo="${2:-$HOME/LUMO-Demo}"
  [ -f "$demo/Daten/LUMO.db" ] || build/app/lumo --demo-club "$demo"
  set -- --installation "$demo"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Kein Bildschirm gefunden: LUMO läuft unter xvfb-run."
  exec xvfb-run -a build/app/lumo "$@"
fi
exec build/app/lumo "$@"
