// One line of a firmware file into the record buffer. The buffer is exactly
// as large as the caller says (a heap block, so that AddressSanitizer sees
// any byte written past it); its size comes from the input too, to reach the
// bound for short buffers as well as the 512 bytes of the update.

#include "fuzz_support.h"
#include "hex_reference.h"
#include "logic/hex_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartToolkitForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // First byte: 0 means the update's 512-byte buffer, anything else that many bytes.
    const std::size_t recordSize = data[0] == 0 ? RECORD_BUFFER_SIZE : data[0];
    // The rest is one line, one character per byte, as the reader reads files.
    wxString line;
    for (std::size_t i = 1; i < size; ++i) line += wxUniChar(static_cast<unsigned>(data[i]));

    std::unique_ptr<std::uint8_t[]> record(new std::uint8_t[recordSize]());
    DecodeHexLine(line, record.get(), recordSize);

    // The line decodes as its record characters alone do (those hold no
    // removed characters and no blanks at the ends, so nothing is left out).
    std::unique_ptr<std::uint8_t[]> bare(new std::uint8_t[recordSize]());
    std::copy_n(record.get(), recordSize, bare.get());
    DecodeHexLine(reference::RecordCharacters(line), bare.get(), recordSize);
    if (!std::equal(record.get(), record.get() + recordSize, bare.get()))
        FuzzFailure("a line and its record characters decode differently");

    // Lower and upper case decode alike.
    std::unique_ptr<std::uint8_t[]> upper(new std::uint8_t[recordSize]());
    DecodeHexLine(line.Upper(), upper.get(), recordSize);
    wxString digits;
    for (wxUniChar c : line)
        if (c != ':' && c != '\n' && c != '\r') digits += c;
    const std::size_t decoded = std::min(recordSize, digits.length() / 2 + digits.length() % 2);
    for (std::size_t i = 0; i < decoded; ++i)
        if (record[i] != upper[i]) FuzzFailure("a line and its upper-case copy decode differently");
    return 0;
}
