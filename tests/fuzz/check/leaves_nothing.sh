#!/bin/sh
# Runs a fuzz target with a temporary folder (TMPDIR) of its own that starts
# empty, and fails when the target leaves anything in it. The target's own
# exit status passes through (77: it cannot run here).
#
#   leaves_nothing.sh FOLDER TARGET [ARGUMENTS...]
folder=$1
shift
rm -rf "$folder" && mkdir -p "$folder" || exit 1
TMPDIR=$folder "$@"
status=$?
left=$(ls -A "$folder")
if [ -n "$left" ]; then
  echo "the target left in its temporary folder $folder:" $left >&2
  [ "$status" -eq 0 ] || [ "$status" -eq 77 ] && status=1
fi
rm -rf "$folder"
exit "$status"
