#include "platform/windows/pe_machine.h"

#include <wx/file.h>
#include <wx/filename.h>

#include <wx/log.h>

#include <array>

namespace {

constexpr std::uint16_t MACHINE_I386 = 0x014c;
constexpr std::uint16_t MACHINE_AMD64 = 0x8664;
constexpr std::uint16_t MACHINE_ARM64 = 0xaa64;
constexpr std::uint16_t MACHINE_ARMNT = 0x01c4;

constexpr wxFileOffset PE_OFFSET_FIELD = 0x3c;  // e_lfanew of the DOS header

std::uint32_t LittleEndian32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

PeFile ReadPeFile(const wxString& path) {
    PeFile result;
    if (!wxFileName::FileExists(path)) return result;
    result.kind = PeFileKind::Unreadable;
    wxFile file;
    {
        wxLogNull quiet;  // the caller words the failure
        if (!file.Open(path, wxFile::read)) return result;
    }
    result.kind = PeFileKind::NotPe;
    std::array<unsigned char, 64> dosHeader{};
    if (file.Read(dosHeader.data(), dosHeader.size()) != static_cast<ssize_t>(dosHeader.size()))
        return result;
    if (dosHeader[0] != 'M' || dosHeader[1] != 'Z') return result;
    const std::uint32_t peOffset = LittleEndian32(dosHeader.data() + PE_OFFSET_FIELD);
    // The signature "PE\0\0", then the file header's first field, the machine.
    std::array<unsigned char, 6> peStart{};
    if (file.Seek(peOffset) == wxInvalidOffset) return result;
    if (file.Read(peStart.data(), peStart.size()) != static_cast<ssize_t>(peStart.size())) return result;
    if (peStart[0] != 'P' || peStart[1] != 'E' || peStart[2] != 0 || peStart[3] != 0) return result;
    result.kind = PeFileKind::Pe;
    result.machine = static_cast<std::uint16_t>(peStart[4] | peStart[5] << 8);
    return result;
}

std::uint16_t OwnPeMachine() {
#if defined(_M_ARM64) || defined(__aarch64__)
    return MACHINE_ARM64;
#elif defined(_WIN64)
    return MACHINE_AMD64;
#else
    return MACHINE_I386;
#endif
}

wxString PeMachineName(std::uint16_t machine) {
    switch (machine) {
        case MACHINE_I386:
            return "32-bit (x86)";
        case MACHINE_AMD64:
            return "64-bit (x64)";
        case MACHINE_ARM64:
            return "64-bit (ARM64)";
        case MACHINE_ARMNT:
            return "32-bit (ARM)";
        default:
            return wxString::Format("machine 0x%04x", machine);
    }
}
