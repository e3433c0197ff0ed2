// A whole firmware file into the program image, as the update does it: read,
// checked for damaged lines, built. The image and the record buffer are heap
// blocks of their exact sizes, so a byte placed past either one is reported.

#include "fuzz_support.h"
#include "logic/firmware_file_check.h"
#include "logic/hex_reader.h"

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
    const wxString path =
        WriteScratchFile("firmware.hex", std::string(reinterpret_cast<const char*>(data), size));
    wxString firmwareText;
    const FirmwareFileCheck check = CheckFirmwareFile(path, firmwareText);
    if (check.status == FirmwareFileStatus::Unreadable || check.status == FirmwareFileStatus::TooLarge)
        FuzzFailure("a small readable file was refused");
    if (firmwareText.length() != size) FuzzFailure("the text does not hold one character per byte");
    if ((check.status == FirmwareFileStatus::Damaged) != (check.damagedLines > 0) ||
        (check.damagedLines > 0 && check.firstDamagedLine < 1))
        FuzzFailure("the damaged-line count and the status disagree");

    std::unique_ptr<std::uint8_t[]> record(new std::uint8_t[RECORD_BUFFER_SIZE]);
    auto image = std::make_unique<ProgramImage>();
    const std::size_t placed = BuildProgramImage(firmwareText, record.get(), RECORD_BUFFER_SIZE, *image);

    // Nothing placed leaves the image erased; something placed can only be
    // counted where the file has at least two lines.
    if (placed == 0 && std::any_of(image->begin(), image->end(), [](std::uint8_t b) { return b != 0xFF; }))
        FuzzFailure("bytes changed in the image while none were placed");
    return 0;
}
