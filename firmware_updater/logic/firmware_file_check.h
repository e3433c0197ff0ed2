#pragma once
// TEMPORARY STAND-IN, replaced at merge by the firmware file checks of the
// window program (same names and signatures). Checks a firmware file before
// the first connection to the device.

#include <wx/string.h>

#include <cstddef>

constexpr std::size_t FIRMWARE_FILE_SIZE_LIMIT = 4 * 1024 * 1024;
enum class FirmwareFileStatus { Clean, Damaged, TooLarge, Unreadable };
struct FirmwareFileCheck {
    FirmwareFileStatus status = FirmwareFileStatus::Unreadable;
    int damagedLines = 0;
    int firstDamagedLine = 0;  // 1-based
};

FirmwareFileCheck CheckFirmwareFile(const wxString& path, wxString& firmwareText);
wxString DamagedFirmwareQuestion(const FirmwareFileCheck& check);
wxString FirmwareTooLargeMessage(const wxString& path);
