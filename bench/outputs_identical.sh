#!/usr/bin/env bash
# outputs_identical.sh TRELLEX REFERENCE [record]
#
# Runs `TRELLEX <circuit> -oc -vormel -doc` on every circuit of
# tests/data/circuits and takes the SHA-256 of the .doc, .oc and .vor files.
# A circuit whose run does not finish within the time limit (or ends with a
# non-zero status, such as out of memory under the memory limit) is run again
# with -oc alone, and that .oc is checked instead.
#
#   record: writes the checksums to REFERENCE.
#   (none): compares them with REFERENCE; exit status 1 on any difference, or
#           on a circuit that finished before and does not now. A circuit that
#           now finishes all three outputs where the reference has only its
#           .oc is reported with its .oc compared and its .doc and .vor
#           checksums printed: there is no reference for them.
#
# Environment: LIMIT_S, seconds per run (default 120); LIMIT_KB, the address
# space of each run in KiB (default 6291456, 6 GiB), so that a circuit too
# large for the machine stops on its own; CIRCUITS, the circuit names to run
# (default: every .blif of tests/data/circuits).
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 TRELLEX REFERENCE [record]" >&2
  exit 2
fi
trellex=$(readlink -f "$1")
reference=$2
mode=${3:-check}
limit_s=${LIMIT_S:-120}
limit_kb=${LIMIT_KB:-6291456}
here=$(cd "$(dirname "$0")/.." && pwd)
circuits_dir=$here/tests/data/circuits

if [ ! -x "$trellex" ]; then
  echo "$0: $1 is not an executable" >&2
  exit 2
fi
if [ "$mode" != record ] && [ ! -f "$reference" ]; then
  echo "$0: no reference file $reference (make one with: $0 TRELLEX $reference record)" >&2
  exit 2
fi

if [ -n "${CIRCUITS:-}" ]; then
  read -r -a names <<<"$CIRCUITS"
else
  names=()
  for f in "$circuits_dir"/*.blif; do names+=("$(basename "$f" .blif)"); done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sum() { if [ -f "$1" ]; then sha256sum "$1" | cut -c1-64; else echo missing; fi; }

# run NAME OPTIONS...: one run in a clean folder; prints "ok SECONDS" or
# "unfinished REASON".
run() {
  local name=$1
  shift
  rm -rf "$work/run"
  mkdir "$work/run"
  cp "$circuits_dir/$name.blif" "$work/run/"
  local start end status
  start=$(date +%s.%N)
  (
    cd "$work/run" &&
      ulimit -v "$limit_kb" &&
      exec timeout -s KILL "$limit_s" "$trellex" "$name" "$@" >stdout 2>stderr
  )
  status=$?
  end=$(date +%s.%N)
  if [ $status -eq 0 ]; then
    echo "ok $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')"
  elif [ $status -eq 137 ]; then
    echo "unfinished time-limit"
  else
    echo "unfinished status-$status"
  fi
}

# One line per circuit and form:
#   NAME all DOC OC VOR     all three outputs
#   NAME all unfinished     (then the next line)
#   NAME oc OC | NAME oc unfinished
current=$work/current
: >"$current"
for name in "${names[@]}"; do
  result=$(run "$name" -oc -vormel -doc)
  if [ "${result%% *}" = ok ]; then
    line="$name all $(sum "$work/run/$name.doc") $(sum "$work/run/$name.oc") $(sum "$work/run/$name.vor")"
    echo "$line" >>"$current"
    echo "$name: all three outputs in ${result#ok }s" >&2
  else
    echo "$name all unfinished" >>"$current"
    echo "$name: all three outputs ${result#unfinished } ; -oc alone:" >&2
    result=$(run "$name" -oc)
    if [ "${result%% *}" = ok ]; then
      echo "$name oc $(sum "$work/run/$name.oc")" >>"$current"
      echo "$name:   -oc in ${result#ok }s" >&2
    else
      echo "$name oc unfinished" >>"$current"
      echo "$name:   -oc ${result#unfinished }" >&2
    fi
  fi
done

if [ "$mode" = record ]; then
  cp "$current" "$reference"
  echo "reference written to $reference" >&2
  exit 0
fi

# field KIND NAME FILE: the rest of the line "NAME KIND ..." of FILE
field() { awk -v n="$2" -v k="$1" '$1 == n && $2 == k { $1 = ""; $2 = ""; sub(/^ +/, ""); print }' "$3"; }

failed=0
for name in "${names[@]}"; do
  ref_all=$(field all "$name" "$reference")
  ref_oc=$(field oc "$name" "$reference")
  now_all=$(field all "$name" "$current")
  now_oc=$(field oc "$name" "$current")
  if [ -z "$ref_all" ]; then
    echo "$name: not in the reference"
    continue
  fi
  if [ "$ref_all" != unfinished ]; then
    if [ "$now_all" = "$ref_all" ]; then
      echo "$name: .doc .oc .vor identical"
    elif [ "$now_all" = unfinished ]; then
      echo "$name: FINISHED BEFORE, UNFINISHED NOW"
      failed=1
    else
      read -r rd ro rv <<<"$ref_all"
      read -r nd no nv <<<"$now_all"
      echo "$name: DIFFERENT:$([ "$rd" = "$nd" ] || echo -n " .doc")$([ "$ro" = "$no" ] || echo -n " .oc")$([ "$rv" = "$nv" ] || echo -n " .vor")"
      failed=1
    fi
  elif [ "$now_all" != unfinished ]; then
    read -r nd no nv <<<"$now_all"
    if [ "$ref_oc" = unfinished ] || [ -z "$ref_oc" ]; then
      echo "$name: finishes now; no reference for any output (.doc $nd .oc $no .vor $nv)"
    elif [ "$no" = "$ref_oc" ]; then
      echo "$name: finishes now; .oc identical; no reference for .doc $nd .vor $nv"
    else
      echo "$name: finishes now; .oc DIFFERENT"
      failed=1
    fi
  elif [ "$ref_oc" = unfinished ]; then
    echo "$name: unfinished, as in the reference"
  elif [ "$now_oc" = "$ref_oc" ]; then
    echo "$name: .oc identical (all three outputs unfinished, as in the reference)"
  elif [ "$now_oc" = unfinished ]; then
    echo "$name: -oc FINISHED BEFORE, UNFINISHED NOW"
    failed=1
  else
    echo "$name: .oc DIFFERENT"
    failed=1
  fi
done
exit $failed
