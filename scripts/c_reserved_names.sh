#!/usr/bin/env bash
# Prints one list of the names that a C-like consumer's environment declares
# before a generated text begins (util/c_environment.cpp keeps each list as a
# table; tests/util/c_environment_test.cpp makes them again), one name a
# line, sorted:
#   c-macros        gcc's macros, default mode, with <stdio.h>, <stdlib.h>,
#                   <string.h>
#   c-words         the other names gcc refuses as a variable (its own
#                   keywords and built-in types)
#   cpp-macros      the same as c-macros under g++
#   cpp-words       the other names g++ refuses as a variable (keywords,
#                   built-in types and functions)
#   systemc-macros  the macros of <systemc.h> that cpp-macros lacks
#   systemc-names   the file-scope names of <systemc.h>
#   arduino-macros  the macros of <Arduino.h> for the Uno (avr-g++) that
#                   cpp-macros lacks
#   arduino-names   the file-scope names of <Arduino.h> for the Uno
#   arduino-words   the other names avr-g++ refuses as a variable (keywords,
#                   built-in types and functions) that cpp-macros lacks
# A variable probe compiles, for every candidate, "int NAME = 0;" in a block
# and "int NAME;" at file scope; a file-scope probe compiles, after the
# header, "namespace probe { using ::NAME; }", and "namespace probe_alias =
# ::NAME;" for a name that follows "namespace" in the preprocessed header.
# Candidates are the identifiers that begin with "_" in the compiler
# proper's strings and its own headers, or those of the preprocessed
# header (macros apart). Each
# probe line is followed by a line that is always right, which takes the
# errors that a broken line passes on.
set -euo pipefail
export LC_ALL=C

table=${1:?usage: c_reserved_names.sh TABLE}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

uno_flags() {
  local core variant
  core=$(dpkg -L arduino-core-avr | grep '/cores/arduino$' | sed -n 1p)
  variant=$(dpkg -L arduino-core-avr | grep '/variants/standard$' | sed -n 1p)
  echo "-std=gnu++11 -fpermissive -Os -mmcu=atmega328p -DF_CPU=16000000L -DARDUINO=10819" \
       "-DARDUINO_AVR_UNO -DARDUINO_ARCH_AVR -I$core -I$variant"
}

identifiers() { grep -aoE '\b[A-Za-z_][A-Za-z0-9_]*' | sort -u; }
namespaces() { { grep -oE '\bnamespace[[:space:]]+[A-Za-z_][A-Za-z0-9_]*' || true; } | awk '{ print $2 }' | sort -u; }
macro_names() { sed -n 's/^#define \([A-Za-z0-9_]*\).*/\1/p' | sort -u; }
std_headers() { printf '#include <stdio.h>\n#include <stdlib.h>\n#include <string.h>\n'; }

# The candidates (file $2) that compiler $1 (with flags $3, language $4)
# refuses as a variable.
refused_variables() {
  local cc=$1 cand=$2 flags=$3 lang=$4
  {
    echo 'void probe_block(void) {'
    awk '{ printf "{ int %s = 0; }\n{ int probe_%d = 0; }\n", $1, NR }' "$cand"
    echo '}'
    awk '{ printf "int %s;\nint probe_%d;\n", $1, NR }' "$cand"
  } > "$work/probe.src"
  # shellcheck disable=SC2086
  $cc $flags -x "$lang" -fsyntax-only -fmax-errors=0 -w "$work/probe.src" 2> "$work/errors" || true
  local n
  n=$(wc -l < "$cand")
  { grep -oE "^$work/probe\\.src:[0-9]+:[0-9]+: error" "$work/errors" || true; } | sed 's/.*probe\.src:\([0-9]*\):.*/\1/' |
    awk -v n="$n" '$1 >= 2 && $1 <= 2 * n + 1 && $1 % 2 == 0 { print $1 / 2 }
                   $1 >= 2 * n + 3 && $1 % 2 == 1 { print ($1 - 2 * n - 1) / 2 }' |
    sort -un > "$work/lines"
  awk 'NR == FNR { bad[$1] = 1; next } (FNR in bad)' "$work/lines" "$cand" | sort -u
}

# The names (file $3) that header $2 declares at file scope, under compiler
# $1 with flags $4; namespaces among the names (file $5) that follow
# "namespace" in the preprocessed header.
declared_names() {
  local cc=$1 header=$2 cand=$3 flags=$4 spaces=$5 kind list
  for kind in using alias; do
    if [ $kind = using ]; then list=$cand; else list=$spaces; fi
    {
      echo "#include <$header>"
      if [ $kind = using ]; then
        awk '{ printf "namespace probe { using ::%s; }\nint probe_%d;\n", $1, NR }' "$list"
      else
        awk '{ printf "namespace probe_alias_%d = ::%s;\nint probe_%d;\n", NR, $1, NR }' "$list"
      fi
    } > "$work/probe.cpp"
    # shellcheck disable=SC2086
    $cc $flags -fsyntax-only -fmax-errors=0 -w "$work/probe.cpp" 2> "$work/errors" || true
    { grep -oE "^$work/probe\\.cpp:[0-9]+:[0-9]+: error" "$work/errors" || true; } |
      sed 's/.*probe\.cpp:\([0-9]*\):.*/\1/' | awk '$1 % 2 == 0 { print $1 / 2 }' |
      sort -un > "$work/lines"
    awk 'NR == FNR { bad[$1] = 1; next } !(FNR in bad)' "$work/lines" "$list"
  done | sort -u
}

# The identifiers that begin with "_" in the compiler proper's strings (but
# its own mangled symbols, "_Z...") and in the compiler's own headers.
compiler_candidates() {
  local cc=$1 proper=$2
  {
    strings "$($cc -print-prog-name="$proper")" | grep -aoE '\b_[A-Za-z0-9_]*'
    grep -rhoE '\b_[A-Za-z0-9_]*' "$($cc -print-file-name=include)"
  } | grep -v '^_Z' | sort -u
}

c_macros() { std_headers | gcc -dM -E -x c - | macro_names; }
cpp_macros() { std_headers | g++ -dM -E -x c++ - | macro_names; }

case "$table" in
  c-macros) c_macros ;;
  c-words)
    compiler_candidates gcc cc1 > "$work/cand"
    c_macros > "$work/macros"
    refused_variables gcc "$work/cand" "" c | comm -23 - "$work/macros"
    ;;
  cpp-macros) cpp_macros ;;
  cpp-words)
    compiler_candidates g++ cc1plus > "$work/cand"
    cpp_macros > "$work/macros"
    refused_variables g++ "$work/cand" "" c++ | comm -23 - "$work/macros"
    ;;
  systemc-macros)
    cpp_macros > "$work/macros"
    echo '#include <systemc.h>' | g++ -dM -E -x c++ - | macro_names | comm -23 - "$work/macros"
    ;;
  systemc-names)
    echo '#include <systemc.h>' | g++ -dM -E -x c++ - | macro_names > "$work/macros"
    echo '#include <systemc.h>' | g++ -E -P -x c++ - > "$work/text"
    identifiers < "$work/text" | comm -23 - "$work/macros" > "$work/cand"
    namespaces < "$work/text" > "$work/spaces"
    declared_names g++ systemc.h "$work/cand" "" "$work/spaces"
    ;;
  arduino-macros)
    cpp_macros > "$work/macros"
    # shellcheck disable=SC2046
    echo '#include <Arduino.h>' | avr-g++ $(uno_flags) -dM -E -x c++ - | macro_names |
      comm -23 - "$work/macros"
    ;;
  arduino-names)
    # shellcheck disable=SC2046
    echo '#include <Arduino.h>' | avr-g++ $(uno_flags) -dM -E -x c++ - | macro_names \
      > "$work/macros"
    # shellcheck disable=SC2046
    echo '#include <Arduino.h>' | avr-g++ $(uno_flags) -E -P -x c++ - > "$work/text"
    identifiers < "$work/text" | comm -23 - "$work/macros" > "$work/cand"
    namespaces < "$work/text" > "$work/spaces"
    declared_names avr-g++ Arduino.h "$work/cand" "$(uno_flags)" "$work/spaces"
    ;;
  arduino-words)
    compiler_candidates avr-g++ cc1plus > "$work/cand"
    { cpp_macros; "$0" arduino-macros; } | sort -u > "$work/known"
    refused_variables avr-g++ "$work/cand" "$(uno_flags)" c++ | comm -23 - "$work/known"
    ;;
  *)
    echo "c_reserved_names.sh: no table '$table'" >&2
    exit 2
    ;;
esac
