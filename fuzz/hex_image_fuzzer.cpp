// A whole firmware file into the program image, as the update does it: read,
// decoded and checked in one pass, built from what that pass kept. The image
// and the record buffer are heap blocks of their exact sizes, so a byte
// placed past either one is reported; the verdict and the image must be
// those of the plain line-by-line reading of the same text.

#include "fuzz_support.h"
#include "hex_reference.h"
#include "logic/hex_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartToolkitForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    const wxString path = WriteScratchFile("firmware.hex", content);
    DecodedFirmware decoded;
    const FirmwareFileCheck check = CheckFirmwareFile(path, decoded);
    if (check.status == FirmwareFileStatus::Unreadable || check.status == FirmwareFileStatus::TooLarge)
        FuzzFailure("a small readable file was refused");

    wxString text;
    if (ReadFirmwareFile(path, size + 1, text) != FirmwareReadResult::Read || text.length() != size)
        FuzzFailure("the text does not hold one character per byte");

    // The verdict: the same lines as the plain reading, and the status they make.
    const reference::Check expected = reference::CheckText(text);
    if (check.damagedLines != expected.damagedLines || check.firstDamagedLine != expected.firstDamagedLine ||
        check.soundLines != expected.soundLines || check.endOfFileRecord != expected.endOfFileRecord)
        FuzzFailure("the check counts other lines than the plain reading");
    const bool notHex = check.soundLines == 0 || check.damagedLines > check.soundLines;
    const bool damaged = check.damagedLines > 0 || !check.endOfFileRecord;
    const FirmwareFileStatus status = notHex    ? FirmwareFileStatus::NotHex
                                      : damaged ? FirmwareFileStatus::Damaged
                                                : FirmwareFileStatus::Clean;
    if (check.status != status) FuzzFailure("the status does not follow from the lines");

    // The image: byte for byte what the plain reading builds, with the
    // buffer holding an earlier answer's bytes in both.
    std::unique_ptr<std::uint8_t[]> record(new std::uint8_t[RECORD_BUFFER_SIZE]);
    std::fill_n(record.get(), RECORD_BUFFER_SIZE, std::uint8_t{0xA5});
    auto image = std::make_unique<ProgramImage>();
    const std::size_t placed = BuildProgramImage(decoded, record.get(), RECORD_BUFFER_SIZE, *image);

    std::unique_ptr<std::uint8_t[]> referenceRecord(new std::uint8_t[RECORD_BUFFER_SIZE]);
    std::fill_n(referenceRecord.get(), RECORD_BUFFER_SIZE, std::uint8_t{0xA5});
    auto referenceImage = std::make_unique<ProgramImage>();
    const std::size_t referencePlaced =
        reference::BuildImage(text, referenceRecord.get(), RECORD_BUFFER_SIZE, *referenceImage);
    if (placed != referencePlaced || *image != *referenceImage)
        FuzzFailure("the image differs from the plain reading's");

    // Nothing placed leaves the image erased.
    if (placed == 0 && std::any_of(image->begin(), image->end(), [](std::uint8_t b) { return b != 0xFF; }))
        FuzzFailure("bytes changed in the image while none were placed");
    return 0;
}
