/*
 * Turns the fault list's text into a FaultPlan and looks faults up by kind and number.
 * ParseFaultPlan splits at commas and ParseFault at colons; an entry that fails in any of its
 * three parts goes to rejected whole, and the remaining entries are still read.
 */
#include "fault_plan.h"

#include "text.h"

namespace sim {

namespace {

std::optional<CommandKind> ParseKind(const std::string& word) {
    // Unknown is left out, so a fault cannot be set for it by name.
    for (CommandKind kind : {CommandKind::Identify, CommandKind::Eeprom, CommandKind::Erase,
                             CommandKind::Write, CommandKind::Read}) {
        if (word == KindName(kind)) return kind;
    }
    return std::nullopt;
}

std::optional<FaultMode> ParseMode(const std::string& word) {
    if (word == "short") return FaultMode::Short;
    if (word == "none") return FaultMode::NoAnswer;
    if (word == "vanish") return FaultMode::Vanish;
    if (word == "skip") return FaultMode::Skip;
    return std::nullopt;
}

std::optional<Fault> ParseFault(const std::string& entry) {
    std::vector<std::string> parts = Split(entry, ':');
    if (parts.size() != 3) return std::nullopt;
    std::optional<CommandKind> kind = ParseKind(Trim(parts[0]));
    std::optional<unsigned long> n = ParseNumber(Trim(parts[1]));
    std::optional<FaultMode> mode = ParseMode(Trim(parts[2]));
    // Commands are numbered from 1, so a fault at 0 could never match and is refused.
    if (!kind || !n || *n == 0 || !mode) return std::nullopt;
    return Fault{*kind, *n, *mode};
}

}  // namespace

std::optional<FaultMode> FaultPlan::For(CommandKind kind, unsigned long n) const {
    for (const Fault& fault : faults) {
        // The first match wins when two entries name the same kind and number.
        if (fault.kind == kind && fault.n == n) return fault.mode;
    }
    return std::nullopt;
}

FaultPlan ParseFaultPlan(const std::string& text) {
    FaultPlan plan;
    for (const std::string& raw : Split(text, ',')) {
        std::string entry = Trim(raw);
        // An empty entry is dropped without being listed as rejected.
        if (entry.empty()) continue;
        if (std::optional<Fault> fault = ParseFault(entry))
            plan.faults.push_back(*fault);
        else
            plan.rejected.push_back(entry);
    }
    return plan;
}

}  // namespace sim
