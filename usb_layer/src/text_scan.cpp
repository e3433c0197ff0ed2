/*
 * Matches words and numbers at a cursor that moves only once the whole item has matched, so after
 * a failed call another form can be tried at the same place. Characters are compared with plain
 * ASCII ranges, which keeps the result independent of the locale.
 */
#include "text_scan.h"

namespace usb_layer {
namespace {

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

int HexDigit(char c) {
    c = Lower(c);
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

bool IsDecimal(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool TextScan::SkipWord(const char* word) {
    const char* p = m_at;
    for (; *word != '\0'; ++word, ++p) {
        if (*p == '\0' || Lower(*p) != Lower(*word)) {
            return false;
        }
    }
    m_at = p;
    return true;
}

bool TextScan::Hex16(std::uint16_t& value) {
    unsigned result = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = HexDigit(m_at[i]);  // stops at the terminating zero
        if (digit < 0) {
            return false;
        }
        // "1a2B" runs through 1, 26, 418 and 6699.
        result = result * 16 + static_cast<unsigned>(digit);
    }
    m_at += 4;
    value = static_cast<std::uint16_t>(result);
    return true;
}

bool TextScan::SmallDecimal(unsigned& value) {
    if (!IsDecimal(m_at[0])) {
        return false;
    }
    unsigned result = static_cast<unsigned>(m_at[0] - '0');
    int used = 1;
    // The second character may be read because the first was a digit, not the terminator. A third
    // digit is left unread: "123" gives 12 with the cursor on "3".
    if (IsDecimal(m_at[1])) {
        result = result * 10 + static_cast<unsigned>(m_at[1] - '0');
        used = 2;
    }
    m_at += used;
    value = result;
    return true;
}

}  // namespace usb_layer
