#!/usr/bin/env bash
# Applies the renames of names.txt to every tracked file of the repository
# (this folder aside). Safe to run again: a name already renamed is not
# found. Run it after merging a branch written with the old names.
#   tools/rename/apply.sh            every group
#   tools/rename/apply.sh GROUP...   only those groups
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$(git -C "$here" rev-parse --show-toplevel)"

wanted=" $* "
group=""
while read -r first second _; do
  case "$first" in
    ""|"#"*) continue ;;
    group) group="$second"; continue ;;
  esac
  if [ $# -gt 0 ] && [[ "$wanted" != *" $group "* ]]; then continue; fi
  old="$first" new="$second"
  git grep -l -w -e "$old" -- . ':!tools/rename' | while read -r file; do
    OLD="$old" NEW="$new" perl -pi -e \
      's/(\(\Q$ENV{OLD}\E\))|\b\Q$ENV{OLD}\E\b/defined $1 ? $1 : $ENV{NEW}/ge' "$file"
  done || true
done < "$here/names.txt"
