#!/bin/bash
# Plays the web helper for the program side's tests, over fd 3: says ready,
# asks before each navigation (completing it when allowed), answers scripts
# with their code turned round, and reports what it was told on stderr.
#   "script N crash" ends it at once; "script N window URL" asks for a new window.
set -u
[ "${FAKE_HELPER_FAIL:-}" = 1 ] && { printf 'failed\tno engine here\n' >&3; exit 1; }
printf 'ready\n' >&3
seq=0
declare -A pending
while IFS= read -r line <&3; do
  IFS=$'\t' read -r verb a b <<<"$line"
  case "$verb" in
    navigate)
      seq=$((seq + 1)); pending[$seq]=$a
      printf 'before\t%s\t%s\n' "$seq" "$a" >&3 ;;
    answer)
      if [ "$b" = allow ]; then printf 'complete\t%s\n' "${pending[$a]}" >&3; fi ;;
    script)
      case "$b" in
        crash) exit 3 ;;
        window\ *) printf 'newwindow\t%s\n' "${b#window }" >&3 ;;
        *) printf 'result\t%s\tok\t%s\n' "$a" "$(rev <<<"$b")" >&3 ;;
      esac ;;
    quit) exit 0 ;;
  esac
done
