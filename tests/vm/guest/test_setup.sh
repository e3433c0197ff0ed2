# The start that the bench's test scripts share, sourced first:
#   source "$(dirname "$0")/test_setup.sh"
# Strict mode with the failing line named, a check that the script runs
# inside the bench (tests/vm/vm_run.sh sets BUILD_DIR, SOURCE_DIR, ...),
# the script's folder as $here, and fail and step.
set -euo pipefail
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
: "${BUILD_DIR:?run inside the bench (tests/vm/vm_run.sh)}"
here=$(cd "$(dirname "$0")" && pwd)

fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "[$SECONDS s] $*"; }
