#!/bin/sh
# Runs a test as on a machine that never built a font cache: fontconfig
# reads the system's fonts and rules but starts from an empty cache of the
# test's own. A cache warmed by other programs changes what the process
# allocates before the test begins, and must not hide what a fresh machine
# shows.
set -eu
dir=$(mktemp -d "${TMPDIR:-/tmp}/qev-fonts.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cat > "$dir/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <cachedir>$dir/cache</cachedir>
</fontconfig>
CONF
FONTCONFIG_FILE=$dir/fonts.conf "$@"
