/*
 * Forwards the system calls to the platform's free functions through one object without state.
 */
#include "plintar_system.h"

#include <cstdlib>

namespace {

class RealSystem : public PlintarSystem {
public:
    // The leading :: picks the free function; without it the method would call itself.
    DriveScan ScanDrives() override { return ::ScanDrives(); }
    void ExitProcess(int status) override { std::exit(status); }
    LocalClock ReadClock() override { return ReadLocalClock(); }
};

}  // namespace

PlintarSystem& RealPlintarSystem() {
    static RealSystem system;
    return system;
}
