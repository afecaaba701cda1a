#!/usr/bin/env bash
# check_layers.sh FOLDER=ARCHIVE:DEP,DEP ... : checks that each folder's
# library takes symbols only from the folders it may stand on, and that every
# folder it declares (its DEPENDS) gives it something.
# The table below is the system's order of folders; CMakeLists.txt says the
# same in words.
set -euo pipefail

declare -A may=(
  [util]=""
  [bdd]="util"
  [forms]="util bdd"
  [expression]="util bdd"
  [automaton]="util bdd forms expression"
  [fsm_input]=""
  [blif]="util bdd forms expression automaton fsm_input"
  [codegen]="util bdd expression automaton"
  [qbm]="util bdd fsm_input"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

declare -A archive declared
folders=()
for arg in "$@"; do
  folder=${arg%%=*}
  rest=${arg#*=}
  archive[$folder]=${rest%%:*}
  declared[$folder]=${rest#*:}
  folders+=("$folder")
  if [ -z "${may[$folder]+set}" ]; then
    echo "check_layers: $folder is in no row of the table" >&2
    exit 1
  fi
  # Strong definitions only: inline functions and template instances are
  # weak and stand in every library that uses them.
  nm -g -P --defined-only "${archive[$folder]}" 2>/dev/null |
    awk 'NF >= 2 && $2 ~ /^[TDBRC]$/ {print $1}' | sort -u >"$work/$folder.def"
  nm -g -P --undefined-only "${archive[$folder]}" 2>/dev/null |
    awk 'NF >= 2 && $2 == "U" {print $1}' | sort -u >"$work/$folder.use"
done

allowed() {  # allowed FOLDER DEP
  local d
  for d in ${may[$1]}; do [ "$d" = "$2" ] && return 0; done
  return 1
}

status=0
for folder in "${folders[@]}"; do
  for dep in "${folders[@]}"; do
    [ "$dep" = "$folder" ] && continue
    comm -12 "$work/$folder.use" "$work/$dep.def" >"$work/taken"
    taken=$(wc -l <"$work/taken")
    if [ "$taken" -gt 0 ] && ! allowed "$folder" "$dep"; then
      echo "$folder takes $taken symbol(s) from $dep, which it must not stand on:"
      head -5 "$work/taken" | c++filt | sed 's/^/    /'
      status=1
    fi
  done
  for dep in ${declared[$folder]//,/ }; do
    dep=${dep#trellex_}
    if ! allowed "$folder" "$dep"; then
      echo "$folder declares $dep, which it must not stand on"
      status=1
    elif [ -n "${archive[$dep]+set}" ] &&
      [ -z "$(comm -12 "$work/$folder.use" "$work/$dep.def" | head -1)" ]; then
      echo "$folder declares $dep but takes nothing from it"
      status=1
    fi
  done
done
[ "$status" -eq 0 ] && echo "every folder takes symbols only from the folders it stands on"
exit "$status"
