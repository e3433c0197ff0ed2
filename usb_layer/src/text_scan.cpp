/*
 * Matches small pieces of text at a cursor that moves only when a whole piece has matched, so a
 * failed call leaves position and output as they were.
 */
#include "text_scan.h"

namespace usb_layer {
namespace {

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

int hexDigit(char c) {
    c = lower(c);
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

bool isDecimal(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool TextScan::skipWord(const char* word) {
    const char* p = at_;
    // A text that ends before the word does fails here, before p can pass the terminator.
    for (; *word != '\0'; ++word, ++p) {
        if (*p == '\0' || lower(*p) != lower(*word)) {
            return false;
        }
    }
    at_ = p;
    return true;
}

bool TextScan::hex16(std::uint16_t& value) {
    unsigned result = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexDigit(at_[i]);  // stops at the terminating zero
        if (digit < 0) {
            return false;
        }
        // "00ff" runs through 0, 0, 15 and 255; four digits always fit 16 bits.
        result = result * 16 + static_cast<unsigned>(digit);
    }
    at_ += 4;
    value = static_cast<std::uint16_t>(result);
    return true;
}

bool TextScan::smallDecimal(unsigned& value) {
    if (!isDecimal(at_[0])) {
        return false;
    }
    unsigned result = static_cast<unsigned>(at_[0] - '0');
    int used = 1;
    // A third digit is left in place: "123" gives 12 and leaves "3", which the caller's atEnd test
    // then rejects.
    if (isDecimal(at_[1])) {
        result = result * 10 + static_cast<unsigned>(at_[1] - '0');
        used = 2;
    }
    at_ += used;
    value = result;
    return true;
}

}  // namespace usb_layer
