#!/bin/sh
# Stands in for the outside post-processor in the tests: writes the number of
# its arguments and each argument on a line of its own into the output file
# (its third argument without the leading "/"), then waits
# STUB_POST_SECONDS seconds when that is set.
out="${3#/}"
{
  echo "$#"
  for a in "$@"; do echo "$a"; done
} > "$out"
# exec: a cancel ends the waiting itself, not only the shell around it.
if [ -n "$STUB_POST_SECONDS" ]; then exec sleep "$STUB_POST_SECONDS"; fi
exit 0
