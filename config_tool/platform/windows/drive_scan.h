#pragma once
// Finding the download devices among Windows' drive letters: a USB storage
// device whose vendor identification is exactly "QLM". Written over a table
// of the Windows storage calls it needs, so that it builds and is tested
// anywhere; the table of Win32's calls is win32_storage_calls.cpp, and the
// program's scan over it (ScanDrives, IsStillConnected) system_drive_scan.cpp.

#include "platform/drive_candidates.h"

#include <cstddef>
#include <cstdint>
#include <string>

enum class DriveKind { Removable, Fixed, Other };

using VolumeHandle = void*;

// Every storage call the scan makes, in one table.
struct WindowsStorageCalls {
    // GetLogicalDrives: bit 0 is A.
    std::uint32_t (*logicalDriveMask)();
    // GetDriveTypeW on "<letter>:\".
    DriveKind (*driveTypeOf)(char letter);
    // CreateFileW on "\\?\<letter>:"; false when the volume cannot be opened.
    bool (*openVolume)(char letter, VolumeHandle& volume);
    // IOCTL_STORAGE_QUERY_PROPERTY (standard device-property query) into
    // `buffer` of `size` bytes, the size its own Size field also states.
    bool (*queryStorageDescriptor)(VolumeHandle volume, std::uint8_t* buffer, std::size_t size);
    // CloseHandle.
    void (*closeVolume)(VolumeHandle volume);
    // GetVolumeInformationW on "<letter>:\": the FILE_READ_ONLY_VOLUME flag.
    bool (*volumeIsReadOnly)(char letter);
    // Whether this user may add a file to "<letter>:\" (asked of the folder's
    // access rights; nothing is written).
    bool (*userMayWriteRoot)(char letter);
};

// The table the program's scan calls through: Win32's unless a test build
// has replaced its entries before the scan (the build the tests under wine
// use, which has no USB drive to show). Defined with Win32's calls, on
// Windows only.
WindowsStorageCalls& DriveScanStorageCalls();

// Layout of STORAGE_DEVICE_DESCRIPTOR (winioctl.h), little-endian:
//   0 DWORD Version, 4 DWORD Size, 8 BYTE DeviceType, 9 BYTE DeviceTypeModifier,
//   10 BOOLEAN RemovableMedia, 11 BOOLEAN CommandQueueing, 12 DWORD VendorIdOffset,
//   16 DWORD ProductIdOffset, 20 DWORD ProductRevisionOffset,
//   24 DWORD SerialNumberOffset, 28 STORAGE_BUS_TYPE BusType (4 bytes),
//   32 DWORD RawPropertiesLength, 36 BYTE RawDeviceProperties[].
constexpr std::size_t DESCRIPTOR_SIZE_OFFSET = 4;
constexpr std::size_t DESCRIPTOR_VENDOR_ID_OFFSET = 12;
constexpr std::size_t DESCRIPTOR_BUS_TYPE_OFFSET = 28;
constexpr std::uint32_t BUS_TYPE_USB = 7;  // BusTypeUsb

// The first query only looks at the bus; the second, larger one holds the texts.
constexpr std::size_t BUS_QUERY_SIZE = 551;
constexpr std::size_t VENDOR_QUERY_SIZE = 10000;

// For a mask with one bit set: "A" plus the number of zero bits below it
// (counting stops at 26).
char DriveLetterFromMask(std::uint32_t mask);

// Whether the drive with this letter is a download device now: a removable
// or fixed drive whose volume hangs on the USB bus with vendor "QLM". The
// scan's test, asked again before a drive found earlier is written to.
bool IsDeviceDrive(const WindowsStorageCalls& storage, char letter);

// The letters of the drives that are download devices, in drive order.
std::string FindDeviceDrives(const WindowsStorageCalls& storage);

// Every drive letter the scan looks at, with what it saw and its verdict;
// the letters of the listed devices are FindDeviceDrives' result. Only a
// device's drive is asked whether it can be written.
DriveCandidateList ScanDriveCandidates(const WindowsStorageCalls& storage);

// The scan's letters in upper case, without any A or B.
std::string DeviceDriveLetters(const std::string& found);
