#pragma once
// What the environment asks of the simulated device. Read afresh at every
// device count and every open, so a test can change it between connections.

#include "fault_plan.h"

#include <cstdint>
#include <set>
#include <string>

namespace sim {

struct Settings {
    std::string statePath = "mpusb-sim-state.bin";  // MPUSB_SIM_STATE
    unsigned long devices = 1;                      // MPUSB_SIM_DEVICES
    bool failOpenOut = false;                       // MPUSB_SIM_FAIL_OPEN
    bool failOpenIn = false;
    FaultPlan faults;                     // MPUSB_SIM_FAULTS
    std::set<std::uint32_t> corruptRead;  // MPUSB_SIM_CORRUPT_READ
    unsigned long latencyMs = 0;          // MPUSB_SIM_LATENCY_MS
    std::string logPath;                  // MPUSB_SIM_LOG; empty = no log
};

// Values that cannot be understood keep their defaults and are reported on
// standard error, so a misspelt test set-up does not pass silently.
Settings ReadSettings();

}  // namespace sim
