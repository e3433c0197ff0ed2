/*
 * Sums up a device's filesystems in one verdict and puts scan results into text lines for the
 * user. The describing and searching functions read the verdict stored in each candidate and never
 * work it out, so it must be set before they are called. Vendor texts and mount points go through
 * EscapedText; names, partitions and the bus are put in as they are.
 */
#include "platform/drive_candidates.h"

#include <cstdio>

namespace {

// Mount points are the system's, but may hold any byte but NUL: they keep
// their backslashes (a Windows root, "E:\\"), only the quoted text from a
// device escapes them and its quotes.
std::string EscapedText(const std::string& text, bool quoted) {
    std::string escaped;
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 would be negative and print as ffffffc3, which
        // the small buffer below would cut to "\xff".
        const auto byte = static_cast<unsigned char>(c);
        if (quoted && (c == '\\' || c == '\'')) {
            escaped += '\\';
            escaped += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            // Room for a backslash, 'x', two hex digits and the NUL: a line feed becomes \x0a, and
            // a two-byte UTF-8 letter becomes two such groups.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            escaped += hex;
        } else {
            escaped += c;
        }
    }
    return quoted ? "'" + escaped + "'" : escaped;
}

std::string MountLine(const CandidateFilesystem& filesystem) {
    std::string line = filesystem.name.empty() ? std::string() : filesystem.name + ": ";
    line += "mounted on " + EscapedText(filesystem.mountPoint, false);
    // Without a write check the two flags below say nothing, so the line ends at the mount point.
    if (!filesystem.writeChecked) return line;
    line += filesystem.readOnly ? ", read-only" : ", read-write";
    line += filesystem.userMayWrite ? ", this user may write its root folder"
                                    : ", this user may not write its root folder";
    return line;
}

}  // namespace

// Read-only and unwritable devices count as listed, an unmounted one does not.
bool IsListedDevice(CandidateVerdict verdict) {
    return verdict == CandidateVerdict::Device || verdict == CandidateVerdict::DeviceReadOnly ||
           verdict == CandidateVerdict::DeviceNotWritable;
}

// The best filesystem decides: a single writable one gives Device, whatever the others are. One
// read-only and one read-write that this user may not write give DeviceNotWritable; DeviceReadOnly
// needs all of them read-only.
CandidateVerdict MountedDeviceVerdict(const std::vector<CandidateFilesystem>& filesystems) {
    if (filesystems.empty()) return CandidateVerdict::DeviceNotMounted;
    bool anyReadWrite = false;
    for (const CandidateFilesystem& filesystem : filesystems) {
        if (!filesystem.readOnly && filesystem.userMayWrite) return CandidateVerdict::Device;
        if (!filesystem.readOnly) anyReadWrite = true;
    }
    return anyReadWrite ? CandidateVerdict::DeviceNotWritable : CandidateVerdict::DeviceReadOnly;
}

std::string QuotedDeviceText(const std::string& text) {
    return EscapedText(text, true);
}

std::string VerdictText(const DriveCandidate& candidate) {
    switch (candidate.verdict) {
        case CandidateVerdict::Device:
            return "a device";
        case CandidateVerdict::DeviceReadOnly:
            return "a device, mounted read-only: config.cfg cannot be written";
        case CandidateVerdict::DeviceNotWritable:
            return "a device, but this user may not write to it: config.cfg cannot be written";
        case CandidateVerdict::DeviceNotMounted:
            return "a device, but not mounted: open it in the file manager or mount it";
        case CandidateVerdict::OtherVendor:
            return "not a device: vendor " + QuotedDeviceText(candidate.vendor);
        case CandidateVerdict::NoVendor:
            return "not a device: no vendor text";
        case CandidateVerdict::NotUsb:
            return "not a device: not on the USB bus";
        case CandidateVerdict::NotRemovableOrFixed:
            return "not a device: neither a removable nor a fixed drive";
        case CandidateVerdict::VolumeNotOpened:
            return "not a device: its volume cannot be opened";
        case CandidateVerdict::QueryFailed:
            return "not a device: the storage query failed";
    }
    // Reached only by a value without a case above; with no default there, compilers can warn when
    // a new verdict is left out.
    return {};
}

std::vector<std::string> DescribeCandidate(const DriveCandidate& candidate) {
    std::string heading = candidate.name;
    for (std::size_t i = 0; i < candidate.partitions.size(); ++i)
        heading += (i == 0 ? ", partitions " : " ") + candidate.partitions[i];
    std::vector<std::string> lines{heading};
    lines.push_back("  bus: " + (candidate.bus.empty() ? std::string("unknown") : candidate.bus));
    // An empty but known vendor shows as '', distinct from none.
    lines.push_back("  vendor: " + (candidate.vendorKnown ? QuotedDeviceText(candidate.vendor) : "none"));
    if (candidate.filesystems.empty()) lines.push_back("  not mounted");
    for (const CandidateFilesystem& filesystem : candidate.filesystems)
        lines.push_back("  " + MountLine(filesystem));
    lines.push_back("  verdict: " + VerdictText(candidate));
    return lines;
}

// The pointer leads into the caller's list and holds only while that list lives unchanged; null
// when no candidate has this verdict.
const DriveCandidate* FirstUnmountedDevice(const DriveCandidateList& candidates) {
    for (const DriveCandidate& candidate : candidates)
        if (candidate.verdict == CandidateVerdict::DeviceNotMounted) return &candidate;
    return nullptr;
}
