#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
# Arguments are passed to lumo (e.g. --installation DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMO_TESTS=OFF >/dev/null
cmake --build build --target lumo -j"$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Kein Bildschirm gefunden: LUMO läuft unter xvfb-run."
  exec xvfb-run -a build/app/lumo "$@"
fi
exec build/app/lumo "$@"
