#!/usr/bin/env bash
# Builds everything and runs the example job on the sample part; results go to output/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
mkdir -p output
./build/ostrel/ostrel run examples/sample.job --out output
./build/ostrel/ostrel run examples/electrode.job --out output
./build/ostrel/ostrel run examples/shape.job --out output
./build/ostrel/ostrel run examples/mold.job --out output
./build/ostrel/ostrel run examples/curves.job --out output
./build/ostrel/ostrel run examples/recognize.job --out output
./build/ostrel/ostrel run examples/electrode_docs.job --out output
./build/ostrel/ostrel run examples/electrode_sheets.job --out output
./build/ostrel/ostrel run examples/electrode_lists.job --out output
./build/ostrel/ostrel run examples/holeplate.job --out output
./build/ostrel/ostrel run examples/bolts.job --out output
./build/ostrel/ostrel run examples/checks.job --out output
./build/ostrel/ostrel run examples/drawing.job --out output
./build/ostrel/ostrel run examples/inspection.job --out output
./build/ostrel/ostrel run examples/surface.job --out output
# The utility job's fixed folder C:\temp is the output folder.
mkdir -p output/.drive_c
ln -sfn "$(pwd)/output" output/.drive_c/temp
OSTREL_DRIVE_C="$(pwd)/output/.drive_c" ./build/ostrel/ostrel run examples/utility.job --out output
echo "Results are in $(pwd)/output"
