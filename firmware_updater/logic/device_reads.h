#pragma once
// Reading the device without changing it: its whole EEPROM and its program
// memory 0x0700-0x7FFF, over a connection that is open, or as a step of its
// own that opens the connection and tells the user what failed. The window
// program's update and drevlin-cli use the same steps.

#include "ports/update_environment.h"
#include "update_data.h"

#include <cstdint>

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
