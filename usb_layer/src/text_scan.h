// A cursor over a zero-terminated text for the small names the library parses.
#pragma once

#include <cstdint>

namespace usb_layer {

class TextScan {
public:
    explicit TextScan(const char* text) : m_at(text) {}

    // Moves past word when the text continues with it, ignoring ASCII case.
    bool SkipWord(const char* word);
    // Exactly four hex digits.
    bool Hex16(std::uint16_t& value);
    // One or two decimal digits.
    bool SmallDecimal(unsigned& value);
    bool AtEnd() const { return *m_at == '\0'; }

private:
    const char* m_at;
};

}  // namespace usb_layer
