#pragma once
// The bootloader's commands (one 64-byte packet out, one answer back) and the
// reads of the device built from them: its whole EEPROM and its program
// memory 0x0700-0x7FFF, over a connection that is open, or as a step of its
// own that opens the connection and tells the user what failed. The window
// program's update and drevlin-cli use the same steps.

#include "hex_file.h"
#include "ports/mpusb_link.h"
#include "ports/update_environment.h"

#include <array>
#include <cstddef>
#include <cstdint>

constexpr std::size_t BOOT_PACKET_SIZE = 64;
constexpr std::size_t BOOT_HEADER_SIZE = 5;
constexpr std::uint32_t BOOT_TIMEOUT_MS = 1000;
constexpr std::size_t IDENT_TEXT_SIZE = 9;
// Answer bytes an Identify asks for: the update and the reads of program
// memory take the whole 14-byte answer, the EEPROM backup none.
constexpr std::uint32_t IDENTIFY_FULL_ANSWER = BOOT_HEADER_SIZE + IDENT_TEXT_SIZE;
constexpr std::uint32_t IDENTIFY_NO_ANSWER = 0;

enum BootCommandCode : std::uint8_t {
    CMD_READ_PROGRAM_MEMORY = 0x01,
    CMD_WRITE_PROGRAM_MEMORY = 0x02,
    CMD_ERASE_PROGRAM_MEMORY = 0x03,
    CMD_READ_EEPROM = 0x04,
    CMD_IDENTIFY = 0x7A,
};

constexpr std::size_t ERASE_BLOCK = 64;  // bytes per erase command
constexpr std::size_t WRITE_BLOCK = 48;  // bytes per write / read command
constexpr std::size_t EEPROM_SIZE = 256;
constexpr std::size_t EEPROM_BLOCK = 16;
// The longest answer a read brings: ReadProgramMemory's 5 + 48 bytes.
constexpr std::size_t READ_ANSWER_SIZE = BOOT_HEADER_SIZE + WRITE_BLOCK;

// One command ready to send: the packet (bytes not set are zero), how many of
// its bytes go out (5 + length field) and how many answer bytes are expected.
struct BootPacket {
    std::uint8_t bytes[BOOT_PACKET_SIZE];
    std::uint32_t bytesToSend;
    std::uint32_t expectedAnswer;
};

// The identification text the bootloader accepts (a build setting).
const char* IdentificationText();

BootPacket MakeIdentify(std::uint32_t expectedAnswer);  // IDENTIFY_FULL_ANSWER or IDENTIFY_NO_ANSWER
BootPacket MakeReadEeprom(std::uint8_t eepromAddress);  // 0x00-0xF0
BootPacket MakeEraseProgramMemory(std::size_t imageOffset);
// Carries the 48 image bytes from `imageOffset`; bytes beyond the image's end are 0xFF.
BootPacket MakeWriteProgramMemory(std::size_t imageOffset, const ProgramImage& image);
BootPacket MakeReadProgramMemory(std::size_t imageOffset);

// The answer lands in `answer`, which must hold the command's expected answer.
// Returns SendReceive's result (SR_EXACT, SR_SHORT or SR_FAILED).
int SendCommand(MpusbLink& link, const BootPacket& packet, std::uint8_t* answer);

// ---- One step of the progress window during a pass over program memory ----

// Progress steps come at the image offsets that are multiples of 328: every
// 41st command of a pass.
constexpr std::size_t PROGRESS_STRIDE = 328;

// Sets the gauge, marks it for repainting and lets the screen catch up.
inline void ProgressStep(UpdateProgress& progress, UpdateGauge gauge, std::size_t value) {
    progress.SetGauge(gauge, static_cast<int>(value));
    progress.RefreshWindow();
    progress.Yield();
}

// ---- Reading the device without changing it ---------------------------------

// Byte k = EEPROM address k.
using EepromImage = std::array<std::uint8_t, EEPROM_SIZE>;

// Identifies itself (asking for no answer), then reads the 256 EEPROM bytes,
// 16 per command. False at the first command that does not bring its full
// answer. Uses an answer buffer of its own, released before it returns.
bool ReadDeviceEeprom(MpusbLink& link, EepromImage& eeprom);

// Reads program memory 0x0700-0x7FFF into `image`, 48 bytes per command,
// driving the Program gauge (full at the end). False at the first command
// that does not bring its full answer. `answer` holds at least
// READ_ANSWER_SIZE bytes.
bool ReadProgramPass(MpusbLink& link, UpdateProgress& progress, ProgramImage& image, std::uint8_t* answer);

// How a read step ended; the user has been told of a failure.
enum class DeviceReadResult {
    Read,
    NotConnected,   // the library, the device or its pipes failed: the connector has said which
    TransferFailed  // a command failed or came back short (the device vanished, for example)
};

// Opens `connector` and reads the EEPROM (ReadDeviceEeprom). A failing
// command is reported as "Please connect device first!" (information box,
// caption "Message"). After a good read the pipes stay open for the caller,
// who closes them; after a failure they are left to the connector's end.
DeviceReadResult ReadEepromFromDevice(MpusbLink& connector, UpdateEnvironment& environment,
                                      EepromImage& eeprom);

// Opens `connector`, identifies itself asking for the full answer (as the
// update does) and reads program memory into `image` (cleared first) in the
// Read pass of a progress window, closed again before it returns. A failing
// command is reported as "Error reading the device's program memory!" (error
// box, caption "Error"). The pipes are left as ReadEepromFromDevice leaves them.
DeviceReadResult ReadProgramFromDevice(MpusbLink& connector, UpdateEnvironment& environment,
                                       ProgramImage& image);
