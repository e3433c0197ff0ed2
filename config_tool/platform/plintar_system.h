#pragma once
// What plintar and plintar-cli ask of the system outside them: the drive
// scan, the PC's clock and the end of the process. The real system by
// default; tests hand their own.

#include "logic/device_config_record.h"
#include "platform/drive_scan.h"

class PlintarSystem {
public:
    virtual ~PlintarSystem() = default;
    // Finds the connected device drives and what the scan saw of every disk.
    virtual DriveScan ScanDrives() = 0;
    // Ends the process at once with the given status.
    virtual void ExitProcess(int status) = 0;
    // Reads the PC's local date and time for a device record.
    virtual LocalClock ReadClock() = 0;
};

// The real system: this platform's drive scan, exit() and the PC's clock.
PlintarSystem& RealPlintarSystem();
