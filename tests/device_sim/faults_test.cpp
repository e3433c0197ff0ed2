// Faults set through the environment: short or missing answers, a device that
// vanishes, commands answered but not carried out, corrupted read-back and
// a delay per command.

#include "sim_client.h"

#include <dlfcn.h>
#include <chrono>
#include <string>

namespace {

// One command with its normal answer length and its effect on memory. The tests run the same
// checks over all five kinds, so they need to know what a carried-out command leaves behind.
struct KindCase {
    const char* kind;
    Bytes packet;
    std::size_t fullAnswer;
    // What carrying it out does to the pattern state: `count` bytes from
    // `from` become `value`.
    std::uint32_t from, count;
    std::uint8_t value;

    // Fills the range with one value. With a count of 0, as for the kinds that change nothing,
    // this is the pattern unchanged.
    Bytes StateAfter() const {
        Bytes state = PatternState();
        std::fill(state.begin() + from, state.begin() + from + count, value);
        return state;
    }
};

const KindCase KINDS[] = {
    {"identify", IdentifyPacket(), 14, 0, 0, 0},
    {"eeprom", EepromPacket(0x40), 21, 0, 0, 0},
    {"erase", ErasePacket(0x0740), 1, 0x0740, 64, 0xFF},
    {"write", WritePacket(0x0740, Bytes(48, 0x00)), 1, 0x0740, 48, 0x00},
    {"read", ReadPacket(0x0740), 53, 0, 0, 0},
};

class FaultTest : public SimDeviceTest {
protected:
    // Does not connect, since the fault list has to be in the environment before the connection is
    // made.
    void SetUp() override { SetState(PatternState()); }

    // Connects with the given fault list and identifies, unless the
    // identification itself is what the test is about.
    void ConnectWithFaults(const std::string& faults, bool identify = true) {
        m_faults.reset();  // restore the previous value before taking a new one
        m_faults = std::make_unique<ScopedEnv>("MPUSB_SIM_FAULTS", faults.c_str());
        ASSERT_TRUE(Connect());
        if (identify) {
            ASSERT_TRUE(Identify());
        }
    }

private:
    std::unique_ptr<ScopedEnv> m_faults;
};

TEST_F(FaultTest, ShortAnswerIsOneByteShortAndCommandIsCarriedOut) {
    for (const KindCase& c : KINDS) {
        SCOPED_TRACE(c.kind);
        SetState(PatternState());
        ConnectWithFaults(std::string(c.kind) + ":1:short", c.packet[0] != 0x7A);
        Reply reply = Send(c.packet, static_cast<std::uint32_t>(c.fullAnswer));
        ASSERT_TRUE(reply.read) << reply.error;
        EXPECT_EQ(reply.answer.size(), c.fullAnswer - 1);
        // Carried out: the flash changed, the identification holds.
        EXPECT_EQ(State(), c.StateAfter());
        EXPECT_EQ(Send(ReadPacket(0x0740), 53).answer.size(), 53u);
        Disconnect();
    }
}

TEST_F(FaultTest, NoAnswerTimesOutButCommandIsCarriedOut) {
    for (const KindCase& c : KINDS) {
        SCOPED_TRACE(c.kind);
        SetState(PatternState());
        ConnectWithFaults(std::string(c.kind) + ":1:none", c.packet[0] != 0x7A);
        Reply reply = Send(c.packet, static_cast<std::uint32_t>(c.fullAnswer));
        EXPECT_TRUE(reply.written);
        EXPECT_FALSE(reply.read);
        EXPECT_EQ(reply.error, ETIMEDOUT);
        EXPECT_EQ(State(), c.StateAfter());
        EXPECT_EQ(Send(ReadPacket(0x0740), 53).answer.size(), 53u);
        Disconnect();
    }
}

TEST_F(FaultTest, FaultHitsOnlyTheNthCommandOfItsKindInEachConnection) {
    // The second round expects the same results, which proves that the counting starts anew with
    // each connection.
    for (int connection = 0; connection < 2; ++connection) {
        SCOPED_TRACE(connection);
        ConnectWithFaults("erase:2:none, read:1:short");
        // Each kind is counted separately. The first read is one byte short (52) and the second
        // whole (53); the second erase gets no answer, while the first and third do. The order of
        // the steps matters.
        const struct {
            Bytes packet;
            std::uint32_t asked;
            bool answered;
            std::size_t size;
        } steps[] = {
            {ErasePacket(0x0700), 1, true, 1},  {ReadPacket(0x0700), 53, true, 52},
            {ErasePacket(0x0740), 1, false, 0}, {ReadPacket(0x0700), 53, true, 53},
            {ErasePacket(0x0780), 1, true, 1},
        };
        for (std::size_t i = 0; i < std::size(steps); ++i) {
            SCOPED_TRACE(i);
            Reply reply = Send(steps[i].packet, steps[i].asked);
            EXPECT_EQ(reply.read, steps[i].answered);
            EXPECT_EQ(reply.answer.size(), steps[i].size);
        }
        Disconnect();
    }
}

TEST_F(FaultTest, VanishedDeviceFailsEveryTransferUntilTheNextConnection) {
    ConnectWithFaults("erase:2:vanish");
    EXPECT_TRUE(Send(ErasePacket(0x0700), 1).read);

    Reply vanishing = Send(ErasePacket(0x0740), 1);
    EXPECT_TRUE(vanishing.written);
    EXPECT_FALSE(vanishing.read);
    EXPECT_EQ(vanishing.error, ENODEV);
    for (int i = 0; i < 2; ++i) {
        Reply later = Send(ReadPacket(0x0700), 53);
        EXPECT_FALSE(later.written);
        EXPECT_EQ(later.error, ENODEV);
        Reply read = ReadAnswer(53);
        EXPECT_FALSE(read.read);
        EXPECT_EQ(read.error, ENODEV);
    }
    EXPECT_EQ(m_api.close(m_out), 1);
    EXPECT_EQ(m_api.close(m_in), 1);
    m_out = m_in = INVALID_HANDLE;

    // The vanishing command was not carried out; the first erase was.
    Bytes expected = PatternState();
    std::fill(expected.begin() + 0x0700, expected.begin() + 0x0740, 0xFF);
    EXPECT_EQ(State(), expected);

    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Identify());
    EXPECT_EQ(Send(ErasePacket(0x0740), 1).answer.size(), 1u);
}

TEST_F(FaultTest, SkippedCommandIsAnsweredButNotCarriedOut) {
    ConnectWithFaults("erase:1:skip,write:1:skip");
    // The answer looks like a success, so the host can discover the skipped command only by
    // reading the memory back.
    EXPECT_EQ(Send(ErasePacket(0x0700), 1).answer.size(), 1u);
    EXPECT_EQ(Send(WritePacket(0x0780, Bytes(48, 0x00)), 1).answer.size(), 1u);
    EXPECT_EQ(State(), PatternState());
    Reply read = Send(ReadPacket(0x0700), 53);
    ASSERT_EQ(read.answer.size(), 53u);
    const Bytes state = PatternState();
    EXPECT_EQ(Bytes(read.answer.begin() + 5, read.answer.end()),
              Bytes(state.begin() + 0x0700, state.begin() + 0x0730));
}

TEST_F(FaultTest, SkippedIdentificationIsAnsweredButDoesNotUnlock) {
    // The helper must not identify here: the first identification is the one to be skipped.
    ConnectWithFaults("identify:1:skip", false);
    EXPECT_EQ(Send(IdentifyPacket(), 14).answer.size(), 14u);
    // Without an identification that was carried out, the read stays unanswered. The second
    // identification is past the fault and unlocks the device.
    EXPECT_EQ(Send(ReadPacket(0x0700), 53).error, ETIMEDOUT);
    ASSERT_TRUE(Identify());
    EXPECT_EQ(Send(ReadPacket(0x0700), 53).answer.size(), 53u);
}

TEST_F(FaultTest, CorruptReadInvertsListedAddressesOnlyInProgramMemoryReads) {
    ScopedEnv corrupt("MPUSB_SIM_CORRUPT_READ", "0x0700, 1830,0x0010");
    ConnectWithFaults("");
    const Bytes state = PatternState();

    Reply read = Send(ReadPacket(0x0700), 53);
    ASSERT_EQ(read.answer.size(), 53u);
    Bytes expected(state.begin() + 0x0700, state.begin() + 0x0730);
    expected[0x00] ^= 0xFF;
    expected[0x26] ^= 0xFF;  // 1830 = 0x0726
    EXPECT_EQ(Bytes(read.answer.begin() + 5, read.answer.end()), expected);

    Reply eeprom = Send(EepromPacket(0x10), 21);
    ASSERT_EQ(eeprom.answer.size(), 21u);
    EXPECT_EQ(Bytes(eeprom.answer.begin() + 5, eeprom.answer.end()),
              Bytes(state.begin() + PROGRAM_SIZE + 0x10, state.begin() + PROGRAM_SIZE + 0x20));
    EXPECT_EQ(State(), state);
}

// The device's own clock (read through its extra entry point), in nanoseconds.
struct DeviceTime {
    std::uint64_t latency = 0;
    std::uint64_t bookkeeping = 0;
};

// Gives the device's running totals. If the entry point is missing, the check fails and both
// totals stay zero, so the caller can go on.
DeviceTime ReadDeviceTime() {
    DeviceTime time;
    // RTLD_NOLOAD returns a handle only if the library is already loaded, so the totals come from
    // the very device under test. The dlclose below gives back just this extra reference.
    void* library = dlopen(SIM_LIB_PATH, RTLD_NOW | RTLD_NOLOAD);
    auto deviceTime = library ? reinterpret_cast<void (*)(std::uint64_t*, std::uint64_t*)>(
                                    dlsym(library, "_MPUSBSimDeviceTime"))
                              : nullptr;
    EXPECT_NE(deviceTime, nullptr) << "_MPUSBSimDeviceTime is missing";
    if (deviceTime) deviceTime(&time.latency, &time.bookkeeping);
    if (library) dlclose(library);
    return time;
}

// Every command waits its latency, and the device counts that wait apart
// from its bookkeeping; together they stay within the time the host waited.
TEST_F(FaultTest, LatencyDelaysEveryCommandAndTheDeviceClocksIt) {
    ScopedEnv latency("MPUSB_SIM_LATENCY_MS", "40");
    ConnectWithFaults("");
    // Taken after connecting, so that the identification's own wait is left out. The totals keep
    // growing, so only the differences count.
    const DeviceTime before = ReadDeviceTime();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Send(EepromPacket(0), 21).answer.size(), 21u);
    ASSERT_EQ(Send(ErasePacket(0x0700), 1).answer.size(), 1u);  // a change saved to the state file
    auto elapsed = std::chrono::steady_clock::now() - start;
    const DeviceTime after = ReadDeviceTime();

    // Three EEPROM reads and one erase at 40 ms each make at least 160 ms.
    EXPECT_GE(elapsed, std::chrono::milliseconds(160));
    const std::chrono::nanoseconds latencyTime(after.latency - before.latency);
    const std::chrono::nanoseconds bookkeepingTime(after.bookkeeping - before.bookkeeping);
    EXPECT_GE(latencyTime, std::chrono::milliseconds(160));
    EXPECT_GT(bookkeepingTime.count(), 0);
    // Were the wait also counted as bookkeeping, the sum would come to about twice the 160 ms and
    // exceed the time that passed for the host.
    EXPECT_LE(latencyTime + bookkeepingTime, elapsed);
}

}  // namespace
