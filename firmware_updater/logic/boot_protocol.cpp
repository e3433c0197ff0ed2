#include "boot_protocol.h"

#include <wx/intl.h>

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t COMMAND_BYTE = 0;
constexpr std::size_t LENGTH_BYTE = 1;
constexpr std::size_t ADDRESS_LOW_BYTE = 2;
constexpr std::size_t ADDRESS_HIGH_BYTE = 3;
constexpr std::size_t ADDRESS_UPPER_BYTE = 4;
constexpr std::size_t DATA_BYTE = BOOT_HEADER_SIZE;

constexpr std::size_t ERASE_LENGTH = 2;  // the erase command carries two zero bytes
constexpr std::uint32_t ERASE_ANSWER = 1;
constexpr std::uint32_t WRITE_ANSWER = 1;

// sizeof counts the terminating zero, hence the + 1. MakeIdentify copies exactly nine characters,
// so a shorter text would be read past its end.
static_assert(sizeof(MPUSB_IDENT_TEXT) == IDENT_TEXT_SIZE + 1, "the identification text has nine characters");

// A cleared packet with its header filled in; sends 5 + `length` bytes.
BootPacket MakePacket(BootCommandCode command, std::size_t length, std::uint32_t address,
                      std::uint32_t expectedAnswer) {
    // The erase command's two data bytes are never set later and rely on this clearing.
    BootPacket packet{};
    packet.bytes[COMMAND_BYTE] = command;
    packet.bytes[LENGTH_BYTE] = static_cast<std::uint8_t>(length);
    // The address goes out low byte first: image offset 48 is device address 0x0730, sent as 30 07
    // 00.
    packet.bytes[ADDRESS_LOW_BYTE] = static_cast<std::uint8_t>(address & 0xFF);
    packet.bytes[ADDRESS_HIGH_BYTE] = static_cast<std::uint8_t>((address >> 8) & 0xFF);
    packet.bytes[ADDRESS_UPPER_BYTE] = static_cast<std::uint8_t>((address >> 16) & 0xFF);
    packet.bytesToSend = static_cast<std::uint32_t>(BOOT_HEADER_SIZE + length);
    packet.expectedAnswer = expectedAnswer;
    return packet;
}

std::uint32_t ProgramAddress(std::size_t imageOffset) {
    return static_cast<std::uint32_t>(IMAGE_BASE + imageOffset);
}

}  // namespace

const char* IdentificationText() {
    return MPUSB_IDENT_TEXT;
}

BootPacket MakeIdentify(std::uint32_t expectedAnswer) {
    BootPacket packet = MakePacket(CMD_IDENTIFY, IDENT_TEXT_SIZE, 0, expectedAnswer);
    std::copy_n(IdentificationText(), IDENT_TEXT_SIZE, packet.bytes + DATA_BYTE);
    return packet;
}

BootPacket MakeReadEeprom(std::uint8_t eepromAddress) {
    return MakePacket(CMD_READ_EEPROM, EEPROM_BLOCK, eepromAddress,
                      static_cast<std::uint32_t>(BOOT_HEADER_SIZE + EEPROM_BLOCK));
}

BootPacket MakeEraseProgramMemory(std::size_t imageOffset) {
    return MakePacket(CMD_ERASE_PROGRAM_MEMORY, ERASE_LENGTH, ProgramAddress(imageOffset), ERASE_ANSWER);
}

BootPacket MakeWriteProgramMemory(std::size_t imageOffset, const ProgramImage& image) {
    BootPacket packet =
        MakePacket(CMD_WRITE_PROGRAM_MEMORY, WRITE_BLOCK, ProgramAddress(imageOffset), WRITE_ANSWER);
    // The last block reaches past the image (device addresses 0x8000 on):
    // those bytes go out erased, the image is never read past its end.
    for (std::size_t j = 0; j < WRITE_BLOCK; ++j) {
        // The last block starts at offset 30960, so from j = 16 on the index reaches the image's
        // 30976 bytes.
        const std::size_t index = imageOffset + j;
        packet.bytes[DATA_BYTE + j] = index < image.size() ? image[index] : 0xFF;
    }
    return packet;
}

BootPacket MakeReadProgramMemory(std::size_t imageOffset) {
    // The length field is the number of bytes wanted back, yet MakePacket counts it as data too,
    // so 48 zero bytes follow the header.
    return MakePacket(CMD_READ_PROGRAM_MEMORY, WRITE_BLOCK, ProgramAddress(imageOffset),
                      static_cast<std::uint32_t>(BOOT_HEADER_SIZE + WRITE_BLOCK));
}

int SendCommand(MpusbLink& link, const BootPacket& packet, std::uint8_t* answer) {
    std::uint32_t answerLength = packet.expectedAnswer;
    return link.SendReceive(packet.bytes, packet.bytesToSend, answer, &answerLength, BOOT_TIMEOUT_MS,
                            BOOT_TIMEOUT_MS);
}

// ---- Reading the device ----------------------------------------------------------

namespace {

constexpr std::size_t EEPROM_ANSWER_SIZE = 22;  // the longest answer: ReadEeprom's 21 bytes

}  // namespace

bool ReadDeviceEeprom(MpusbLink& link, EepromImage& eeprom) {
    std::vector<std::uint8_t> answer(EEPROM_ANSWER_SIZE);
    SendCommand(link, MakeIdentify(IDENTIFY_NO_ANSWER), answer.data());  // result not needed

    for (std::size_t address = 0; address < EEPROM_SIZE; address += EEPROM_BLOCK) {
        if (SendCommand(link, MakeReadEeprom(static_cast<std::uint8_t>(address)), answer.data()) != SR_EXACT)
            return false;
        std::copy_n(answer.begin() + BOOT_HEADER_SIZE, EEPROM_BLOCK, eeprom.begin() + address);
    }
    return true;
}

bool ReadProgramPass(MpusbLink& link, UpdateProgress& progress, ProgramImage& image, std::uint8_t* answer) {
    for (std::size_t offset = 0; offset < IMAGE_SIZE; offset += WRITE_BLOCK) {
        if (SendCommand(link, MakeReadProgramMemory(offset), answer) != SR_EXACT) return false;
        // The last answer reaches 32 bytes past the image; those are not kept.
        const std::size_t count = std::min(WRITE_BLOCK, IMAGE_SIZE - offset);
        std::copy_n(answer + BOOT_HEADER_SIZE, count, image.begin() + offset);
        if (offset % PROGRESS_STRIDE == 0) ProgressStep(progress, UpdateGauge::Program, offset);
    }
    progress.SetGauge(UpdateGauge::Program, GAUGE_RANGE);
    return true;
}

DeviceReadResult ReadEepromFromDevice(MpusbLink& connector, UpdateEnvironment& environment,
                                      EepromImage& eeprom) {
    if (!connector.Open()) return DeviceReadResult::NotConnected;
    if (ReadDeviceEeprom(connector, eeprom)) return DeviceReadResult::Read;
    environment.ShowInformation(_("Please connect device first!"), _("Message"));
    return DeviceReadResult::TransferFailed;
}

DeviceReadResult ReadProgramFromDevice(MpusbLink& connector, UpdateEnvironment& environment,
                                       ProgramImage& image) {
    if (!connector.Open()) return DeviceReadResult::NotConnected;
    image.fill(0);
    std::vector<std::uint8_t> answer(READ_ANSWER_SIZE);
    SendCommand(connector, MakeIdentify(IDENTIFY_FULL_ANSWER), answer.data());  // result not needed

    std::unique_ptr<UpdateProgress> progress = environment.ShowProgress();
    progress->BeginPass(UpdatePass::Read);
    if (ReadProgramPass(connector, *progress, image, answer.data())) return DeviceReadResult::Read;
    // Shown while the progress window is still there, as the update's errors are.
    environment.ShowError(_("Error reading the device's program memory!"), _("Error"));
    return DeviceReadResult::TransferFailed;
}
