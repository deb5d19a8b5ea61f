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
./build/ostrel/ostrel run examples/holeplate.job --out output
./build/ostrel/ostrel run examples/bolts.job --out output
./build/ostrel/ostrel run examples/checks.job --out output
./build/ostrel/ostrel run examples/drawing.job --out output
echo "Results are in $(pwd)/output"
