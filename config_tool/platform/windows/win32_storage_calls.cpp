// The drive scan's storage calls done by Win32: the table the program's scan
// calls through.

#include "platform/windows/drive_scan.h"

#include <windows.h>
#include <winioctl.h>

namespace {

std::uint32_t LogicalDriveMask() {
    return static_cast<std::uint32_t>(GetLogicalDrives());
}

DriveKind DriveTypeOf(char letter) {
    const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
    switch (GetDriveTypeW(root)) {
        case DRIVE_REMOVABLE:
            return DriveKind::Removable;
        case DRIVE_FIXED:
            return DriveKind::Fixed;
        default:
            return DriveKind::Other;
    }
}

bool OpenVolume(char letter, VolumeHandle& volume) {
    // The volume itself, opened for device queries only: no read or write access.
    const wchar_t path[] = {L'\\', L'\\', L'?', L'\\', static_cast<wchar_t>(letter), L':', L'\0'};
    const HANDLE handle =
        CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    volume = handle;
    return true;
}

bool QueryStorageDescriptor(VolumeHandle volume, std::uint8_t* buffer, std::size_t size) {
    STORAGE_PROPERTY_QUERY query = {};
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    DWORD returned = 0;
    return DeviceIoControl(static_cast<HANDLE>(volume), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query,
                           buffer, static_cast<DWORD>(size), &returned, nullptr) != FALSE;
}

void CloseVolume(VolumeHandle volume) {
    CloseHandle(static_cast<HANDLE>(volume));
}

bool VolumeIsReadOnly(char letter) {
    const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
    DWORD flags = 0;
    if (!GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)) return false;
    return (flags & FILE_READ_ONLY_VOLUME) != 0;
}

bool UserMayWriteRoot(char letter) {
    // Opening the folder for the right to add a file checks this user's
    // access to it without creating anything.
    const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
    const HANDLE folder =
        CreateFileW(root, FILE_ADD_FILE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return false;
    CloseHandle(folder);
    return true;
}

}  // namespace

WindowsStorageCalls& DriveScanStorageCalls() {
    static WindowsStorageCalls calls{LogicalDriveMask,       DriveTypeOf, OpenVolume,
                                     QueryStorageDescriptor, CloseVolume, VolumeIsReadOnly,
                                     UserMayWriteRoot};
    return calls;
}
