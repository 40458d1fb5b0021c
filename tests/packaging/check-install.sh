#!/bin/sh
# check-install.sh <build folder>: installs the build into a temporary
# DESTDIR under the prefix /usr, as the Debian package does, and checks the
# layout a desktop and udev expect.
set -eu
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
program=$root/usr/lib/qev-data
for file in QEV_Data qev-data-restore Puste.jpg CDM21228_Setup.exe 60-qev-ftdi.rules \
  ZorvQEVchart.fr3 ZorvQEVrep_en.fr3 ZorvQEVrep_ru.fr3 pl.lng ru.lng pictures/banner_en.png chart/zoom-in.png; do
  [ -e "$program/$file" ] || fail "the program folder lacks $file"
done
[ -x "$program/QEV_Data" ] && [ -x "$program/CDM21228_Setup.exe" ] || fail "a program is not executable"
# An installed program folder holds no database: each user gets his own.
[ ! -e "$program/ZRVbase.fb" ] || fail "the program folder holds a database"
for launcher in qev-data:QEV_Data qev-data-restore:qev-data-restore; do
  name=${launcher%%:*}
  [ "$(readlink "$root/usr/bin/$name")" = "../lib/qev-data/${launcher#*:}" ] || fail "bin/$name does not lead to the program folder"
done
[ -f "$root/usr/lib/udev/rules.d/60-qev-ftdi.rules" ] || fail "no udev rule"
[ -f "$root/usr/share/qev-data/schema.sql" ] || fail "no schema for a server database"
cmp -s "$root/usr/lib/udev/rules.d/60-qev-ftdi.rules" "$program/60-qev-ftdi.rules" || fail "two different udev rules"
[ -f "$root/usr/share/applications/pl.zorvik.qevdata.desktop" ] || fail "no desktop entry"
[ -f "$root/usr/share/metainfo/pl.zorvik.qevdata.metainfo.xml" ] || fail "no AppStream metadata"
for size in 48 64 128 256; do
  [ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/pl.zorvik.qevdata.png" ] || fail "no icon of $size"
done
grep -qx 'Exec=qev-data' "$root/usr/share/applications/pl.zorvik.qevdata.desktop" || fail "the entry does not start qev-data"
echo "installed layout is complete"
