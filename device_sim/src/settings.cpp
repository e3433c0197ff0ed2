/*
 * Fills a Settings from environment variables, starting from the defaults declared in the struct.
 * Each variable goes through one lookup that treats empty as unset, then is taken as it stands,
 * parsed here or handed to the fault plan parser. Rejected input is printed and reading goes on,
 * so one bad variable does not stop the others.
 */
#include "settings.h"

#include "text.h"

#include <cstdio>
#include <cstdlib>

namespace sim {

namespace {

// An empty variable counts as unset.
const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

void Complain(const char* name, const std::string& value) {
    std::fprintf(stderr, "simulated mpusbapi: ignoring %s value '%s'\n", name, value.c_str());
}

// The target is written only after a successful parse, so it must already hold its default. " 0x10
// " gives 16; blanks alone are trimmed to nothing, fail to parse and are reported.
void ReadNumber(const char* name, unsigned long& target) {
    const char* value = Variable(name);
    if (!value) return;
    if (std::optional<unsigned long> number = ParseNumber(Trim(value)))
        target = *number;
    else
        Complain(name, value);
}

void ReadFailOpen(Settings& settings) {
    const char* value = Variable("MPUSB_SIM_FAIL_OPEN");
    if (!value) return;
    std::string word = Trim(value);
    if (word == "out") {
        settings.failOpenOut = true;
    } else if (word == "in") {
        settings.failOpenIn = true;
    } else if (word == "both") {
        settings.failOpenOut = settings.failOpenIn = true;
    } else {
        Complain("MPUSB_SIM_FAIL_OPEN", value);
    }
}

void ReadCorruptAddresses(Settings& settings) {
    const char* value = Variable("MPUSB_SIM_CORRUPT_READ");
    if (!value) return;
    for (const std::string& raw : Split(value, ',')) {
        std::string entry = Trim(raw);
        // A doubled or trailing comma brings no complaint: "0x10,,16" leaves one address, 16, as
        // the set drops duplicates.
        if (entry.empty()) continue;
        std::optional<unsigned long> address = ParseNumber(entry);
        // The 24-bit limit also keeps the cast below from losing bits.
        if (address && *address <= 0xFFFFFF)
            settings.corruptRead.insert(static_cast<std::uint32_t>(*address));
        else
            Complain("MPUSB_SIM_CORRUPT_READ", entry);
    }
}

}  // namespace

Settings ReadSettings() {
    Settings settings;
    if (const char* state = Variable("MPUSB_SIM_STATE")) settings.statePath = state;
    ReadNumber("MPUSB_SIM_DEVICES", settings.devices);
    ReadFailOpen(settings);
    if (const char* faults = Variable("MPUSB_SIM_FAULTS")) {
        settings.faults = ParseFaultPlan(faults);
        for (const std::string& entry : settings.faults.rejected) Complain("MPUSB_SIM_FAULTS", entry);
    }
    ReadCorruptAddresses(settings);
    ReadNumber("MPUSB_SIM_LATENCY_MS", settings.latencyMs);
    if (const char* log = Variable("MPUSB_SIM_LOG")) settings.logPath = log;
    return settings;
}

}  // namespace sim
