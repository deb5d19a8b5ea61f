# Sourced by the build scripts: from the repository's top, with what is missing installed, sets
# `jobs` (one per core) and `generator` (Ninja where it is there).
cd "$(dirname "${BASH_SOURCE[0]}")/.."
./scripts/install-deps.sh
jobs=$(nproc)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
