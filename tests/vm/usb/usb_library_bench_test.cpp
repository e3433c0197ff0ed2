// The USB library over the real libusb, usbfs and kernel, against the
// emulated bootloader in the bench's virtual machine: counting, both pipes,
// the five commands, time-outs, an answer too big for the buffer, and the
// device unplugged while a transfer waits or in the middle of a pass.
#include "bench_device.h"
#include "mpusb_library.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

constexpr char IDENT_TEXT[] = MPUSB_IDENT_TEXT;
constexpr std::uint32_t TIMEOUT_MS = 1000;
// How long a call may take once the device is gone: far below the time-outs
// the calls are given, far above what a busy emulated machine needs.
constexpr auto NO_HANG_LIMIT = std::chrono::seconds(20);

Bytes Packet(std::uint8_t code, std::uint8_t length, std::uint32_t address, const Bytes& data = {}) {
    Bytes packet(5 + length, 0);
    packet[0] = code;
    packet[1] = length;
    packet[2] = static_cast<std::uint8_t>(address);
    packet[3] = static_cast<std::uint8_t>(address >> 8);
    packet[4] = static_cast<std::uint8_t>(address >> 16);
    for (std::size_t i = 0; i < data.size() && i < length; ++i) packet[5 + i] = data[i];
    return packet;
}

Bytes Identify() {
    return Packet(0x7A, 9, 0, Bytes(IDENT_TEXT, IDENT_TEXT + 9));
}

class UsbLibraryBench : public ::testing::Test {
protected:
    static void SetUpTestSuite() { loadError = LoadMpusbLibrary(MPUSBAPI_PATH, sharedLibrary); }

    void SetUp() override {
        ASSERT_EQ(loadError, "");
        ASSERT_NE(BenchSetting("BOOTLOADER_PID_FILE"), "") << "run inside the bench: tests/vm/vm_run.sh";
    }

    void TearDown() override {
        ClosePipes();
        if (m_unplugged) {
            EXPECT_EQ(Plug(), "");
        }
    }

    // A known memory in the device: written to its file, read at the replug.
    void LoadDevice(const DeviceImage& image) {
        ASSERT_TRUE(WriteDeviceImage(image));
        ASSERT_EQ(Unplug(), "");
        ASSERT_EQ(Plug(), "");
    }

    void OpenPipes() {
        ASSERT_EQ(sharedLibrary.getDeviceCount(BOOT_SELECTOR), 1u);
        m_out = sharedLibrary.open(0, BOOT_SELECTOR, ENDPOINT, 0, 0);
        ASSERT_NE(m_out, INVALID_PIPE) << std::strerror(errno);
        m_in = sharedLibrary.open(0, BOOT_SELECTOR, ENDPOINT, 1, 0);
        ASSERT_NE(m_in, INVALID_PIPE) << std::strerror(errno);
    }

    void ClosePipes() {
        for (void** pipe : {&m_out, &m_in}) {
            if (*pipe != INVALID_PIPE) {
                EXPECT_EQ(sharedLibrary.close(*pipe), 1);
            }
            *pipe = INVALID_PIPE;
        }
    }

    // Writes the packet, then reads up to `answerLength` bytes; the errno of
    // the call that failed, or 0.
    int Exchange(const Bytes& packet, std::uint32_t answerLength, Bytes& answer,
                 std::uint32_t timeoutMs = TIMEOUT_MS) {
        std::uint32_t count = 0;
        errno = 0;
        if (sharedLibrary.write(m_out, packet.data(), static_cast<std::uint32_t>(packet.size()), &count,
                                timeoutMs) == 0)
            return errno;
        EXPECT_EQ(count, packet.size());
        answer.assign(answerLength, 0);
        errno = 0;
        if (sharedLibrary.read(m_in, answer.data(), answerLength, &count, timeoutMs) == 0) return errno;
        answer.resize(count);
        return 0;
    }

    Bytes Ask(const Bytes& packet, std::uint32_t answerLength) {
        Bytes answer;
        EXPECT_EQ(Exchange(packet, answerLength, answer), 0) << "command 0x" << std::hex << int(packet[0]);
        return answer;
    }

    static MpusbLibrary sharedLibrary;
    static std::string loadError;
    void* m_out = INVALID_PIPE;
    void* m_in = INVALID_PIPE;
    bool m_unplugged = false;
};

MpusbLibrary UsbLibraryBench::sharedLibrary{};
std::string UsbLibraryBench::loadError;

TEST_F(UsbLibraryBench, EveryCommandTravelsBothPipes) {
    const DeviceImage before = RandomImage(11);
    LoadDevice(before);
    OpenPipes();

    // The answer is the header it was sent, then the text: the packet itself.
    EXPECT_EQ(Ask(Identify(), 14), Identify());

    Bytes eeprom;
    for (std::uint32_t address = 0; address < EEPROM_SIZE; address += 16) {
        const Bytes packet = Packet(0x04, 16, address);
        const Bytes answer = Ask(packet, 21);
        ASSERT_EQ(answer.size(), 21u);
        EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 5), Bytes(packet.begin(), packet.begin() + 5));
        eeprom.insert(eeprom.end(), answer.begin() + 5, answer.end());
    }
    EXPECT_EQ(eeprom, before.eeprom);

    Bytes data(48);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(0xA0 ^ i);
    EXPECT_EQ(Ask(Packet(0x03, 2, 0x0700), 1), Bytes{0x03});
    EXPECT_EQ(Ask(Packet(0x02, 48, 0x0700, data), 1), Bytes{0x02});

    const Bytes readBack = Ask(Packet(0x01, 48, 0x0700), 53);
    ASSERT_EQ(readBack.size(), 53u);
    EXPECT_EQ(Bytes(readBack.begin() + 5, readBack.end()), data);

    // The interrupt-named read works on the bulk endpoint too; the bootloader
    // area stays as it was.
    std::uint32_t count = 0;
    const Bytes readBoot = Packet(0x01, 48, 0x0000);
    ASSERT_EQ(sharedLibrary.write(m_out, readBoot.data(), 53, &count, TIMEOUT_MS), 1u);
    Bytes answer(53);
    ASSERT_EQ(sharedLibrary.readInt(m_in, answer.data(), 53, &count, TIMEOUT_MS), 1u) << std::strerror(errno);
    EXPECT_EQ(Bytes(answer.begin() + 5, answer.end()),
              Bytes(before.program.begin(), before.program.begin() + 48));

    DeviceImage after;
    ASSERT_TRUE(ReadDeviceImage(after));
    EXPECT_EQ(Bytes(after.program.begin() + 0x0700, after.program.begin() + 0x0730), data);
    EXPECT_EQ(Bytes(after.program.begin() + 0x0730, after.program.begin() + 0x0740), Bytes(16, 0xFF));
    EXPECT_EQ(after.program[0x0740], before.program[0x0740]);
}

TEST_F(UsbLibraryBench, ReadOfNothingSwallowsTheAnswerNobodyAskedFor) {
    OpenPipes();
    Bytes answer;
    // The updater's backup identifies itself asking for no answer.
    ASSERT_EQ(Exchange(Identify(), 0, answer), 0);
    EXPECT_TRUE(answer.empty());
    answer = Ask(Packet(0x04, 16, 0x20), 21);
    ASSERT_EQ(answer.size(), 21u);
    EXPECT_EQ(answer[0], 0x04) << "the identify answer came back in place of the EEPROM";
    EXPECT_EQ(answer[2], 0x20);
}

TEST_F(UsbLibraryBench, SilenceTimesOutAndAnOversizedAnswerOverflows) {
    ASSERT_EQ(Unplug(), "");  // a fresh plug-in: not identified
    ASSERT_EQ(Plug(), "");
    OpenPipes();
    Bytes answer;
    const auto start = Clock::now();
    EXPECT_EQ(Exchange(Packet(0x04, 16, 0), 21, answer, 300), ETIMEDOUT);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(250));

    ASSERT_EQ(Ask(Identify(), 14).size(), 14u);
    EXPECT_EQ(Exchange(Packet(0x04, 16, 0), 8, answer), EOVERFLOW);
    // The device is not stuck with the refused answer.
    EXPECT_EQ(Ask(Packet(0x04, 16, 0x10), 21).size(), 21u);
}

TEST_F(UsbLibraryBench, UnplugWhileAReadWaitsGivesEnodevAndAReplugWorks) {
    OpenPipes();
    ASSERT_EQ(Ask(Identify(), 14).size(), 14u);

    std::string unplugError;
    auto unplugged = Clock::time_point::max();
    std::thread unplug([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        unplugged = Clock::now();
        unplugError = Unplug();
    });
    m_unplugged = true;
    Bytes answer;
    // An unknown command: the device stays silent and the read waits.
    const int error = Exchange(Packet(0x55, 0, 0), 21, answer, 60000);
    const auto ended = Clock::now();
    unplug.join();
    ASSERT_EQ(unplugError, "");
    EXPECT_EQ(error, ENODEV) << std::strerror(error);
    EXPECT_LT(ended - unplugged, NO_HANG_LIMIT);
    EXPECT_EQ(Exchange(Identify(), 14, answer), ENODEV);
    ClosePipes();

    ASSERT_EQ(Plug(), "");
    m_unplugged = false;
    OpenPipes();
    EXPECT_EQ(Ask(Identify(), 14).size(), 14u);
    EXPECT_EQ(Ask(Packet(0x04, 16, 0xF0), 21).size(), 21u);
}

TEST_F(UsbLibraryBench, UnplugInTheMiddleOfAPassEndsItWithEnodev) {
    OpenPipes();
    ASSERT_EQ(Ask(Identify(), 14).size(), 14u);

    std::string unplugError;
    auto unplugged = Clock::time_point::max();
    std::thread unplug([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        unplugged = Clock::now();
        unplugError = Unplug();
    });
    m_unplugged = true;
    int done = 0;
    int error = 0;
    Bytes answer;
    for (std::uint32_t offset = 0; error == 0 && done < 100000; offset = (offset + 48) % 0x7900, ++done)
        error = Exchange(Packet(0x01, 48, 0x0700 + offset), 53, answer);
    const auto ended = Clock::now();
    unplug.join();
    ASSERT_EQ(unplugError, "");
    EXPECT_GT(done, 1) << "no command got through before the unplug";
    EXPECT_EQ(error, ENODEV) << std::strerror(error) << " after " << done << " commands";
    EXPECT_LT(ended - unplugged, NO_HANG_LIMIT);
}

}  // namespace
}  // namespace bench
