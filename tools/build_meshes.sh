#!/usr/bin/env bash
# Generates the mesh and skeleton XML of one manifest and converts them to Ogre's binary form.
set -euo pipefail
manifest=$1; gendir=$2; outdir=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$gendir"; mkdir -p "$gendir" "$outdir"
python3 "$here/make_mesh.py" "$manifest" "$gendir"
cd "$gendir"
shopt -s nullglob
for xml in *.skeleton.xml *.mesh.xml; do
  OgreXMLConverter -q "$xml" "$outdir/${xml%.xml}" >/dev/null
done
