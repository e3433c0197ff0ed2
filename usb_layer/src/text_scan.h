// A cursor over a zero-terminated text for the small names the library parses.
#pragma once

#include <cstdint>

namespace usb_layer {

class TextScan {
public:
    explicit TextScan(const char* text) : at_(text) {}

    // Moves past word when the text continues with it, ignoring ASCII case.
    bool skipWord(const char* word);
    // Exactly four hex digits.
    bool hex16(std::uint16_t& value);
    // One or two decimal digits.
    bool smallDecimal(unsigned& value);
    bool atEnd() const { return *at_ == '\0'; }

private:
    const char* at_;
};

}  // namespace usb_layer
