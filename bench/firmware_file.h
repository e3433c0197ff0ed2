#pragma once
// A full-size firmware file for the benchmarks: data records of 16 bytes
// covering device addresses 0x0700-0x7FFF, with right checksums, then the
// end-of-file record, CR LF line ends as the maker's tools write them.

#include <cstdint>
#include <cstdio>
#include <string>

inline std::string FullSizeFirmwareText() {
    std::string text;
    std::uint32_t seed = 2024;
    char line[64];
    for (unsigned address = 0x0700; address < 0x8000; address += 16) {
        unsigned sum = 16 + (address >> 8) + (address & 0xFF);
        int at = std::snprintf(line, sizeof line, ":10%04X00", address);
        for (int i = 0; i < 16; ++i) {
            seed = seed * 1103515245u + 12345u;
            const unsigned byte = (seed >> 16) & 0xFF;
            sum += byte;
            at += std::snprintf(line + at, sizeof line - at, "%02X", byte);
        }
        std::snprintf(line + at, sizeof line - at, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
        text += line;
    }
    text += ":00000001FF\r\n";
    return text;
}

inline bool WriteFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}
