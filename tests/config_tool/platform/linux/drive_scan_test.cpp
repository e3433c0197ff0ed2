// The Linux drive scan on sysfs trees laid out as the kernel lays them out:
// real folders, "subsystem" and "device" links, /sys/block links into
// /sys/devices, and a mountinfo file.

#include "platform/linux/drive_scan.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A disk whose device has no vendor file.
const std::string NO_VENDOR = "<no vendor file>";

struct Partition {
    std::string name;
    std::string dev;  // major:minor
};

class Sysfs {
public:
    Sysfs() : m_root(m_dir.File("sys")), m_mountInfo(m_dir.File("mountinfo")) {
        for (const char* bus : {"bus/usb", "bus/scsi", "bus/pci", "class/block"})
            MakeDirs(m_root + "/" + bus);
        MakeDirs(m_root + "/block");
        WriteTextFile(m_mountInfo,
                      "22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
                      "24 22 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n");
    }

    // A USB mass-storage disk: PCI controller, USB bus, device and interface,
    // then SCSI host, target and device, then the block device.
    void AddUsbDisk(const std::string& disk, const std::string& dev, const std::string& vendor,
                    const std::vector<Partition>& partitions = {}) {
        const std::string n = std::to_string(++m_usbCount);
        const std::string controller = "devices/pci0000:00/0000:00:14.0";
        const std::string usbBus = controller + "/usb" + n;
        const std::string usbDevice = usbBus + "/" + n + "-1";
        const std::string usbInterface = usbDevice + "/" + n + "-1:1.0";
        const std::string host = usbInterface + "/host" + n;
        const std::string target = host + "/target" + n + ":0:0";
        const std::string scsiDevice = target + "/" + n + ":0:0:0";
        AddDisk(disk, dev, vendor, partitions,
                {{controller, "bus/pci"},
                 {usbBus, "bus/usb"},
                 {usbDevice, "bus/usb"},
                 {usbInterface, "bus/usb"},
                 {host, "bus/scsi"},
                 {target, "bus/scsi"},
                 {scsiDevice, "bus/scsi"}},
                scsiDevice);
    }

    // A SATA disk: PCI controller, ATA port, SCSI host, target and device.
    void AddSataDisk(const std::string& disk, const std::string& dev, const std::string& vendor,
                     const std::vector<Partition>& partitions = {}) {
        const std::string controller = "devices/pci0000:00/0000:00:17.0";
        const std::string port = controller + "/ata1";
        const std::string host = port + "/host0";
        const std::string target = host + "/target0:0:0";
        const std::string scsiDevice = target + "/0:0:0:0";
        AddDisk(disk, dev, vendor, partitions,
                {{controller, "bus/pci"}, {host, "bus/scsi"}, {target, "bus/scsi"}, {scsiDevice, "bus/scsi"}},
                scsiDevice);
    }

    // One mountinfo line; `mountPoint` as mountinfo writes it (escaped).
    // `options` are the mount's, `superOptions` the filesystem's (after "-").
    void AddMount(const std::string& dev, const std::string& root, const std::string& mountPoint,
                  const std::string& options = "rw,nosuid,nodev,relatime",
                  const std::string& superOptions = "rw,fmask=0022") {
        const std::string id = std::to_string(++m_mountId);
        WriteTextFile(m_mountInfo, ReadTextFile(m_mountInfo) + id + " 22 " + dev + " " + root + " " +
                                       mountPoint + " " + options + " shared:" + id + " - vfat /dev/sdx " +
                                       superOptions + "\n");
    }

    DeviceDriveList Scan() const { return FindLinuxDeviceDrives(m_root, m_mountInfo); }

    // The scan with its report; `userMayWrite` answers for access(W_OK)
    // (any other question is refused).
    DriveScan ScanAll(const std::function<bool(const std::string&)>& userMayWrite) const {
        static const std::function<bool(const std::string&)>* answering = nullptr;
        answering = &userMayWrite;
        const LinuxScanCalls calls{
            [](const char* path, int mode) { return mode == W_OK && (*answering)(path) ? 0 : -1; }};
        return ScanLinuxDrives(m_root, m_mountInfo, calls);
    }

private:
    struct Node {
        std::string path;
        std::string subsystem;
    };

    void Link(const std::string& target, const std::string& link) {
        fs::create_directory_symlink(fs::path(target).lexically_relative(fs::path(link).parent_path()), link);
    }

    void AddDisk(const std::string& disk, const std::string& dev, const std::string& vendor,
                 const std::vector<Partition>& partitions, const std::vector<Node>& chain,
                 const std::string& scsiDevice) {
        for (const Node& node : chain) {
            MakeDirs(m_root + "/" + node.path);
            if (!FileExists(m_root + "/" + node.path + "/subsystem"))
                Link(m_root + "/" + node.subsystem, m_root + "/" + node.path + "/subsystem");
        }
        if (vendor != NO_VENDOR) WriteTextFile(m_root + "/" + scsiDevice + "/vendor", vendor);
        const std::string block = m_root + "/" + scsiDevice + "/block/" + disk;
        MakeDirs(block);
        Link(m_root + "/class/block", block + "/subsystem");
        Link(m_root + "/" + scsiDevice, block + "/device");
        WriteTextFile(block + "/dev", dev + "\n");
        WriteTextFile(block + "/removable", "1\n");
        for (const Partition& p : partitions) {
            MakeDirs(block + "/" + p.name);
            WriteTextFile(block + "/" + p.name + "/dev", p.dev + "\n");
            WriteTextFile(block + "/" + p.name + "/partition", "1\n");
            Link(m_root + "/class/block", block + "/" + p.name + "/subsystem");
        }
        Link(block, m_root + "/block/" + disk);
    }

    TempDir m_dir;
    std::string m_root;
    std::string m_mountInfo;
    int m_usbCount = 0;
    int m_mountId = 100;
};

std::vector<std::string> Names(const DeviceDriveList& drives) {
    std::vector<std::string> names;
    for (const DeviceDrive& d : drives) names.push_back(d.name.utf8_string());
    return names;
}

using NameList = std::vector<std::string>;

const char VENDOR[] = "QLM     \n";  // the kernel pads the SCSI vendor to eight characters

// One stick (disk sdb, 8:16) and the mounts mountinfo lists, in that order:
// the drives the scan finds there. Each drive is named by its mount point,
// which is also where config.cfg goes, and keeps the device number it was
// found with (checked again before the save writes there).
TEST(FindLinuxDeviceDrives, OneStickAndItsMounts) {
    struct Mount {
        const char* dev;
        const char* root;
        const char* point;  // as mountinfo writes it (escaped)
    };
    struct Drive {
        const char* name;
        const char* deviceNumber;
    };
    struct Case {
        const char* what;
        std::vector<Partition> partitions;
        std::vector<Mount> mounts;
        std::vector<Drive> drives;
    };
    const std::vector<Partition> sdb1{{"sdb1", "8:17"}};
    const Case cases[] = {
        {"a stick with a partition",
         sdb1,
         {{"8:17", "/", "/media/user/ZORBIX"}},
         {{"/media/user/ZORBIX", "8:17"}}},
        {"a device formatted without a partition table",
         {},
         {{"8:16", "/", "/media/user/QUENTA"}},
         {{"/media/user/QUENTA", "8:16"}}},
        {"plugged in but not mounted (a neighbouring number is)",
         sdb1,
         {{"8:18", "/", "/media/user/OTHER"}},
         {}},
        {"a filesystem mounted twice is one drive",
         sdb1,
         {{"8:17", "/", "/media/user/ZORBIX"}, {"8:17", "/", "/mnt/zorbix"}},
         {{"/media/user/ZORBIX", "8:17"}}},
        {"a bind mount of a sub-folder is not the device's root",
         sdb1,
         {{"8:17", "/VU", "/home/user/downloads"}},
         {}},
        {"a bind mount of a sub-folder, then the root",
         sdb1,
         {{"8:17", "/VU", "/home/user/downloads"}, {"8:17", "/", "/media/user/ZORBIX"}},
         {{"/media/user/ZORBIX", "8:17"}}},
        {"a mount point with a blank",
         sdb1,
         {{"8:17", "/", "/media/user/MY\\040ZORBIX"}},
         {{"/media/user/MY ZORBIX", "8:17"}}},
        // No path holds a NUL: a mount point that decodes to one is no place
        // for config.cfg (its text would end at the NUL, naming another folder).
        {"a mount point with an escaped NUL is skipped", sdb1, {{"8:17", "/", "/media/a\\000b"}}, {}},
        {"a mount point with an escaped NUL, then a usable one",
         sdb1,
         {{"8:17", "/", "/media/a\\000b"}, {"8:17", "/", "/media/user/ZORBIX"}},
         {{"/media/user/ZORBIX", "8:17"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sysfs sys;
        sys.AddUsbDisk("sdb", "8:16", VENDOR, c.partitions);
        for (const Mount& m : c.mounts) sys.AddMount(m.dev, m.root, m.point);
        const DeviceDriveList drives = sys.Scan();
        ASSERT_EQ(drives.size(), c.drives.size());
        for (std::size_t i = 0; i < drives.size(); ++i) {
            EXPECT_EQ(drives[i].name, c.drives[i].name);
            EXPECT_EQ(drives[i].rootFolder, c.drives[i].name);
            EXPECT_EQ(drives[i].deviceNumber, c.drives[i].deviceNumber);
        }
    }
}

TEST(FindLinuxDeviceDrives, OnlyUsbDisksWhoseVendorIsQLM) {
    Sysfs sys;
    sys.AddSataDisk("sda", "8:0", VENDOR, {{"sda1", "8:1"}});         // not on USB
    sys.AddUsbDisk("sdb", "8:16", "QLMX    \n", {{"sdb1", "8:17"}});  // another vendor
    sys.AddUsbDisk("sdc", "8:32", " QLM    \n", {{"sdc1", "8:33"}});
    sys.AddUsbDisk("sdd", "8:48", "SanDisk \n", {{"sdd1", "8:49"}});
    sys.AddUsbDisk("sde", "8:64", "qlm     \n", {{"sde1", "8:65"}});
    for (const char* dev : {"8:1", "8:17", "8:33", "8:49", "8:65"})
        sys.AddMount(dev, "/", std::string("/media/user/") + dev);
    EXPECT_EQ(Names(sys.Scan()), NameList{});
}

TEST(FindLinuxDeviceDrives, TwoDevicesOrderedByMountPoint) {
    Sysfs sys;
    sys.AddUsbDisk("sdb", "8:16", VENDOR, {{"sdb1", "8:17"}});
    sys.AddUsbDisk("sdc", "8:32", VENDOR, {{"sdc1", "8:33"}});
    sys.AddUsbDisk("sdd", "8:48", "Generic-\n", {{"sdd1", "8:49"}});  // a card reader
    sys.AddMount("8:33", "/", "/media/user/A");
    sys.AddMount("8:49", "/", "/media/user/CARD");
    sys.AddMount("8:17", "/", "/media/user/B");
    EXPECT_EQ(Names(sys.Scan()), (NameList{"/media/user/A", "/media/user/B"}));
}

TEST(FindLinuxDeviceDrives, NothingToReadGivesNoDrives) {
    TempDir dir;
    EXPECT_TRUE(FindLinuxDeviceDrives(dir.File("no-sys"), dir.File("no-mountinfo")).empty());
}

// Every verdict of list --all on one disk sdb (partition sdb1) in a tree that
// also holds the PC's own SATA disk; the device list must agree with it.
struct VerdictCase {
    const char* what;
    bool onUsb;
    std::string vendor;
    const char* mountOptions;  // null: sdb1 not mounted
    const char* superOptions;
    const char* mountRoot;
    bool userMayWrite;
    CandidateVerdict verdict;
    const char* verdictText;
};

TEST(ScanLinuxDrives, EveryVerdictWithItsReason) {
    const char* rw = "rw,nosuid,nodev";
    const VerdictCase cases[] = {
        {"a device", true, VENDOR, rw, "rw", "/", true, CandidateVerdict::Device, "a device"},
        {"not mounted", true, VENDOR, nullptr, "", "/", true, CandidateVerdict::DeviceNotMounted,
         "a device, but not mounted: open it in the file manager or mount it"},
        {"only a sub-folder bound", true, VENDOR, rw, "rw", "/VU", true, CandidateVerdict::DeviceNotMounted,
         "a device, but not mounted: open it in the file manager or mount it"},
        {"mounted read-only", true, VENDOR, "ro,nosuid", "rw", "/", true, CandidateVerdict::DeviceReadOnly,
         "a device, mounted read-only: config.cfg cannot be written"},
        {"filesystem read-only", true, VENDOR, rw, "ro,fmask=0022", "/", true,
         CandidateVerdict::DeviceReadOnly, "a device, mounted read-only: config.cfg cannot be written"},
        {"an option like ro", true, VENDOR, "rw,errors=remount-ro", "rw", "/", true, CandidateVerdict::Device,
         "a device"},
        {"not this user's", true, VENDOR, rw, "rw", "/", false, CandidateVerdict::DeviceNotWritable,
         "a device, but this user may not write to it: config.cfg cannot be written"},
        {"another vendor", true, "SanDisk \n", rw, "rw", "/", true, CandidateVerdict::OtherVendor,
         "not a device: vendor 'SanDisk '"},
        {"control characters", true, "QLM\t\x7f'\\\n", rw, "rw", "/", true, CandidateVerdict::OtherVendor,
         "not a device: vendor 'QLM\\x09\\x7f\\'\\\\'"},
        {"no vendor file", true, NO_VENDOR, rw, "rw", "/", true, CandidateVerdict::NoVendor,
         "not a device: no vendor text"},
        {"not on USB", false, VENDOR, rw, "rw", "/", true, CandidateVerdict::NotUsb,
         "not a device: not on the USB bus"},
    };
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.what);
        Sysfs sys;
        sys.AddSataDisk("sda", "8:0", "ATA     \n", {{"sda1", "8:1"}});
        if (c.onUsb)
            sys.AddUsbDisk("sdb", "8:16", c.vendor, {{"sdb1", "8:17"}});
        else
            sys.AddSataDisk("sdb", "8:16", c.vendor, {{"sdb1", "8:17"}});
        if (c.mountOptions) sys.AddMount("8:17", c.mountRoot, "/media/u/Z", c.mountOptions, c.superOptions);
        std::vector<std::string> asked;
        const DriveScan scan = sys.ScanAll([&](const std::string& folder) {
            asked.push_back(folder);
            return c.userMayWrite;
        });
        ASSERT_EQ(scan.candidates.size(), 2u);
        EXPECT_EQ(scan.candidates[0].name, "/dev/sda");
        EXPECT_EQ(scan.candidates[0].verdict, CandidateVerdict::NotUsb);
        const DriveCandidate& disk = scan.candidates[1];
        EXPECT_EQ(disk.name, "/dev/sdb");
        EXPECT_EQ(disk.partitions, NameList{"/dev/sdb1"});
        EXPECT_EQ(disk.bus, c.onUsb ? "usb" : "scsi");
        EXPECT_EQ(disk.verdict, c.verdict);
        EXPECT_EQ(VerdictText(disk), c.verdictText);
        // The device list is the same scan's: exactly the listed verdicts give a drive.
        EXPECT_EQ(Names(scan.drives), IsListedDevice(c.verdict) ? NameList{"/media/u/Z"} : NameList{});
        const bool rootMounted = c.mountOptions && std::string(c.mountRoot) == "/";
        EXPECT_EQ(asked, rootMounted ? NameList{"/media/u/Z"} : NameList{});
    }
}

TEST(ScanLinuxDrives, TheBlockOfADiskShowsWhatTheSystemReports) {
    Sysfs sys;
    sys.AddUsbDisk("sdc", "8:32", VENDOR, {{"sdc1", "8:33"}, {"sdc2", "8:34"}});
    sys.AddUsbDisk("sdb", "8:16", "SanDisk \n");
    sys.AddMount("8:34", "/", "/media/u/MY\\040Z\\011", "ro", "ro");
    sys.AddMount("8:33", "/", "/media/u/A");
    const DriveScan scan = sys.ScanAll([](const std::string& folder) { return folder == "/media/u/A"; });
    ASSERT_EQ(scan.candidates.size(), 2u);
    EXPECT_EQ(DescribeCandidate(scan.candidates[0]), (NameList{
                                                         "/dev/sdb",
                                                         "  bus: usb",
                                                         "  vendor: 'SanDisk '",
                                                         "  not mounted",
                                                         "  verdict: not a device: vendor 'SanDisk '",
                                                     }));
    EXPECT_EQ(
        DescribeCandidate(scan.candidates[1]),
        (NameList{
            "/dev/sdc, partitions /dev/sdc1 /dev/sdc2",
            "  bus: usb",
            "  vendor: 'QLM     '",
            "  /dev/sdc1: mounted on /media/u/A, read-write, this user may write its root folder",
            "  /dev/sdc2: mounted on /media/u/MY Z\\x09, read-only, this user may not write its root folder",
            "  verdict: a device",
        }));
    EXPECT_EQ(FirstUnmountedDevice(scan.candidates), nullptr);
}

TEST(ScanLinuxDrives, TheFirstDeviceDiskNotMounted) {
    Sysfs sys;
    sys.AddUsbDisk("sdb", "8:16", "SanDisk \n");
    sys.AddUsbDisk("sdc", "8:32", VENDOR, {{"sdc1", "8:33"}});
    sys.AddUsbDisk("sdd", "8:48", VENDOR);
    const DriveScan scan = sys.ScanAll([](const std::string&) { return true; });
    const DriveCandidate* unmounted = FirstUnmountedDevice(scan.candidates);
    ASSERT_NE(unmounted, nullptr);
    EXPECT_EQ(unmounted->name, "/dev/sdc");
}

TEST(DecodeMountInfoField, OctalEscapes) {
    EXPECT_EQ(DecodeMountInfoField("/media/a\\040b"), "/media/a b");
    EXPECT_EQ(DecodeMountInfoField("\\011tab\\012line\\134back"), "\ttab\nline\\back");
    EXPECT_EQ(DecodeMountInfoField("/m/\\303\\251t\\303\\251"), "/m/\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(DecodeMountInfoField("/end\\04"), "/end\\04");  // cut short: kept as it stands
    EXPECT_EQ(DecodeMountInfoField("/x\\08y"), "/x\\08y");    // 8 is no octal digit
}

// The kernel removes a disk's folders from sysfs as soon as it is pulled out,
// even while its filesystem stays mounted; another disk plugged in may get the
// same name with another device number.
TEST(IsStillConnected, TheScannedDeviceUntilItIsPulledOutOrReplaced) {
    Sysfs sys;
    sys.AddUsbDisk("sdb", "8:16", VENDOR, {{"sdb1", "8:17"}});
    sys.AddMount("8:17", "/", "/media/user/ZORBIX");
    const DeviceDriveList drives = sys.Scan();
    ASSERT_EQ(drives.size(), 1u);
    const fs::path partition = drives[0].deviceFolder;
    EXPECT_EQ(partition.filename(), "sdb1");
    EXPECT_TRUE(IsStillConnected(drives[0]));

    WriteTextFile((partition / "dev").string(), "8:33\n");  // another disk under the same name
    EXPECT_FALSE(IsStillConnected(drives[0]));
    WriteTextFile((partition / "dev").string(), "8:17\n");
    EXPECT_TRUE(IsStillConnected(drives[0]));

    fs::remove(partition.parent_path());  // the link /sys/block/sdb goes with the disk
    EXPECT_FALSE(IsStillConnected(drives[0]));

    // A drive the scan did not find has nothing to look at: taken as there.
    EXPECT_TRUE(IsStillConnected(DeviceDrive{"E", "E:\\", ""}));
}

}  // namespace
