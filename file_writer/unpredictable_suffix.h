#pragma once
// The part of a temporary file's name that no one can guess.

#include <random>
#include <string>

// 16 hex digits from the system's random source.
inline std::string UnpredictableSuffix() {
    static const char HEX[] = "0123456789abcdef";
    std::random_device random;
    std::string suffix;
    for (int i = 0; i < 4; ++i) {
        unsigned value = random();
        for (int j = 0; j < 4; ++j, value >>= 4) suffix += HEX[value & 0xFu];
    }
    return suffix;
}
