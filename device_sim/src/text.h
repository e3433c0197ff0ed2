#pragma once
// Small text helpers for reading the environment.

#include <optional>
#include <string>
#include <vector>

namespace sim {

std::vector<std::string> Split(const std::string& text, char separator);
std::string Trim(const std::string& text);
bool EqualsIgnoringCase(const char* a, const char* b);  // false when either is null

// Decimal, or hexadecimal with a 0x prefix; nothing else around it.
std::optional<unsigned long> ParseNumber(const std::string& text);

}  // namespace sim
