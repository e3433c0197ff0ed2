#include "platform/linux/drive_scan.h"

#include <wx/strconv.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char DEVICE_VENDOR[] = "QLM";
constexpr char USB_SUBSYSTEM[] = "usb";

// Fields of a mountinfo line, counted from 0.
constexpr std::size_t MOUNTINFO_DEVICE = 2;
constexpr std::size_t MOUNTINFO_ROOT = 3;
constexpr std::size_t MOUNTINFO_MOUNT_POINT = 4;
constexpr std::size_t MOUNTINFO_MOUNT_OPTIONS = 5;

std::string ReadSmallFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Drops what the kernel puts after a short attribute: blanks (it pads the
// SCSI vendor to eight characters), the line feed, NULs.
std::string TrimTrailing(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\0'))
        text.pop_back();
    return text;
}

// "major:minor" of a block device or partition folder; empty when unknown.
std::string DeviceNumber(const fs::path& blockFolder) {
    return TrimTrailing(ReadSmallFile(blockFolder / "dev"));
}

struct RootMount {
    std::string mountPoint;
    bool readOnly = false;
};

// Whether a comma-separated option list holds "ro".
bool HoldsReadOnly(const std::string& options) {
    std::istringstream list(options);
    std::string option;
    while (std::getline(list, option, ','))
        if (option == "ro") return true;
    return false;
}

// The first mount of each filesystem that shows its root (a bind mount of a
// sub-folder has another root and is not where config.cfg belongs). Read-only
// when the mount or the filesystem itself (the options after "-") says "ro".
std::map<std::string, RootMount> RootMountsByDevice(const std::string& mountInfoPath) {
    std::map<std::string, RootMount> mounts;
    std::istringstream lines(ReadSmallFile(mountInfoPath));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fieldStream(line);
        std::vector<std::string> fields;
        std::string field;
        while (fieldStream >> field) fields.push_back(field);
        if (fields.size() <= MOUNTINFO_MOUNT_OPTIONS) continue;
        if (fields[MOUNTINFO_ROOT] != "/") continue;
        const std::string mountPoint = DecodeMountInfoField(fields[MOUNTINFO_MOUNT_POINT]);
        // No path holds a NUL ("\000"): the text would end there and name another folder.
        if (mountPoint.find('\0') != std::string::npos) continue;
        bool readOnly = HoldsReadOnly(fields[MOUNTINFO_MOUNT_OPTIONS]);
        const auto separator = std::find(fields.begin() + MOUNTINFO_MOUNT_OPTIONS, fields.end(), "-");
        if (separator != fields.end() && fields.end() - separator > 3)
            readOnly |= HoldsReadOnly(separator[3]);
        mounts.emplace(fields[MOUNTINFO_DEVICE], RootMount{mountPoint, readOnly});
    }
    return mounts;
}

// Whether a folder in sysfs, or one of its ancestors inside sysfs, belongs
// to the usb subsystem (its "subsystem" link points at .../bus/usb).
bool HangsOnUsb(const fs::path& sysfsRoot, const fs::path& deviceFolder) {
    std::error_code ec;
    const fs::path root = fs::canonical(sysfsRoot, ec);
    if (ec) return false;
    fs::path folder = fs::canonical(deviceFolder, ec);
    if (ec) return false;
    const std::string rootText = root.string();
    while (folder.string().size() > rootText.size() &&
           folder.string().compare(0, rootText.size(), rootText) == 0) {
        const fs::path link = fs::read_symlink(folder / "subsystem", ec);
        if (!ec && link.lexically_normal().filename() == USB_SUBSYSTEM) return true;
        folder = folder.parent_path();
    }
    return false;
}

// The vendor file as the kernel writes it, without its line feed; false when
// there is none (a disk that is no SCSI device).
bool ReadVendor(const fs::path& diskFolder, std::string& vendor) {
    std::error_code ec;
    const fs::path path = diskFolder / "device" / "vendor";
    if (!fs::is_regular_file(path, ec)) return false;
    vendor = ReadSmallFile(path);
    if (!vendor.empty() && vendor.back() == '\n') vendor.pop_back();
    return true;
}

// "usb", else the subsystem of the disk's device ("scsi", "nvme"), else empty.
std::string BusOf(const fs::path& sysfsRoot, const fs::path& diskFolder) {
    if (HangsOnUsb(sysfsRoot, diskFolder)) return USB_SUBSYSTEM;
    std::error_code ec;
    const fs::path link = fs::read_symlink(diskFolder / "device" / "subsystem", ec);
    return ec ? std::string() : link.lexically_normal().filename().string();
}

// The disk itself and its partitions (sub-folders holding a "partition" file).
std::vector<fs::path> DiskAndPartitions(const fs::path& diskFolder) {
    std::vector<fs::path> folders{diskFolder};
    std::error_code ec;
    for (fs::directory_iterator it(diskFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code statError;
        if (it->is_directory(statError) && fs::exists(it->path() / "partition", statError))
            folders.push_back(it->path());
    }
    return folders;
}

struct FoundDevice {
    std::string deviceNumber;
    std::string deviceFolder;
};

DeviceDrive DriveAt(const std::string& mountPoint, const FoundDevice& device) {
    DeviceDrive drive;
    drive.name = wxString(mountPoint.c_str(), *wxConvFileName);
    drive.rootFolder = drive.name;
    drive.deviceNumber = device.deviceNumber;
    drive.deviceFolder = device.deviceFolder;
    return drive;
}

}  // namespace

std::string DecodeMountInfoField(const std::string& field) {
    const auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
    std::string decoded;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2]) &&
            isOctal(field[i + 3])) {
            decoded += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                         (field[i + 3] - '0'));
            i += 3;
        } else {
            decoded += field[i];
        }
    }
    return decoded;
}

DeviceDriveList FindLinuxDeviceDrives(const std::string& sysfsRoot, const std::string& mountInfoPath) {
    const LinuxScanCalls everyoneMayWrite{[](const char*, int) { return 0; }};
    return ScanLinuxDrives(sysfsRoot, mountInfoPath, everyoneMayWrite).drives;
}

DriveScan ScanLinuxDrives(const std::string& sysfsRoot, const std::string& mountInfoPath,
                          const LinuxScanCalls& calls) {
    const std::map<std::string, RootMount> mounts = RootMountsByDevice(mountInfoPath);
    std::map<std::string, FoundDevice> found;  // by mount point, so ordered by it
    DriveScan scan;

    std::error_code ec;
    const fs::path blockFolder = fs::path(sysfsRoot) / "block";
    for (fs::directory_iterator it(blockFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path disk = it->path();
        DriveCandidate candidate;
        candidate.name = "/dev/" + disk.filename().string();
        candidate.bus = BusOf(sysfsRoot, disk);
        candidate.vendorKnown = ReadVendor(disk, candidate.vendor);
        const std::vector<fs::path> folders = DiskAndPartitions(disk);
        for (std::size_t i = 1; i < folders.size(); ++i)
            candidate.partitions.push_back("/dev/" + folders[i].filename().string());
        std::sort(candidate.partitions.begin(), candidate.partitions.end());

        for (const fs::path& folder : folders) {
            const auto mount = mounts.find(DeviceNumber(folder));
            if (mount == mounts.end()) continue;
            candidate.filesystems.push_back(CandidateFilesystem{
                "/dev/" + folder.filename().string(), mount->second.mountPoint, mount->second.readOnly,
                calls.access(mount->second.mountPoint.c_str(), W_OK) == 0});
        }
        std::sort(candidate.filesystems.begin(), candidate.filesystems.end(),
                  [](const CandidateFilesystem& a, const CandidateFilesystem& b) { return a.name < b.name; });

        if (candidate.bus != USB_SUBSYSTEM) {
            candidate.verdict = CandidateVerdict::NotUsb;
        } else if (!candidate.vendorKnown) {
            candidate.verdict = CandidateVerdict::NoVendor;
        } else if (TrimTrailing(candidate.vendor) != DEVICE_VENDOR) {
            candidate.verdict = CandidateVerdict::OtherVendor;
        } else {
            for (const fs::path& folder : folders) {
                const auto mount = mounts.find(DeviceNumber(folder));
                if (mount != mounts.end())
                    found.emplace(mount->second.mountPoint, FoundDevice{mount->first, folder.string()});
            }
            candidate.verdict = MountedDeviceVerdict(candidate.filesystems);
        }
        scan.candidates.push_back(candidate);
    }
    std::sort(scan.candidates.begin(), scan.candidates.end(),
              [](const DriveCandidate& a, const DriveCandidate& b) { return a.name < b.name; });
    for (const auto& [mountPoint, device] : found) scan.drives.push_back(DriveAt(mountPoint, device));
    return scan;
}

bool IsStillConnected(const DeviceDrive& drive) {
    if (drive.deviceFolder.empty()) return true;
    const std::string now = DeviceNumber(drive.deviceFolder);
    return !now.empty() && now == drive.deviceNumber;
}

DriveScan ScanDrives() {
    return ScanLinuxDrives("/sys", "/proc/self/mountinfo", LinuxScanCalls{::access});
}

wxString DriveNameSeparator() {
    return ", ";
}
