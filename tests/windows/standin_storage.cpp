// Stand-in storage calls for plintar under wine, which shows no USB drives,
// put in the drive scan's table before the program starts. By default drive
// E: is a removable USB drive whose vendor reads "QLM", so the real drive
// scan finds one device there; the test maps E: to a folder of its own.
// STANDIN_DRIVES describes other drives instead, each
// "<letter>:<kind>:<bus>:<vendor>[:<flags>]", separated by "|": kind r
// (removable), f (fixed) or o (other); bus the STORAGE_BUS_TYPE number, or x
// when the volume cannot be opened, or q when its query fails; vendor "-"
// for none; flags "ro" (read-only volume) and "nw" (this user may not write
// its root). Built only into the test programs, never into plintar.exe. With
// STANDIN_DEVICE_GONE_AT=N the N-th look at E: and every later one find it
// gone, as after the device is pulled out.

#include "platform/windows/drive_scan.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr char DEVICE_LETTER = 'E';
constexpr char DEFAULT_DRIVES[] = "E:r:7:QLM";
constexpr std::uint32_t VENDOR_TEXT_OFFSET = 40;

void PutUint32(std::uint8_t* buffer, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) buffer[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The look at E: from which on it is gone; 0: never.
int GoneAt() {
    const char* text = std::getenv("STANDIN_DEVICE_GONE_AT");
    return text ? std::atoi(text) : 0;
}

struct StandInDrive {
    DriveKind kind = DriveKind::Removable;
    bool opens = true;
    bool queryFails = false;
    std::uint32_t bus = 0;
    bool hasVendor = false;
    std::string vendor;
    bool readOnly = false;
    bool userMayWrite = true;
};

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

std::map<char, StandInDrive> ReadDrives() {
    const char* text = std::getenv("STANDIN_DRIVES");
    std::map<char, StandInDrive> drives;
    for (const std::string& entry : Split(text ? text : DEFAULT_DRIVES, '|')) {
        const std::vector<std::string> fields = Split(entry, ':');
        if (fields.size() < 4 || fields[0].size() != 1) continue;
        StandInDrive drive;
        drive.kind = fields[1] == "r"   ? DriveKind::Removable
                     : fields[1] == "f" ? DriveKind::Fixed
                                        : DriveKind::Other;
        drive.opens = fields[2] != "x";
        drive.queryFails = fields[2] == "q";
        drive.bus = static_cast<std::uint32_t>(std::atoi(fields[2].c_str()));
        drive.hasVendor = fields[3] != "-";
        drive.vendor = drive.hasVendor ? fields[3] : std::string();
        for (std::size_t i = 4; i < fields.size(); ++i) {
            if (fields[i] == "ro") drive.readOnly = true;
            if (fields[i] == "nw") drive.userMayWrite = false;
        }
        drives[fields[0][0]] = drive;
    }
    return drives;
}

// The drives, read from the environment at the first look.
std::map<char, StandInDrive>& Drives() {
    static std::map<char, StandInDrive> drives = ReadDrives();
    return drives;
}

std::uint32_t LogicalDriveMask() {
    std::uint32_t mask = 1u << ('C' - 'A');
    for (const auto& [letter, drive] : Drives()) mask |= 1u << (letter - 'A');
    return mask;
}

DriveKind DriveTypeOf(char letter) {
    const auto it = Drives().find(letter);
    return it == Drives().end() ? DriveKind::Fixed : it->second.kind;
}

bool OpenVolume(char letter, VolumeHandle& volume) {
    static const int GONE_AT = GoneAt();
    static int looks = 0;
    const auto it = Drives().find(letter);
    if (it == Drives().end() || !it->second.opens) return false;
    volume = &it->second;
    if (letter != DEVICE_LETTER) return true;
    ++looks;
    return GONE_AT == 0 || looks < GONE_AT;
}

// A descriptor as Windows fills it for a USB stick: the bus, the vendor
// text after the fixed part, when the buffer has room for it.
bool QueryStorageDescriptor(VolumeHandle volume, std::uint8_t* buffer, std::size_t size) {
    const StandInDrive& drive = *static_cast<const StandInDrive*>(volume);
    if (drive.queryFails || size < DESCRIPTOR_BUS_TYPE_OFFSET + 4) return false;
    std::memset(buffer, 0, size);
    PutUint32(buffer, DESCRIPTOR_SIZE_OFFSET, static_cast<std::uint32_t>(size));
    PutUint32(buffer, DESCRIPTOR_BUS_TYPE_OFFSET, drive.bus);
    if (drive.hasVendor && size >= VENDOR_TEXT_OFFSET + drive.vendor.size() + 1) {
        PutUint32(buffer, DESCRIPTOR_VENDOR_ID_OFFSET, VENDOR_TEXT_OFFSET);
        std::memcpy(buffer + VENDOR_TEXT_OFFSET, drive.vendor.c_str(), drive.vendor.size() + 1);
    }
    return true;
}

void CloseVolume(VolumeHandle) {}

bool VolumeIsReadOnly(char letter) {
    return Drives().at(letter).readOnly;
}

bool UserMayWriteRoot(char letter) {
    return Drives().at(letter).userMayWrite;
}

// Put in place while the program's objects are made, before main runs.
struct StandInInstalled {
    StandInInstalled() {
        DriveScanStorageCalls() =
            WindowsStorageCalls{LogicalDriveMask, DriveTypeOf,      OpenVolume,      QueryStorageDescriptor,
                                CloseVolume,      VolumeIsReadOnly, UserMayWriteRoot};
    }
} standInInstalled;

}  // namespace
