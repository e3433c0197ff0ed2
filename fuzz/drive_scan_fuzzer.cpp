// The Linux drive scan over a small sysfs tree and a mount table whose
// contents come from the input: the disk's SCSI vendor attribute, the device
// numbers of the disk and of its partition, and the mountinfo text. The
// tree's shape stays fixed (a disk on the USB bus with one partition).

#include "fuzz_support.h"
#include "platform/linux/drive_scan.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <wx/filename.h>

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

// <tmp>/fuzz-<pid>-sysfs: block/sdx -> devices/usb1/1-1/host/sdx, whose
// ancestor 1-1 has a subsystem link to bus/usb.
fs::path MakeSysfsTree() {
    const fs::path root =
        fs::path(wxFileName::GetTempDir().ToStdString()) / ("fuzz-" + std::to_string(getpid()) + "-sysfs");
    fs::remove_all(root);
    const fs::path disk = root / "devices/usb1/1-1/host/sdx";
    fs::create_directories(disk / "device");
    fs::create_directories(disk / "sdx1");
    WriteFile(disk / "sdx1" / "partition", "1\n");
    fs::create_directories(root / "bus/usb");
    fs::create_directory_symlink("../../bus/usb", root / "devices/usb1/1-1/subsystem");
    fs::create_directories(root / "block");
    fs::create_directory_symlink("../devices/usb1/1-1/host/sdx", root / "block/sdx");
    return root;
}

// The kernel writes a mount point with each blank, tab, line feed and
// backslash as a backslash and three octal digits of the byte (its
// mangle_path); the field is read back here on that rule alone, apart from
// the scanner's decoder. A backslash the kernel cannot have written (one not
// followed by three octal digits of a byte value, 000 to 377) makes the field
// one the kernel never shows: false, nothing to compare.
bool KernelMountPoint(const std::string& field, std::string& decoded) {
    decoded.clear();
    std::size_t i = 0;
    while (i < field.size()) {
        const std::size_t escape = field.find('\\', i);
        decoded.append(field, i, escape == std::string::npos ? std::string::npos : escape - i);
        if (escape == std::string::npos) break;
        const std::string digits = field.substr(escape + 1, 3);
        if (digits.size() != 3 || digits.find_first_not_of("01234567") != std::string::npos ||
            digits[0] > '3')
            return false;
        decoded.push_back(static_cast<char>(std::stoi(digits, nullptr, 8)));
        i = escape + 4;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartToolkitForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path ROOT = MakeSysfsTree();
    const fs::path disk = ROOT / "devices/usb1/1-1/host/sdx";
    FuzzedDataProvider input(data, size);
    WriteFile(disk / "device" / "vendor", input.ConsumeRandomLengthString(16));
    WriteFile(disk / "dev", input.ConsumeRandomLengthString(16));
    WriteFile(disk / "sdx1" / "dev", input.ConsumeRandomLengthString(16));
    const std::string mountInfo = input.ConsumeRemainingBytesAsString();
    const fs::path mountInfoPath = ROOT / "mountinfo";
    WriteFile(mountInfoPath, mountInfo);

    const DeviceDriveList drives = FindLinuxDeviceDrives(ROOT.string(), mountInfoPath.string());
    // One disk with one partition: at most two mounts can belong to it.
    if (drives.size() > 2) FuzzFailure("more drives than the tree has disks and partitions");
    // Every drive is one of the mount points of the table, whole (as the
    // program names files: through the file-name conversion), decoded as the
    // kernel encodes them. A field the kernel cannot have written is not
    // decoded here: a table with one proves nothing about the drives.
    std::set<wxString> mountPoints;
    bool everyFieldDecoded = true;
    std::istringstream lines(mountInfo);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string field;
        for (int i = 0; i < 5 && fields >> field; ++i)
            if (i == 4) {
                std::string decoded;
                if (!KernelMountPoint(field, decoded)) {
                    everyFieldDecoded = false;
                    continue;
                }
                mountPoints.insert(wxString(decoded.data(), *wxConvFileName, decoded.size()));
                // The scanner's decoder reads what the kernel wrote as the kernel meant it.
                if (DecodeMountInfoField(field) != decoded) {
                    std::fprintf(stderr, "field '%s'\n", field.c_str());
                    FuzzFailure("a mount point is decoded otherwise than the kernel encodes it");
                }
            }
    }
    for (const DeviceDrive& drive : drives) {
        if (drive.rootFolder.empty() || (everyFieldDecoded && mountPoints.count(drive.rootFolder) == 0)) {
            std::fprintf(stderr, "drive '%s', folder '%s'\n", drive.name.utf8_str().data(),
                         drive.rootFolder.utf8_str().data());
            FuzzFailure("a drive's folder is not a mount point of the table");
        }
    }

    // The decoder over any text the kernel could have written: the same as the reference.
    std::string expected;
    if (KernelMountPoint(mountInfo, expected) && DecodeMountInfoField(mountInfo) != expected)
        FuzzFailure("a text is decoded otherwise than the kernel encodes it");
    return 0;
}
