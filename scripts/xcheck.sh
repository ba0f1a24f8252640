#!/usr/bin/env bash
# Keyboard entry in real windows: LUMO on a demo club under Xvfb with the openbox window
# manager, every key sent through the X server by xdotool, a screenshot of each step, and the
# stored result read back with sqlite3.
#
#   bash scripts/xcheck.sh [LUMO]     LUMO: a built program (default: build-test/app/lumo,
#                                     built there first when missing)
#   XCHECK_OUT=DIR                    where the club and the screenshots go (default: a new
#                                     temporary folder, printed at the end)
#
# Exit status 0 when every scenario stored what was typed.
set -uo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
LUMO=${1:-$ROOT/build-test/app/lumo}
if [[ ! -x $LUMO ]]; then
    cmake -S "$ROOT" -B "$ROOT/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMO_SANITIZE=ON -DLUMO_TESTS=ON >/dev/null &&
        cmake --build "$ROOT/build-test" -j2 --target lumo || exit 2
fi
OUT=${XCHECK_OUT:-$(mktemp -d /tmp/xcheck.XXXXXX)}
CLUB=$OUT/club
SHOTS=$OUT/shots
DB=$CLUB/Daten/LUMO.db
rm -rf "$CLUB" "$SHOTS"
mkdir -p "$SHOTS"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
"$LUMO" --demo-club "$CLUB" --members 60 >"$OUT/demo.log" || { echo "demo club failed: $OUT/demo.log"; exit 2; }

# A display of our own.
for n in $(seq 91 120); do [[ -e /tmp/.X$n-lock ]] || { DISPLAY_NUMBER=$n; break; }; done
export DISPLAY=:$DISPLAY_NUMBER
PIDS=()
cleanup() { for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; }
trap cleanup EXIT
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$OUT/xvfb.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$OUT/openbox.log" 2>&1 &
PIDS+=($!)
sleep 1

FAILED=0
STEP=0
shot() { STEP=$((STEP + 1)); import -window root "$SHOTS/$(printf %02d "$STEP")-$1.png"; }
keys() { xdotool key --delay 60 "$@"; sleep 0.4; }
typed() { xdotool type --delay 40 "$1"; sleep 0.4; }
# Waits for a window whose title is $1 and gives it the focus.
window() {
    local id
    id=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" | tail -1) || { echo "no window \"$1\""; return 1; }
    xdotool windowactivate --sync "$id" 2>/dev/null
    sleep 0.5
}
gone() { for _ in $(seq 20); do xdotool search --onlyvisible --name "$1" >/dev/null || return 0; sleep 0.25; done; return 1; }
sql() { sqlite3 "$DB" "$1"; }
expect() {  # name, actual, wanted
    if [[ "$2" == "$3" ]]; then echo "ok    $1"; else echo "FAIL  $1: \"$2\", erwartet \"$3\""; FAILED=1; fi
}

"$LUMO" --installation "$CLUB" >"$OUT/lumo.log" 2>&1 &
LUMO_PID=$!
PIDS+=($LUMO_PID)
window "Parzellenwerk LUMO" || exit 1
shot start

# The demo club's invoices of the year are created, which shows master data read-only: they
# are taken back first, through the billing window as the treasurer would.
keys alt+a j e
window "Jahresrechnung Erstellung" && shot erstellung
keys alt+j Down Return
shot zuruecknehmen-frage
# The safe answer is the default: OK is one button to the left.
keys shift+Tab space
sleep 3
shot zurueckgenommen
keys Escape
sleep 1
shot zurueckgenommen-2
keys Escape
gone "Jahresrechnung Erstellung"
expect "Rechnungen zurückgenommen" "$(sql "SELECT JErstellung <> Jahresrechnung FROM PROGRAMMSTATUS")" 1

# 1. "312,5" typed key by key into the garden area is stored as 312.5.
keys alt+s g
window "Gärten" && shot gaerten
keys alt+f ctrl+a
typed "312,5"
keys Tab
shot gaerten-flaeche
keys alt+o
shot gaerten-ok
keys Escape
gone "Gärten"
expect "Gartenfläche 312,5" "$(sql "SELECT count(*) FROM GARTEN WHERE Flaeche = 312.5")" 1

# 2. "Anlegen", then a name typed at once: every letter arrives.
keys alt+s m
window "Mitglieder" && shot mitglieder
xdotool key alt+a type --delay 15 "Zuckermann"
sleep 0.5
keys Tab
typed "Erika"
shot mitglieder-anlegen
keys alt+o
shot mitglieder-ok
expect "Anlegen und sofort tippen" "$(sql "SELECT Name || ',' || Vorname FROM PERSON WHERE Vorname = 'Erika' AND Name LIKE '%ckermann'")" "Zuckermann,Erika"

# 3. Esc on the close question keeps the edit; OK then stores it.
keys alt+r ctrl+a
typed "Xweg 1"
shot mitglieder-ort
keys alt+F4
sleep 0.5
shot schliessen-frage
keys Escape
window "Mitglieder"
shot schliessen-esc
expect "Esc lässt das Fenster offen" "$(xdotool search --onlyvisible --name "Mitglieder" >/dev/null && echo offen)" offen
keys alt+o
keys Escape
gone "Mitglieder"
expect "Esc behält die Eingabe" "$(sql "SELECT count(*) FROM PERSON WHERE Strasse = 'Xweg 1'")" 1

# 4. A voucher typed with Enter between its fields is stored whole.
keys alt+b b b
window "Buchungsjahr" && shot belege-jahr
keys Return Return
window "Belegbuchung" && shot belege
keys alt+e
typed "X-1"; keys Return
typed "$(date +%d.%m.%y)"; keys Return
typed "8501"; keys Return
typed "1000"; keys Return
typed "119,00"; keys Return
shot belege-betrag
typed "Xcheck"
shot belege-text
keys Return
shot belege-uebernommen
expect "Beleg mit Enter" "$(sql "SELECT k.KNr || '/' || g.KNr || '/' || v.Betrag FROM VORBUCHUNG v JOIN KONTO k ON k.IKNr = v.Konto
                               JOIN KONTO g ON g.IKNr = v.Gegenkonto WHERE v.Text = 'Xcheck'")" "8501/1000/1190000"

echo "Bilder: $SHOTS"
exit $FAILED
