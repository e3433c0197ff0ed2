#pragma once
// Exit status of plintar-cli, one per kind of outcome, so that scripts can
// tell them apart. Listed in --help and in the README. Where drives end
// differently, the highest status is the program's.

enum class CliExitCode : int {
    Done = 0,                // the command did what it was asked; check: every device matches
    Differs = 1,             // check: a device's config.cfg differs from what write would put there
    BadArguments = 2,        // unknown command, a missing or extra argument
    SettingsRefused = 3,     // config.ini holds settings plintar's Save refuses
    NoDevice = 4,            // the drive scan found no device drive
    DriveFailed = 5,         // a drive gone since the scan, not writable or full, or no config.cfg to show
    NotPlintarRecord = 6,    // a config.cfg that plintar would never write
    SettingsUnreadable = 7,  // write, check: config.ini is there but cannot be read
};

inline CliExitCode Worse(CliExitCode a, CliExitCode b) {
    return static_cast<int>(a) >= static_cast<int>(b) ? a : b;
}
