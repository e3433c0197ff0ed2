#pragma once
// Exit status of drevlin-cli, one per kind of outcome, so that scripts can
// tell them apart. Listed in --help and in the README.

enum class CliExitCode : int {
    Done = 0,              // the command did what it was asked
    BadArguments = 2,      // unknown command, missing or extra file, misplaced option
    FileRefused = 3,       // the firmware file is unreadable, too large, damaged (without --force)
                           // or holds nothing for 0x0700-0x7FFF
    NoDevice = 4,          // the USB library cannot be used, no device, or its pipes do not open
    TransferFailed = 5,    // a command to the device failed or came back short (the device vanished)
    Mismatch = 6,          // the device does not hold the file's image
    OutputNotWritten = 7,  // the file for `read` or `eeprom` could not be written
};
