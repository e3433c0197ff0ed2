#pragma once
// Faults injected at the n-th command of a kind within one connection, read
// from a list such as "erase:3:none,write:1:short".

#include "command_kind.h"

#include <optional>
#include <string>
#include <vector>

namespace sim {

enum class FaultMode {
    Short,     // answer one byte shorter than the full answer
    NoAnswer,  // command carried out, but no answer comes back
    Vanish,    // the device disappears for the rest of the connection
    Skip,      // answered normally, but not carried out
};

struct Fault {
    CommandKind kind;
    unsigned long n;  // counted from 1
    FaultMode mode;
};

struct FaultPlan {
    std::vector<Fault> faults;
    std::vector<std::string> rejected;  // entries that could not be understood

    std::optional<FaultMode> For(CommandKind kind, unsigned long n) const;
};

FaultPlan ParseFaultPlan(const std::string& text);

}  // namespace sim
