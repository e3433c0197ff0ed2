#pragma once
// The processor a Windows program or library was built for, read from its
// file's PE header: what tells a library of the other bitness apart before
// the user is told only that it could not be loaded.

#include <wx/string.h>

#include <cstdint>

enum class PeFileKind {
    Missing,  // no such file
    Unreadable,
    NotPe,  // not a Windows program or library
    Pe,
};

struct PeFile {
    PeFileKind kind = PeFileKind::Missing;
    std::uint16_t machine = 0;  // IMAGE_FILE_MACHINE_*, for PeFileKind::Pe
};

PeFile ReadPeFile(const wxString& path);

// The machine this program was built for.
std::uint16_t OwnPeMachine();

// "32-bit (x86)", "64-bit (x64)", "64-bit (ARM64)", or the number.
wxString PeMachineName(std::uint16_t machine);
