#!/bin/sh
# A stand-in for install_name_tool -change OLD NEW FILE on the text
# "bundle" of fake_otool.sh; fails when OLD is not recorded, as the real
# tool leaves such a file unchanged.
[ "$1" = "-change" ] || exit 2
grep -qxF "$2" "$4" || exit 1
awk -v old="$2" -v new="$3" '{ print ($0 == old ? new : $0) }' "$4" > "$4.new" && mv "$4.new" "$4"
