/*
 * Takes each letter in the system's drive mask through a chain of tests: drive type, opening the
 * volume, bus, vendor and, for a device alone, its write state. The first test that fails sets the
 * verdict and ends the chain. Storage calls go through the table the caller hands in, and nothing
 * is kept between calls. Bus and vendor are read from raw descriptor bytes at fixed offsets. The
 * check of a single letter repeats the chain up to the vendor.
 */
#include "platform/windows/drive_scan.h"

#include <cctype>
#include <vector>

namespace {

constexpr int DRIVE_LETTER_COUNT = 26;
constexpr char DEVICE_VENDOR[] = "QLM";

// The caller makes sure that offset + 3 lies inside the buffer. Each byte is widened before its
// shift, so a high top byte cannot reach a sign bit. Bytes 07 00 00 00 give 7.
std::uint32_t ReadLittleEndian32(const std::vector<std::uint8_t>& buffer, std::size_t offset) {
    return static_cast<std::uint32_t>(buffer[offset]) | static_cast<std::uint32_t>(buffer[offset + 1]) << 8 |
           static_cast<std::uint32_t>(buffer[offset + 2]) << 16 |
           static_cast<std::uint32_t>(buffer[offset + 3]) << 24;
}

void WriteLittleEndian32(std::vector<std::uint8_t>& buffer, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) buffer[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A zero-filled descriptor buffer whose Size field states its capacity.
bool QueryDescriptor(const WindowsStorageCalls& storage, VolumeHandle volume, std::size_t size,
                     std::vector<std::uint8_t>& buffer) {
    // The caller uses one buffer for both queries, so this also clears the first answer.
    buffer.assign(size, 0);
    WriteLittleEndian32(buffer, DESCRIPTOR_SIZE_OFFSET, static_cast<std::uint32_t>(size));
    return storage.queryStorageDescriptor(volume, buffer.data(), buffer.size());
}

// The zero-terminated vendor text, its 8-bit characters being ISO-8859-1 and
// so equal to their byte values. Offset 0 means the device reports no
// vendor; nothing beyond the buffer is read.
bool ReadVendor(const std::vector<std::uint8_t>& descriptor, std::string& vendor) {
    const std::uint32_t offset = ReadLittleEndian32(descriptor, DESCRIPTOR_VENDOR_ID_OFFSET);
    if (offset == 0 || offset >= descriptor.size()) return false;
    // Appends, so the vendor text must be empty on entry. A text without a terminator ends with
    // the buffer.
    for (std::size_t i = offset; i < descriptor.size() && descriptor[i] != 0; ++i)
        vendor += static_cast<char>(descriptor[i]);
    return true;
}

// Bus and vendor of an open volume; the verdict so far (Device: USB and
// exactly "QLM", no trimming).
CandidateVerdict AskVolume(const WindowsStorageCalls& storage, VolumeHandle volume,
                           DriveCandidate& candidate) {
    std::vector<std::uint8_t> descriptor;
    if (!QueryDescriptor(storage, volume, BUS_QUERY_SIZE, descriptor)) return CandidateVerdict::QueryFailed;
    const std::uint32_t bus = ReadLittleEndian32(descriptor, DESCRIPTOR_BUS_TYPE_OFFSET);
    candidate.bus = bus == BUS_TYPE_USB ? std::string("usb") : "type " + std::to_string(bus);
    if (bus != BUS_TYPE_USB) return CandidateVerdict::NotUsb;
    // Replaces the bus answer in the buffer; the bus has been copied out by now.
    if (!QueryDescriptor(storage, volume, VENDOR_QUERY_SIZE, descriptor))
        return CandidateVerdict::QueryFailed;
    candidate.vendorKnown = ReadVendor(descriptor, candidate.vendor);
    if (!candidate.vendorKnown) return CandidateVerdict::NoVendor;
    return candidate.vendor == DEVICE_VENDOR ? CandidateVerdict::Device : CandidateVerdict::OtherVendor;
}

DriveCandidate CandidateAt(const WindowsStorageCalls& storage, char letter) {
    DriveCandidate candidate;
    candidate.name = std::string(1, letter) + ":";
    CandidateFilesystem root;
    root.mountPoint = candidate.name + "\\";
    // Stays false for all but a device's drive, whose write state is asked further down.
    root.writeChecked = false;
    candidate.filesystems.push_back(root);

    // Some devices report themselves as fixed disks: they pass the same test
    // (USB bus, vendor "QLM") as removable ones, so that every listed drive
    // is one of the devices.
    const DriveKind kind = storage.driveTypeOf(letter);
    if (kind != DriveKind::Removable && kind != DriveKind::Fixed) {
        candidate.verdict = CandidateVerdict::NotRemovableOrFixed;
        return candidate;
    }
    VolumeHandle volume = nullptr;
    if (!storage.openVolume(letter, volume)) {
        candidate.verdict = CandidateVerdict::VolumeNotOpened;
        return candidate;
    }
    candidate.verdict = AskVolume(storage, volume, candidate);
    // Closed before the verdict is looked at, so that a failed query or another vendor leaves no
    // handle open.
    storage.closeVolume(volume);
    if (candidate.verdict != CandidateVerdict::Device) return candidate;

    CandidateFilesystem& mounted = candidate.filesystems.front();
    mounted.writeChecked = true;
    mounted.readOnly = storage.volumeIsReadOnly(letter);
    mounted.userMayWrite = storage.userMayWriteRoot(letter);
    // The list holds just this root, so its two flags decide the final verdict.
    candidate.verdict = MountedDeviceVerdict(candidate.filesystems);
    return candidate;
}

}  // namespace

char DriveLetterFromMask(std::uint32_t mask) {
    // Mask 16 has four zero bits below its set bit and gives 'E'. An empty mask would give '[',
    // the character after 'Z', so callers pass a set bit.
    int zeros = 0;
    while (zeros < DRIVE_LETTER_COUNT && (mask & (1u << zeros)) == 0) ++zeros;
    return static_cast<char>('A' + zeros);
}

// Leaves out the write state: a device that is read-only still passes.
bool IsDeviceDrive(const WindowsStorageCalls& storage, char letter) {
    const DriveKind kind = storage.driveTypeOf(letter);
    if (kind != DriveKind::Removable && kind != DriveKind::Fixed) return false;

    VolumeHandle volume = nullptr;
    if (!storage.openVolume(letter, volume)) return false;
    DriveCandidate candidate;
    const bool device = AskVolume(storage, volume, candidate) == CandidateVerdict::Device;
    storage.closeVolume(volume);
    return device;
}

DriveCandidateList ScanDriveCandidates(const WindowsStorageCalls& storage) {
    DriveCandidateList candidates;
    const std::uint32_t mask = storage.logicalDriveMask();
    // Bits above Z name no drive letter.
    for (int position = 0; position < DRIVE_LETTER_COUNT; ++position) {
        // Hands on one bit at a time, in rising order: mask 0x14 gives C, then E.
        const std::uint32_t bit = 1u << position;
        if ((mask & bit) != 0) candidates.push_back(CandidateAt(storage, DriveLetterFromMask(bit)));
    }
    return candidates;
}

std::string FindDeviceDrives(const WindowsStorageCalls& storage) {
    std::string letters;
    for (const DriveCandidate& candidate : ScanDriveCandidates(storage))
        if (IsListedDevice(candidate.verdict)) letters += candidate.name.front();
    return letters;
}

std::string DeviceDriveLetters(const std::string& found) {
    std::string letters;
    for (char c : found) {
        // The cast keeps a negative char away from toupper, which is undefined for it. "aeG" comes
        // out as "EG".
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper != 'A' && upper != 'B') letters += upper;
    }
    return letters;
}
