#!/usr/bin/env bash
# Writes the MP3 sounds of our data set from a manifest.
# Rows, whitespace separated, '#' starts a comment:
#     NAME.mp3 SECONDS KIND FREQ
# KIND: tone (sine), chord (a looping music bed), noise (burst), sweep (falling tone).
set -euo pipefail
manifest=$1
outdir=$2
mkdir -p "$outdir"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
lineno=0
while IFS= read -r line || [ -n "$line" ]; do
  lineno=$((lineno + 1))
  line=${line%%#*}
  read -r name secs kind freq _ <<<"$line" || true
  [ -n "${name:-}" ] || continue
  if [ -z "${secs:-}" ] || [ -z "${kind:-}" ] || [ -z "${freq:-}" ]; then
    echo "$manifest:$lineno: bad sound row" >&2
    exit 1
  fi
  wav="$tmp/${name%.mp3}.wav"
  case "$kind" in
    tone)  sox -q -n -r 44100 -c 1 "$wav" synth "$secs" sine "$freq" fade 0.01 "$secs" 0.05 vol 0.5 ;;
    chord) sox -q -n -r 44100 -c 1 "$wav" synth "$secs" sine "$freq" sine "$(( freq * 5 / 4 ))" sine "$(( freq * 3 / 2 ))" remix - tremolo 2 40 vol 0.4 ;;
    noise) sox -q -n -r 44100 -c 1 "$wav" synth "$secs" pinknoise fade 0.005 "$secs" "$secs" vol 0.5 ;;
    sweep) sox -q -n -r 44100 -c 1 "$wav" synth "$secs" sine "$freq-$(( freq / 4 ))" fade 0.01 "$secs" 0.05 vol 0.5 ;;
    *) echo "$manifest:$lineno: unknown sound kind $kind" >&2; exit 1 ;;
  esac
  lame --quiet -b 64 "$wav" "$outdir/$name"
done <"$manifest"
