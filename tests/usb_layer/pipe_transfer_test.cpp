// Writing and reading through open pipes.
#include "pipe_fixture.h"
#include "transfer_timeout.h"

#include <libusb.h>
#include <cerrno>
#include <chrono>

namespace usb_layer_test {
namespace {

using usb_layer::PipeId;

// Each test starts with one attached device and both directions of its endpoint open. Setting this
// up records no transfer in the fake, so a test may demand an empty transfer log afterwards.
class PipeTransferTest : public PipeTableTest {
protected:
    void SetUp() override {
        // The device goes on the bus before the pipes are opened, since there is nothing to open
        // without it.
        m_fake.Add(Bootloader(1));
        m_out = OpenPipe(DIR_OUT);
        m_in = OpenPipe(DIR_IN);
    }

    // Hands out the fake's own device by reference, so answers and failures set here act on pipes
    // that are already open.
    FakeDevice& Device() { return m_fake.Device(1); }

    PipeId m_out = 0;
    PipeId m_in = 0;
};

TEST_F(PipeTransferTest, WriteSendsThePacketToTheOutEndpoint) {
    const Bytes packet = {0x03, 0x02, 0x00, 0x07, 0x00, 0x00, 0x00};
    std::uint32_t written = 0;
    ASSERT_EQ(m_table.Write(m_out, packet.data(), 7, written, 1000), 0);
    EXPECT_EQ(written, 7u);
    ASSERT_EQ(Device().sent.size(), 1u);
    EXPECT_EQ(Device().sent[0], packet);
    // Bit 0x80 of a USB endpoint address marks the IN direction: 0x01 is endpoint 1 OUT, and the
    // reads below must show 0x81.
    EXPECT_EQ(m_fake.transfers.back().endpoint, 0x01);
}

TEST_F(PipeTransferTest, ReadDeliversTheAnswerAndItsLength) {
    const struct {
        std::size_t answerSize;
        std::uint32_t bufferSize;
    } cases[] = {
        {21, 21},  // exactly what was asked for
        {1, 53},   // a short answer is still a good read
        {64, 64},
    };
    for (const auto& c : cases) {
        Bytes answer(c.answerSize);
        for (std::size_t i = 0; i < answer.size(); ++i) {
            // Multiplying by 7 keeps all 64 bytes distinct even after wrapping at 256 (i = 63
            // gives 442, stored as 186), so a shifted or repeated byte fails the comparison.
            answer[i] = static_cast<unsigned char>(i * 7 + 1);
        }
        Device().answers.push_back(answer);

        // The fill value 0xee does not occur in the pattern, which would first reach it at i =
        // 107, so a byte the read left unwritten cannot pass for part of the answer.
        Bytes buffer(c.bufferSize, 0xee);
        std::uint32_t received = 0;
        ASSERT_EQ(m_table.Read(m_in, buffer.data(), c.bufferSize, received, 1000), 0) << c.answerSize;
        EXPECT_EQ(received, c.answerSize);
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + received), answer);
        EXPECT_EQ(m_fake.transfers.back().endpoint, 0x81);
    }
}

TEST_F(PipeTransferTest, NoAnswerWithinTheTimeoutFails) {
    unsigned char buffer[21];
    // Starting from 99 shows that a failed read sets the count to 0 itself instead of leaving the
    // caller's old value.
    std::uint32_t received = 99;
    EXPECT_EQ(m_table.Read(m_in, buffer, sizeof buffer, received, 1000), ETIMEDOUT);
    EXPECT_EQ(received, 0u);
}

TEST_F(PipeTransferTest, AnswerLargerThanTheBufferFails) {
    // 64 bytes do not fit in 53. The read must report the error with a count of 0, not pass off
    // the first 53 bytes as an answer.
    Device().answers.push_back(Bytes(64, 0x11));
    unsigned char buffer[53];
    std::uint32_t received = 99;
    EXPECT_EQ(m_table.Read(m_in, buffer, sizeof buffer, received, 1000), EOVERFLOW);
    EXPECT_EQ(received, 0u);
}

TEST_F(PipeTransferTest, TimeoutsReachLibusb) {
    // An empty read waits briefly: well below the updater's 1000 ms per command.
    EXPECT_LE(usb_layer::DRAIN_LIMIT_MS, 200u);
    // A read of length 0 waits for the smaller of the requested time and DRAIN_LIMIT_MS: 250 is
    // cut to the limit, 40 stays 40. The limit holds for an endless request too, so dropping a
    // stray answer cannot block for ever. The row with 40 needs a limit of at least 40.
    const struct {
        std::uint32_t requested;
        unsigned int transfer;  // what a write or a read waits
        unsigned int drain;     // what a read of length 0 waits
    } cases[] = {
        {1000, 1000, usb_layer::DRAIN_LIMIT_MS},
        {250, 250, usb_layer::DRAIN_LIMIT_MS},
        {40, 40, 40},
        {0, 1, 1},                                    // "do not wait" must not mean "wait for ever"
        {0xFFFFFFFFu, 0, usb_layer::DRAIN_LIMIT_MS},  // "wait for ever" is libusb's 0
    };
    for (const auto& c : cases) {
        unsigned char byte = 0;
        std::uint32_t count = 0;
        // Emptied in each round so that indexes 0 to 2 below are this round's write, read and
        // empty read.
        m_fake.transfers.clear();
        ASSERT_EQ(m_table.Write(m_out, &byte, 1, count, c.requested), 0);
        // One answer for the one-byte read alone. The empty read after it finds nothing queued and
        // must still return 0.
        Device().answers.push_back({0x01});
        ASSERT_EQ(m_table.Read(m_in, &byte, 1, count, c.requested), 0);
        ASSERT_EQ(m_table.Read(m_in, nullptr, 0, count, c.requested), 0);
        ASSERT_EQ(m_fake.transfers.size(), 3u);
        EXPECT_EQ(m_fake.transfers[0].timeoutMs, c.transfer) << "write, " << c.requested;
        EXPECT_EQ(m_fake.transfers[1].timeoutMs, c.transfer) << "read, " << c.requested;
        EXPECT_EQ(m_fake.transfers[2].timeoutMs, c.drain) << "empty read, " << c.requested;
    }
}

TEST_F(PipeTransferTest, EmptyReadDropsAnAnswerSoTheNextReadGetsItsOwn) {
    // The backup's Identify asks for no answer, but the device sends one.
    const Bytes identifyAnswer(14, 0x7a);
    // The two answers differ in length and content, so a stale one would show in both checks at
    // the end.
    const Bytes eepromAnswer(21, 0x04);
    Device().answers.push_back(identifyAnswer);

    std::uint32_t received = 99;
    // Without this read taking the queued answer, the 21-byte read below would get the 14 bytes of
    // 0x7a instead of its own.
    ASSERT_EQ(m_table.Read(m_in, nullptr, 0, received, 1000), 0);
    EXPECT_EQ(received, 0u);

    Device().answers.push_back(eepromAnswer);
    Bytes buffer(21);
    ASSERT_EQ(m_table.Read(m_in, buffer.data(), 21, received, 1000), 0);
    EXPECT_EQ(received, 21u);
    EXPECT_EQ(buffer, eepromAnswer);
}

TEST_F(PipeTransferTest, EmptyReadSucceedsWhateverComesUnlessTheDeviceIsGone) {
    const struct {
        const char* what;
        bool answer;
        std::size_t answerSize;
        bool vanish;
        int error;
    } cases[] = {
        {"no answer", false, 0, false, 0},
        {"an answer", true, 14, false, 0},
        {"an answer too big to keep", true, 4096, false, 0},
        {"device unplugged", false, 0, true, ENODEV},
    };
    for (const auto& c : cases) {
        // A bus of its own for each case, so that neither a vanished device nor a leftover answer
        // reaches the next one. It is declared before the pipe table and so outlives it.
        FakeBackend bus;
        usb_layer::PipeTable pipes(bus);
        FakeDevice& dev = bus.Add(Bootloader(1));
        PipeId pipe = 0;
        ASSERT_EQ(pipes.Open(0, SELECTOR, ENDPOINT, DIR_IN, pipe), 0);
        if (c.answer) {
            dev.answers.push_back(Bytes(c.answerSize, 0x5a));
        }
        // Set after the pipe is open, because the device has to disappear during the transfer and
        // not before the open.
        dev.vanishDuringTransfer = c.vanish;

        unsigned char unused = 0;
        std::uint32_t received = 99;
        EXPECT_EQ(pipes.Read(pipe, &unused, 0, received, 1000), c.error) << c.what;
        EXPECT_EQ(received, 0u) << c.what;
        // Even the 4096-byte answer must be gone from the queue: an answer too big to keep is
        // dropped, not left for the next read.
        EXPECT_TRUE(dev.answers.empty()) << c.what << ": answer left queued";
    }
}

TEST_F(PipeTransferTest, UnpluggedDeviceFailsWithEnodevAndStillCloses) {
    unsigned char byte = 0x7a;
    std::uint32_t count = 0;
    ASSERT_EQ(m_table.Write(m_out, &byte, 1, count, 1000), 0);

    Device().vanishDuringTransfer = true;
    unsigned char buffer[14];
    EXPECT_EQ(m_table.Read(m_in, buffer, sizeof buffer, count, 1000), ENODEV);
    // The second transfer, on the other pipe, must report the loss as well, not just the one
    // during which the device vanished.
    EXPECT_EQ(m_table.Write(m_out, &byte, 1, count, 1000), ENODEV);

    std::uint32_t devices = 99;
    // Finding no device is a successful count of 0, not an error.
    EXPECT_EQ(m_table.CountDevices(SELECTOR, devices), 0);
    EXPECT_EQ(devices, 0u);

    EXPECT_EQ(m_table.Close(m_out), 0);
    EXPECT_EQ(m_table.Close(m_in), 0);
    EXPECT_EQ(m_fake.OpenHandles(1), 0) << "handle of a vanished device must still be closed";
    // Closing the last pipe also stops the backend, even though the device went first.
    EXPECT_FALSE(m_fake.Running());
}

TEST_F(PipeTransferTest, IoErrorFromAnUnplugBecomesEnodevOnceTheKernelSaysSo) {
    // The kernel fails a transfer cut by an unplug with a plain I/O error and
    // takes the device off the bus a moment later.
    const struct {
        const char* what;
        bool unplugged;
        int checksUntilGone;
        int expected;
    } cases[] = {
        {"gone at the first look", true, 0, ENODEV},
        {"gone after a few looks", true, 3, ENODEV},
        {"still there: a real I/O error", false, 0, EIO},
    };
    // Must leave room for the slowest unplug below, which shows only at the fourth look. The real
    // I/O error is reported as EIO once this time is over.
    m_table.SetUnplugSettleTime(std::chrono::milliseconds(200));
    DeviceKey key = 10;
    for (const auto& c : cases) {
        FakeDevice& dev = m_fake.Add(Bootloader(++key));
        // Index 0 is the device from SetUp, which stays attached throughout, so the case's own
        // device is at index 1.
        const PipeId cutIn = OpenPipe(DIR_IN, 1);  // the earlier cases' devices are unplugged
        if (c.unplugged) {
            dev.vanishDuringTransfer = true;
            dev.vanishResult = LIBUSB_ERROR_IO;
            dev.checksUntilGone = c.checksUntilGone;
        } else {
            dev.transferError = LIBUSB_ERROR_IO;
        }
        // The fake's counter runs on across the cases, so each one measures the difference.
        const int checksBefore = m_fake.attachedChecks;
        unsigned char buffer[14];
        std::uint32_t count = 0;
        EXPECT_EQ(m_table.Read(cutIn, buffer, sizeof buffer, count, 1000), c.expected) << c.what;
        if (c.unplugged) {
            // The first look comes at once and the polling ends with the look that finds the
            // device gone: 0 gives 1 look, 3 gives 4.
            EXPECT_EQ(m_fake.attachedChecks - checksBefore, c.checksUntilGone + 1) << c.what;
        }
        EXPECT_EQ(m_table.Close(cutIn), 0) << c.what;
        // The device with the real I/O error is still attached, so it is taken off by hand.
        // Otherwise it would keep index 1 and the next case would open the wrong device.
        dev.plugged = false;
    }
}

// A device that fails every transfer after the EEPROM backup while it stays
// attached (a bad cable, a crashed bootloader): the first I/O error waits to
// see whether it was pulled out, the later ones of the session come back at
// once, so that the update's ignored erase pass does not wait a second for
// each of its 484 commands. A new session waits once again.
TEST_F(PipeTransferTest, AnAttachedDeviceFailingEveryTransferIsWaitedForOncePerSession) {
    int sleeps = 0;
    // Counts the pauses instead of sleeping, so the test takes no real time and the number of
    // waits can be checked exactly.
    m_table.SetSleep([&](std::chrono::milliseconds) { ++sleeps; });
    m_table.SetUnplugSettleTime(std::chrono::milliseconds(1000));
    const int sleepsPerWait = 1000 / 10;  // the settle time in the library's polls

    unsigned char answer[22] = {};
    std::uint32_t count = 0;
    Device().answers.push_back(Bytes(22, 0x55));  // the backup still works
    unsigned char packet[5] = {0x01, 0x10, 0x00, 0x00, 0x00};
    ASSERT_EQ(m_table.Write(m_out, packet, sizeof packet, count, 1000), 0);
    ASSERT_EQ(m_table.Read(m_in, answer, sizeof answer, count, 1000), 0);

    Device().transferError = LIBUSB_ERROR_IO;
    // 50 rounds make 100 failed transfers. A wait for each would come to 100 * 100 = 10000 sleeps,
    // where one wait for the session is 100.
    for (int command = 0; command < 50; ++command) {
        EXPECT_EQ(m_table.Write(m_out, packet, sizeof packet, count, 1000), EIO);
        EXPECT_EQ(m_table.Read(m_in, answer, sizeof answer, count, 1000), EIO);
    }
    EXPECT_EQ(sleeps, sleepsPerWait) << "one wait for the session, not one per transfer";

    // Closed and opened again: a new session, which waits once.
    EXPECT_EQ(m_table.Close(m_out), 0);
    // Both pipes are closed before the next open, so that nothing of the old session stays open.
    EXPECT_EQ(m_table.Close(m_in), 0);
    // The device still fails every transfer, so the first write of the new session runs into the
    // wait and the second must not: 200 sleeps in total.
    m_out = OpenPipe(DIR_OUT);
    EXPECT_EQ(m_table.Write(m_out, packet, sizeof packet, count, 1000), EIO);
    EXPECT_EQ(m_table.Write(m_out, packet, sizeof packet, count, 1000), EIO);
    EXPECT_EQ(sleeps, 2 * sleepsPerWait);

    // The kernel is still asked at once after the later failures: a device
    // pulled out after the wait is still told apart, without a wait.
    Device().vanishDuringTransfer = true;
    Device().vanishResult = LIBUSB_ERROR_IO;
    // The transfer fails with the same I/O error as before. Only the look at the bus turns it into
    // ENODEV, and the sleep count stays at 200.
    EXPECT_EQ(m_table.Write(m_out, packet, sizeof packet, count, 1000), ENODEV);
    EXPECT_EQ(sleeps, 2 * sleepsPerWait);
}

TEST_F(PipeTransferTest, OtherTransferErrorsAreReportedWithoutWaiting) {
    Device().transferError = LIBUSB_ERROR_PIPE;
    unsigned char byte = 0x7a;
    std::uint32_t count = 0;
    EXPECT_EQ(m_table.Write(m_out, &byte, 1, count, 1000), EPIPE);
    // Only the plain I/O error is ambiguous. A stalled endpoint has a clear cause, so the bus is
    // not looked at even once.
    EXPECT_EQ(m_fake.attachedChecks, 0);
}

TEST_F(PipeTransferTest, TransfersUseTheTypeTheEndpointDeclares) {
    FakeBackend bus;
    usb_layer::PipeTable pipes(bus);
    FakeDevice device = Bootloader(1);
    device.endpoints[0x81].transferType = LIBUSB_ENDPOINT_TRANSFER_TYPE_INTERRUPT;
    // The answer goes to the device that Add returns, the one on the bus, and not to the local
    // variable it was made from.
    bus.Add(device).answers.push_back({0x01});
    PipeId bulkOut = 0;
    PipeId interruptIn = 0;
    ASSERT_EQ(pipes.Open(0, SELECTOR, ENDPOINT, DIR_OUT, bulkOut), 0);
    ASSERT_EQ(pipes.Open(0, SELECTOR, ENDPOINT, DIR_IN, interruptIn), 0);

    unsigned char byte = 0;
    std::uint32_t count = 0;
    ASSERT_EQ(pipes.Write(bulkOut, &byte, 1, count, 1000), 0);
    ASSERT_EQ(pipes.Read(interruptIn, &byte, 1, count, 1000), 0);
    ASSERT_EQ(bus.transfers.size(), 2u);
    EXPECT_EQ(bus.transfers[0].transferType, LIBUSB_ENDPOINT_TRANSFER_TYPE_BULK);
    EXPECT_EQ(bus.transfers[1].transferType, LIBUSB_ENDPOINT_TRANSFER_TYPE_INTERRUPT);
}

TEST_F(PipeTransferTest, HandlesThatAreNotOpenPipesAreRefused) {
    // A third pipe, opened and closed again, gives an id that was valid once. It must be refused
    // like one that never existed.
    PipeId closed = OpenPipe(DIR_OUT);
    ASSERT_EQ(m_table.Close(closed), 0);
    const PipeId foreign[] = {0, ~PipeId{0}, 0x12345678, closed};

    unsigned char byte = 0;
    for (PipeId pipe : foreign) {
        std::uint32_t count = 99;
        EXPECT_EQ(m_table.Write(pipe, &byte, 1, count, 1000), EBADF) << pipe;
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(m_table.Read(pipe, &byte, 1, count, 1000), EBADF) << pipe;
        EXPECT_EQ(m_table.Close(pipe), EBADF) << pipe;
    }
    EXPECT_TRUE(m_fake.transfers.empty());
    // One handle for two open pipes: the pipes of a device share it, and it is closed with the
    // last of them.
    EXPECT_EQ(m_fake.OpenHandles(1), 1) << "the real pipes are untouched";
}

TEST_F(PipeTransferTest, WrongDirectionOrMissingBufferIsRefused) {
    unsigned char byte = 0;
    std::uint32_t count = 0;
    EXPECT_EQ(m_table.Write(m_in, &byte, 1, count, 1000), EINVAL);
    EXPECT_EQ(m_table.Read(m_out, &byte, 1, count, 1000), EINVAL);
    EXPECT_EQ(m_table.Write(m_out, nullptr, 1, count, 1000), EINVAL);
    // A null buffer is refused only when bytes are asked for. With length 0 it is the normal way
    // to drop an answer.
    EXPECT_EQ(m_table.Read(m_in, nullptr, 1, count, 1000), EINVAL);
    // 0x80000000 is one more than the largest int, the type libusb takes a length in, so it would
    // turn negative. It is refused before any transfer starts.
    EXPECT_EQ(m_table.Read(m_in, &byte, 0x80000000u, count, 1000), EINVAL);
    EXPECT_TRUE(m_fake.transfers.empty());
}

}  // namespace
}  // namespace usb_layer_test
