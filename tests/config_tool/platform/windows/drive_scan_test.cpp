// The Windows drive scan, driven through a fake of its storage calls that
// serves STORAGE_DEVICE_DESCRIPTOR bytes laid out as Windows documents them.

#include "platform/windows/drive_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Offsets in STORAGE_DEVICE_DESCRIPTOR (winioctl.h): Version 0, Size 4,
// VendorIdOffset 12, BusType 28; texts follow the fixed part (36 bytes on).
constexpr std::size_t SIZE = 4;
constexpr std::size_t VENDOR_ID_OFFSET = 12;
constexpr std::size_t BUS_TYPE = 28;
// Values of the Windows STORAGE_BUS_TYPE enumeration. The 11 comes back in the verdict table
// below, where a SATA drive's bus is expected as the text "type 11".
constexpr std::uint32_t BUS_USB = 7;
constexpr std::uint32_t BUS_SATA = 11;

// Writes the value low byte first, as Windows lays out a DWORD: 10000 (0x2710) becomes 10 27 00
// 00. There is no bounds check, so at + 4 must not exceed the vector's size.
void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Reads back what Put32 writes. The top byte is cast before the shift because a promoted int would
// push a byte of 0x80 or more into its sign bit.
std::uint32_t Get32(const std::uint8_t* bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// A descriptor as a device answers it: vendor text zero-terminated at offset 40.
Bytes Descriptor(std::uint32_t bus, const std::string& vendor) {
    // The zero fill does two jobs: it terminates the vendor text and leaves every field not set
    // below at 0. From offset 40 there is room for 79 characters and their terminator.
    Bytes bytes(120, 0);
    Put32(bytes, 0, 40);
    Put32(bytes, SIZE, static_cast<std::uint32_t>(bytes.size()));
    Put32(bytes, BUS_TYPE, bus);
    // An empty vendor leaves VendorIdOffset at 0, which is how a descriptor says that it has no
    // vendor text.
    if (!vendor.empty()) {
        Put32(bytes, VENDOR_ID_OFFSET, 40);
        std::memcpy(&bytes[40], vendor.data(), vendor.size());
    }
    return bytes;
}

// One drive as the fake presents it. The tests fill it by position, as in {kind, descriptor,
// false, 0}, so the order of the fields matters; those left out keep the defaults given here.
struct FakeDrive {
    DriveKind kind = DriveKind::Removable;
    Bytes descriptor;
    bool opens = true;
    // The default 0 matches no query, because the count it is compared with is already 1 at the
    // first one.
    int failingQuery = 0;  // 1 or 2: that query fails
    bool readOnly = false;
    bool userMayWrite = true;
};

// The buffer as the scan handed it over, noted before the fake writes its answer into it.
struct QueryRecord {
    char letter;
    std::size_t size;
    std::uint32_t sizeField;
    bool zeroFilled;  // apart from the Size field
};

// The drives a scan sees; Calls() is the table that answers for this fake
// (one fake answers at a time: the last one whose table was taken).
class FakeStorage {
public:
    // Volume handles are the addresses of the values in this map, so an entry must stay in place
    // while its volume is open.
    std::map<char, FakeDrive> drives;
    // Bits added to the drive mask without a drive behind them.
    std::uint32_t extraMaskBits = 0;
    std::vector<char> typeAsked;
    std::vector<QueryRecord> queries;
    // Openings minus closings: 0 after a scan means that they balance, not that nothing was
    // opened. A surplus close would take it below 0.
    int openVolumes = 0;
    // Filled by VolumeIsReadOnly alone; UserMayWriteRoot leaves no record.
    std::vector<char> writeChecked;

    const WindowsStorageCalls& Calls() {
        // The table below is built once and shared by all fakes. Its lambdas capture nothing and
        // look up this pointer at each call, so Calls() has to be taken again for each new fake
        // and used only while that fake exists.
        answering = this;
        static const WindowsStorageCalls CALLS{
            [] { return answering->LogicalDriveMask(); },
            [](char letter) { return answering->DriveTypeOf(letter); },
            [](char letter, VolumeHandle& volume) { return answering->OpenVolume(letter, volume); },
            [](VolumeHandle volume, std::uint8_t* buffer, std::size_t size) {
                return answering->QueryStorageDescriptor(volume, buffer, size);
            },
            [](VolumeHandle volume) { answering->CloseVolume(volume); },
            [](char letter) { return answering->VolumeIsReadOnly(letter); },
            [](char letter) { return answering->UserMayWriteRoot(letter); },
        };
        return CALLS;
    }

private:
    std::uint32_t LogicalDriveMask() {
        std::uint32_t mask = extraMaskBits;
        // Bit 0 stands for A:, so drives C and E give 4 | 16 = 20.
        for (const auto& d : drives) mask |= 1u << (d.first - 'A');
        return mask;
    }
    DriveKind DriveTypeOf(char letter) {
        // Noted before the lookup, so that a question about a letter without a drive is recorded
        // too.
        typeAsked.push_back(letter);
        const auto it = drives.find(letter);
        return it == drives.end() ? DriveKind::Other : it->second.kind;
    }
    bool OpenVolume(char letter, VolumeHandle& volume) {
        const auto it = drives.find(letter);
        // A refused opening leaves the count and the handle untouched, so the scan owes no close
        // for it.
        if (it == drives.end() || !it->second.opens) return false;
        ++openVolumes;
        volume = &it->second;
        // Queries are counted per opening. A second scan of the same fake therefore meets the same
        // failingQuery again.
        m_queriesOf[&it->second] = 0;
        m_letters[&it->second] = letter;
        return true;
    }
    bool QueryStorageDescriptor(VolumeHandle volume, std::uint8_t* buffer, std::size_t size) {
        FakeDrive& drive = *static_cast<FakeDrive*>(volume);
        // Bytes 4 to 7 are left out of the check, since the caller puts the buffer size there
        // before asking.
        bool zero = true;
        for (std::size_t i = 0; i < size; ++i)
            if (buffer[i] != 0 && (i < SIZE || i >= SIZE + 4)) zero = false;
        // Must come before the copy below, which overwrites the Size field with the descriptor's
        // own. A query that is about to fail is recorded as well.
        queries.push_back({m_letters[volume], size, Get32(buffer, SIZE), zero});
        if (++m_queriesOf[volume] == drive.failingQuery) return false;
        // Copies no more than either side holds: a 120-byte descriptor fills the start of a
        // 551-byte buffer and the rest stays as the caller left it.
        std::memcpy(buffer, drive.descriptor.data(), std::min(size, drive.descriptor.size()));
        return true;
    }
    void CloseVolume(VolumeHandle volume) {
        // Entries stay in the map after a close, so this catches handles that never came from
        // OpenVolume; a repeated close shows in openVolumes instead.
        EXPECT_TRUE(m_queriesOf.count(volume)) << "closed a volume that was never opened";
        --openVolumes;
    }
    bool VolumeIsReadOnly(char letter) {
        writeChecked.push_back(letter);
        // at() throws for a letter without a drive, so asking about an absent one fails the test.
        return drives.at(letter).readOnly;
    }
    bool UserMayWriteRoot(char letter) { return drives.at(letter).userMayWrite; }

    static inline FakeStorage* answering = nullptr;
    std::map<VolumeHandle, int> m_queriesOf;
    std::map<VolumeHandle, char> m_letters;
};

// A drive that passes the scan's test; the cases below spoil one property of it at a time.
FakeDrive Device(DriveKind kind = DriveKind::Removable) {
    return {kind, Descriptor(BUS_USB, "QLM")};
}

TEST(FindDeviceDrives, NoRemovableDrivesGivesNothing) {
    FakeStorage storage;
    storage.drives['C'] = {DriveKind::Fixed, Descriptor(BUS_SATA, "ATA")};
    // Bus and vendor are those of a device, so the drive's kind alone must rule it out.
    storage.drives['D'] = {DriveKind::Other, Descriptor(BUS_USB, "QLM")};  // e.g. a network or CD drive
    EXPECT_EQ(FindDeviceDrives(storage.Calls()), "");
    EXPECT_EQ(storage.openVolumes, 0);
}

TEST(FindDeviceDrives, OnlyUsbDrivesWhoseVendorIsExactlyQLM) {
    struct Case {
        const char* what;
        Bytes descriptor;
        bool device;
    };
    // Each rejected case departs from the device in vendor text or bus only, which shows that the
    // comparison neither trims, nor accepts a prefix, nor ignores case.
    const Case cases[] = {
        {"the device", Descriptor(BUS_USB, "QLM"), true},
        {"another maker's stick", Descriptor(BUS_USB, "SanDisk"), false},
        {"QLM padded with blanks", Descriptor(BUS_USB, "QLM     "), false},
        {"QLM with more letters", Descriptor(BUS_USB, "QLMX"), false},
        {"lower case", Descriptor(BUS_USB, "qlm"), false},
        {"QLM on another bus", Descriptor(BUS_SATA, "QLM"), false},
        {"no vendor text", Descriptor(BUS_USB, ""), false},
    };
    for (const Case& c : cases) {
        FakeStorage storage;
        storage.drives['E'] = {DriveKind::Removable, c.descriptor};
        EXPECT_EQ(FindDeviceDrives(storage.Calls()), c.device ? "E" : "") << c.what;
        EXPECT_EQ(storage.openVolumes, 0) << c.what;
    }
}

TEST(FindDeviceDrives, TwoDevicesAndACardReaderGiveTheDevicesInDriveOrder) {
    FakeStorage storage;
    storage.drives['C'] = {DriveKind::Fixed, Descriptor(BUS_SATA, "ATA")};
    storage.drives['E'] = Device();
    // Placed between the two devices, so that a scan stopping at the first mismatch would miss H.
    storage.drives['F'] = {DriveKind::Removable, Descriptor(BUS_USB, "Generic-")};
    storage.drives['H'] = Device();
    EXPECT_EQ(FindDeviceDrives(storage.Calls()), "EH");
    EXPECT_EQ(storage.openVolumes, 0);
}

TEST(FindDeviceDrives, AsksFirstForTheBusThenForTheTextsInZeroFilledBuffers) {
    FakeStorage storage;
    storage.drives['E'] = Device();
    storage.drives['F'] = {DriveKind::Removable, Descriptor(BUS_SATA, "QLM")};
    FindDeviceDrives(storage.Calls());
    // E takes two queries and F one. The assertion ends the test here if the count differs, since
    // the lines below index the records.
    ASSERT_EQ(storage.queries.size(), 3u);
    EXPECT_EQ(storage.queries[0].letter, 'E');
    EXPECT_EQ(storage.queries[0].size, 551u);
    EXPECT_EQ(storage.queries[0].sizeField, 551u);
    EXPECT_TRUE(storage.queries[0].zeroFilled);
    EXPECT_EQ(storage.queries[1].letter, 'E');
    EXPECT_EQ(storage.queries[1].size, 10000u);
    EXPECT_EQ(storage.queries[1].sizeField, 10000u);
    // The first answer must not linger in the second buffer: its leftover bytes would make this
    // false.
    EXPECT_TRUE(storage.queries[1].zeroFilled);
    EXPECT_EQ(storage.queries[2].letter, 'F');  // not USB: no second query
    EXPECT_EQ(storage.queries[2].size, 551u);
}

TEST(FindDeviceDrives, VolumesThatCannotBeAskedAreSkippedSilently) {
    FakeStorage storage;
    storage.drives['E'] = Device();
    storage.drives['E'].opens = false;
    storage.drives['F'] = Device();
    storage.drives['F'].failingQuery = 1;
    storage.drives['G'] = Device();
    storage.drives['G'].failingQuery = 2;
    storage.drives['H'] = Device();
    // The failures at opening, first query and second query all come before H, so finding H proves
    // that none of them ends the scan.
    EXPECT_EQ(FindDeviceDrives(storage.Calls()), "H");
    EXPECT_EQ(storage.openVolumes, 0);  // every opened volume was closed again
}

TEST(FindDeviceDrives, VendorOffsetZeroOrBeyondTheBufferNeverMatches) {
    // Offset 0 would point at the Version field, here made to read "QLM".
    Bytes atZero = Descriptor(BUS_USB, "");
    // Taken as an offset, 0 would lead to these four bytes, a terminated "QLM", and a false match.
    atZero[0] = 'Q';
    atZero[1] = 'L';
    atZero[2] = 'M';
    atZero[3] = 0;
    Bytes beyond = Descriptor(BUS_USB, "QLM");
    // The first offset outside the 10000-byte buffer of the second query, whose last index is
    // 9999. The text itself is still at 40, so only the offset can cause the rejection.
    Put32(beyond, VENDOR_ID_OFFSET, 10000);
    Bytes farBeyond = Descriptor(BUS_USB, "QLM");
    // Close to the top of 32 bits: adding 16 or more wraps round to a small number, and read as
    // signed it is -16, so a careless range check would let it through.
    Put32(farBeyond, VENDOR_ID_OFFSET, 0xFFFFFFF0u);

    FakeStorage storage;
    storage.drives['E'] = {DriveKind::Removable, atZero};
    storage.drives['F'] = {DriveKind::Removable, beyond};
    storage.drives['G'] = {DriveKind::Removable, farBeyond};
    EXPECT_EQ(FindDeviceDrives(storage.Calls()), "");
}

TEST(FindDeviceDrives, ADeviceReportedAsFixedIsFound) {
    FakeStorage storage;
    storage.drives['C'] = {DriveKind::Fixed, Descriptor(BUS_SATA, "ATA")};
    // With fixed drives admitted, the vendor text is what keeps an ordinary USB disk out.
    storage.drives['D'] = {DriveKind::Fixed, Descriptor(BUS_USB, "Seagate")};  // an external USB disk
    storage.drives['G'] = Device(DriveKind::Fixed);
    EXPECT_EQ(FindDeviceDrives(storage.Calls()), "G");
}

TEST(FindDeviceDrives, OnlyTheTwentySixLettersAreVisited) {
    FakeStorage storage;
    storage.drives['Z'] = Device();
    // Z is bit 25, so these two bits lie beyond the alphabet. The list of letters asked about must
    // not show them.
    storage.extraMaskBits = 1u << 26 | 1u << 31;
    EXPECT_EQ(FindDeviceDrives(storage.Calls()), "Z");
    EXPECT_EQ(storage.typeAsked, std::vector<char>{'Z'});
}

// Every verdict of list --all, for drive E: beside the PC's own C:; only a
// device's drive is asked whether it can be written.
TEST(ScanDriveCandidates, EveryVerdictWithItsReason) {
    struct Case {
        const char* what;
        FakeDrive drive;
        CandidateVerdict verdict;
        const char* verdictText;
        const char* bus;
        const char* mountLine;
    };
    // Each variant changes one field of a good device, so its verdict has a single cause.
    FakeDrive readOnly = Device();
    readOnly.readOnly = true;
    FakeDrive notWritable = Device();
    notWritable.userMayWrite = false;
    FakeDrive unopened = Device();
    unopened.opens = false;
    FakeDrive firstQueryFails = Device();
    firstQueryFails.failingQuery = 1;
    FakeDrive secondQueryFails = Device();
    // By now the first query has told the bus, hence "usb" in this case's row, while a failed
    // first query leaves the bus text empty.
    secondQueryFails.failingQuery = 2;
    const char* writableLine = "  mounted on E:\\, read-write, this user may write its root folder";
    // Expected wherever the drive is not a device: without the write questions the line ends after
    // the mount point.
    const char* unaskedLine = "  mounted on E:\\";
    // The vendor rows also fix how the text is quoted: a trailing blank stays visible, and bytes
    // outside printable ASCII appear as \xe9 and \x01.
    const Case cases[] = {
        {"the device", Device(), CandidateVerdict::Device, "a device", "usb", writableLine},
        {"reported as fixed", Device(DriveKind::Fixed), CandidateVerdict::Device, "a device", "usb",
         writableLine},
        {"read-only volume", readOnly, CandidateVerdict::DeviceReadOnly,
         "a device, mounted read-only: config.cfg cannot be written", "usb",
         "  mounted on E:\\, read-only, this user may write its root folder"},
        {"not this user's", notWritable, CandidateVerdict::DeviceNotWritable,
         "a device, but this user may not write to it: config.cfg cannot be written", "usb",
         "  mounted on E:\\, read-write, this user may not write its root folder"},
        {"padded vendor",
         {DriveKind::Removable, Descriptor(BUS_USB, "QLM ")},
         CandidateVerdict::OtherVendor,
         "not a device: vendor 'QLM '",
         "usb",
         unaskedLine},
        {"Latin-1 vendor",
         {DriveKind::Removable, Descriptor(BUS_USB, "Z\xe9\x01")},
         CandidateVerdict::OtherVendor,
         "not a device: vendor 'Z\\xe9\\x01'",
         "usb",
         unaskedLine},
        {"no vendor",
         {DriveKind::Removable, Descriptor(BUS_USB, "")},
         CandidateVerdict::NoVendor,
         "not a device: no vendor text",
         "usb",
         unaskedLine},
        {"SATA",
         {DriveKind::Removable, Descriptor(BUS_SATA, "QLM")},
         CandidateVerdict::NotUsb,
         "not a device: not on the USB bus",
         "type 11",
         unaskedLine},
        {"a network drive", Device(DriveKind::Other), CandidateVerdict::NotRemovableOrFixed,
         "not a device: neither a removable nor a fixed drive", "", unaskedLine},
        {"volume not opened", unopened, CandidateVerdict::VolumeNotOpened,
         "not a device: its volume cannot be opened", "", unaskedLine},
        {"first query fails", firstQueryFails, CandidateVerdict::QueryFailed,
         "not a device: the storage query failed", "", unaskedLine},
        {"second query fails", secondQueryFails, CandidateVerdict::QueryFailed,
         "not a device: the storage query failed", "usb", unaskedLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fake for each case, so the records start empty.
        FakeStorage storage;
        storage.drives['C'] = {DriveKind::Fixed, Descriptor(BUS_SATA, "ATA")};
        storage.drives['E'] = c.drive;
        const DriveCandidateList candidates = ScanDriveCandidates(storage.Calls());
        // C comes before E, so the drive under test is the second entry, which the lines below
        // index.
        ASSERT_EQ(candidates.size(), 2u);
        EXPECT_EQ(candidates[0].name, "C:");
        EXPECT_EQ(candidates[0].verdict, CandidateVerdict::NotUsb);
        const DriveCandidate& drive = candidates[1];
        EXPECT_EQ(drive.name, "E:");
        EXPECT_EQ(drive.verdict, c.verdict);
        EXPECT_EQ(drive.bus, c.bus);
        EXPECT_EQ(VerdictText(drive), c.verdictText);
        const std::vector<std::string> block = DescribeCandidate(drive);
        ASSERT_EQ(block.size(), 5u);
        EXPECT_EQ(block[3], c.mountLine);
        // Read-only and non-writable devices count as listed too; their mount lines carry answers
        // that only the write questions can give.
        const bool listed = IsListedDevice(c.verdict);
        // Compared before the next line scans again, so it covers the questions of the first scan
        // alone.
        EXPECT_EQ(storage.writeChecked, listed ? std::vector<char>{'E'} : std::vector<char>{});
        EXPECT_EQ(FindDeviceDrives(storage.Calls()), listed ? "E" : "");
        EXPECT_EQ(storage.openVolumes, 0);
    }
}

TEST(DriveLetterFromMask, CountsTheZeroBitsBelowTheSetBit) {
    EXPECT_EQ(DriveLetterFromMask(1u << 0), 'A');
    EXPECT_EQ(DriveLetterFromMask(1u << 1), 'B');
    // Four zero bits lie below bit 4, and 'A' + 4 is 'E'.
    EXPECT_EQ(DriveLetterFromMask(1u << 4), 'E');
    EXPECT_EQ(DriveLetterFromMask(1u << 25), 'Z');
    EXPECT_EQ(DriveLetterFromMask(1u << 31), 'A' + 26);  // counting stops at 26
}

TEST(DeviceDriveLetters, UpperCaseWithoutAAndB) {
    EXPECT_EQ(DeviceDriveLetters(""), "");
    EXPECT_EQ(DeviceDriveLetters("EH"), "EH");
    EXPECT_EQ(DeviceDriveLetters("BE"), "E");  // a device Windows put on B:
    EXPECT_EQ(DeviceDriveLetters("AB"), "");
    // Letters are raised to upper case and A and B dropped in either case: "abeg" loses a and b,
    // and the rest becomes "EG".
    EXPECT_EQ(DeviceDriveLetters("abeg"), "EG");
    EXPECT_EQ(DeviceDriveLetters("BaAbE"), "E");
}

TEST(FindDeviceDrives, ADeviceOnBIsDroppedByTheLetterRules) {
    FakeStorage storage;
    storage.drives['B'] = Device();
    storage.drives['E'] = Device();
    // The scan itself still reports B; leaving it out is a separate step that callers apply to the
    // result.
    EXPECT_EQ(FindDeviceDrives(storage.Calls()), "BE");
    EXPECT_EQ(DeviceDriveLetters(FindDeviceDrives(storage.Calls())), "E");
}

}  // namespace

// Before the save writes to a letter found at start-up, the scan's test is
// asked again: the device may have been pulled out, or the letter given to
// another drive.
TEST(IsDeviceDrive, TheLetterMustStillPassTheScansTest) {
    struct Case {
        const char* what;
        // All the drives present when the letter is asked about again. An empty map stands for a
        // device that has gone, for which the fake answers Other and refuses to open.
        std::map<char, FakeDrive> drives;
        bool device;
    };
    const Case cases[] = {
        {"still the device", {{'E', Device()}}, true},
        {"reported as fixed", {{'E', Device(DriveKind::Fixed)}}, true},
        {"pulled out", {}, false},
        {"now another maker's stick", {{'E', {DriveKind::Removable, Descriptor(BUS_USB, "SanDisk")}}}, false},
        {"now a network drive", {{'E', {DriveKind::Other, Descriptor(BUS_USB, "QLM")}}}, false},
        {"volume no longer opens",
         {{'E', {DriveKind::Removable, Descriptor(BUS_USB, "QLM"), false, 0}}},
         false},
    };
    for (const Case& c : cases) {
        FakeStorage storage;
        storage.drives = c.drives;
        EXPECT_EQ(IsDeviceDrive(storage.Calls(), 'E'), c.device) << c.what;
        // Checked for the rejected letters too, since a refusal after opening must still close the
        // volume.
        EXPECT_EQ(storage.openVolumes, 0) << c.what;
    }
}
