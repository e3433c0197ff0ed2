#pragma once
// The Windows storage operations the drive scan needs, done by Win32.

#include "logic/windows_drive_scan.h"

class Win32StorageOperations : public StorageOperations {
public:
    std::uint32_t LogicalDriveMask() override;
    DriveKind DriveTypeOf(char letter) override;
    bool OpenVolume(char letter, VolumeHandle& volume) override;
    bool QueryStorageDescriptor(VolumeHandle volume, std::uint8_t* buffer, std::size_t size) override;
    void CloseVolume(VolumeHandle volume) override;
    bool VolumeIsReadOnly(char letter) override;
    bool UserMayWriteRoot(char letter) override;
};
