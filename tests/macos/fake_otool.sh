#!/bin/sh
# A stand-in for otool -L: the "bundle" is a text file of load commands,
# one install name a line.
[ "$1" = "-L" ] || exit 2
echo "$2:"
while IFS= read -r name; do
  printf '\t%s (compatibility version 0.0.0, current version 0.0.0)\n' "$name"
done < "$2"
