#!/usr/bin/env bash
# Set up a fresh Debian machine, build the optimised kit and run its
# demonstration: krfinfo describes the text sample in testdata/ and the binary
# twin that our writer makes of it, krfreport makes an HTML, a presentation
# and a word-processor report of the block's load history (ten states: its
# range table as table and chart, whose stress axis runs through negative
# labels, a picture of its model), krfpicture draws the block sample's last
# state with its stress fringes and legend into a PNG picture, and again
# with a cutting plane and an isosurface, krfxinfo the sample archive it
# writes through the KRFx blocks, deflated and stored, with their load
# times; krfexport writes the text sample through every exporter of the
# export library and describes the KRFx archives it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/env.sh
cmake --preset release
cmake --build --preset release -j "$jobs"
krfinfo=build/release/tools/krfinfo/krfinfo
mkdir -p build/release/demo-files
"$krfinfo" --write-binary testdata/plate.krf build/release/demo-files/plate-binary.krf
"$krfinfo" testdata/plate.krf
"$krfinfo" build/release/demo-files/plate-binary.krf
"$krfinfo" testdata/block.krf
build/release/tools/krfreport/krfreport testdata/block-history.krf build/release/demo-files
build/release/tools/krfpicture/krfpicture testdata/block.krf --state 3 --scalar 5 \
    build/release/demo-files/block-stress.png
echo "Picture: build/release/demo-files/block-stress.png"
build/release/tools/krfpicture/krfpicture testdata/block.krf --state 3 --scalar 5 \
    --cut 1.5,0.5,0.2,1,0,0 --iso 5:200 build/release/demo-files/block-cut-iso.png
echo "Picture: build/release/demo-files/block-cut-iso.png"
krfxinfo=build/release/tools/krfxinfo/krfxinfo
"$krfxinfo" --write-sample build/release/demo-files/sample-deflated.krfx
"$krfxinfo" --write-sample build/release/demo-files/sample-stored.krfx stored
"$krfxinfo" build/release/demo-files/sample-deflated.krfx
"$krfxinfo" build/release/demo-files/sample-stored.krfx
build/release/tools/krfexport/krfexport testdata/plate.krf build/release/demo-files
