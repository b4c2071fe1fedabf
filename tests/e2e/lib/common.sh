# What every end-to-end script starts with; each sources it right after its own header comment:
#   bash tests/e2e/NAME.sh <path-to-tinyfront> [<repo-root>]
# (CTest passes both; the root defaults to the checkout this file lies in.) It gives the script
# bin, root and build (the build folder), a scratch folder $tmp that goes on exit, fail(), and
# drawn: the command to put before a run that draws.
set -u
bin=${1:?the first argument is the tinyfront program to test}
root=${2:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)}
build=${TF_BUILD_DIR:-$(dirname "$bin")/..}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Under the sanitizers the software GL driver leaves allocations behind in a library it unloads
# before the leak check, where no suppression can name it: leaks are the headless runs' to find.
drawn=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")
