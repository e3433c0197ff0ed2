#include "plintar_state.h"

#include "platform/device_discovery.h"

#include <cstdlib>

PlintarState::PlintarState() : scanDrives(ScanDrives), exitProcess([](int status) { std::exit(status); }) {}

PlintarState& ProcessState() {
    static PlintarState state;
    return state;
}
