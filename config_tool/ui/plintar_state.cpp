#include "plintar_state.h"

#include "platform/drive_scan.h"

#include <cstdlib>

PlintarState::PlintarState() : scanDrives(ScanDrives), exitProcess([](int status) { std::exit(status); }) {}

PlintarState& ProcessState() {
    static PlintarState state;
    return state;
}
