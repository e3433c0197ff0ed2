// Writing and reading through open pipes.
#include "pipe_fixture.h"
#include "transfer_timeout.h"

#include <libusb.h>
#include <cerrno>
#include <chrono>

namespace usb_layer_test {
namespace {

using usb_layer::PipeId;

class PipeTransferTest : public PipeTableTest {
protected:
    void SetUp() override {
        fake.add(bootloader(1));
        out = openPipe(kOut);
        in = openPipe(kIn);
    }

    FakeDevice& device() { return fake.device(1); }

    PipeId out = 0;
    PipeId in = 0;
};

TEST_F(PipeTransferTest, WriteSendsThePacketToTheOutEndpoint) {
    const Bytes packet = {0x03, 0x02, 0x00, 0x07, 0x00, 0x00, 0x00};
    std::uint32_t written = 0;
    ASSERT_EQ(table.write(out, packet.data(), 7, written, 1000), 0);
    EXPECT_EQ(written, 7u);
    ASSERT_EQ(device().sent.size(), 1u);
    EXPECT_EQ(device().sent[0], packet);
    EXPECT_EQ(fake.transfers.back().endpoint, 0x01);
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
            answer[i] = static_cast<unsigned char>(i * 7 + 1);
        }
        device().answers.push_back(answer);

        Bytes buffer(c.bufferSize, 0xee);
        std::uint32_t received = 0;
        ASSERT_EQ(table.read(in, buffer.data(), c.bufferSize, received, 1000), 0) << c.answerSize;
        EXPECT_EQ(received, c.answerSize);
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + received), answer);
        EXPECT_EQ(fake.transfers.back().endpoint, 0x81);
    }
}

TEST_F(PipeTransferTest, NoAnswerWithinTheTimeoutFails) {
    unsigned char buffer[21];
    std::uint32_t received = 99;
    EXPECT_EQ(table.read(in, buffer, sizeof buffer, received, 1000), ETIMEDOUT);
    EXPECT_EQ(received, 0u);
}

TEST_F(PipeTransferTest, AnswerLargerThanTheBufferFails) {
    device().answers.push_back(Bytes(64, 0x11));
    unsigned char buffer[53];
    std::uint32_t received = 99;
    EXPECT_EQ(table.read(in, buffer, sizeof buffer, received, 1000), EOVERFLOW);
    EXPECT_EQ(received, 0u);
}

TEST_F(PipeTransferTest, TimeoutsReachLibusb) {
    // An empty read waits briefly: well below the updater's 1000 ms per command.
    EXPECT_LE(usb_layer::kDrainLimitMs, 200u);
    const struct {
        std::uint32_t requested;
        unsigned int transfer;  // what a write or a read waits
        unsigned int drain;     // what a read of length 0 waits
    } cases[] = {
        {1000, 1000, usb_layer::kDrainLimitMs},
        {250, 250, usb_layer::kDrainLimitMs},
        {40, 40, 40},
        {0, 1, 1},                                   // "do not wait" must not mean "wait for ever"
        {0xFFFFFFFFu, 0, usb_layer::kDrainLimitMs},  // "wait for ever" is libusb's 0
    };
    for (const auto& c : cases) {
        unsigned char byte = 0;
        std::uint32_t count = 0;
        fake.transfers.clear();
        ASSERT_EQ(table.write(out, &byte, 1, count, c.requested), 0);
        device().answers.push_back({0x01});
        ASSERT_EQ(table.read(in, &byte, 1, count, c.requested), 0);
        ASSERT_EQ(table.read(in, nullptr, 0, count, c.requested), 0);
        ASSERT_EQ(fake.transfers.size(), 3u);
        EXPECT_EQ(fake.transfers[0].timeoutMs, c.transfer) << "write, " << c.requested;
        EXPECT_EQ(fake.transfers[1].timeoutMs, c.transfer) << "read, " << c.requested;
        EXPECT_EQ(fake.transfers[2].timeoutMs, c.drain) << "empty read, " << c.requested;
    }
}

TEST_F(PipeTransferTest, EmptyReadDropsAnAnswerSoTheNextReadGetsItsOwn) {
    // The backup's Identify asks for no answer, but the device sends one.
    const Bytes identifyAnswer(14, 0x7a);
    const Bytes eepromAnswer(21, 0x04);
    device().answers.push_back(identifyAnswer);

    std::uint32_t received = 99;
    ASSERT_EQ(table.read(in, nullptr, 0, received, 1000), 0);
    EXPECT_EQ(received, 0u);

    device().answers.push_back(eepromAnswer);
    Bytes buffer(21);
    ASSERT_EQ(table.read(in, buffer.data(), 21, received, 1000), 0);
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
        FakeBackend bus;
        usb_layer::PipeTable pipes(bus);
        FakeDevice& dev = bus.add(bootloader(1));
        PipeId pipe = 0;
        ASSERT_EQ(pipes.open(0, kSelector, kEndpoint, kIn, pipe), 0);
        if (c.answer) {
            dev.answers.push_back(Bytes(c.answerSize, 0x5a));
        }
        dev.vanishDuringTransfer = c.vanish;

        unsigned char unused = 0;
        std::uint32_t received = 99;
        EXPECT_EQ(pipes.read(pipe, &unused, 0, received, 1000), c.error) << c.what;
        EXPECT_EQ(received, 0u) << c.what;
        EXPECT_TRUE(dev.answers.empty()) << c.what << ": answer left queued";
    }
}

TEST_F(PipeTransferTest, UnpluggedDeviceFailsWithEnodevAndStillCloses) {
    unsigned char byte = 0x7a;
    std::uint32_t count = 0;
    ASSERT_EQ(table.write(out, &byte, 1, count, 1000), 0);

    device().vanishDuringTransfer = true;
    unsigned char buffer[14];
    EXPECT_EQ(table.read(in, buffer, sizeof buffer, count, 1000), ENODEV);
    EXPECT_EQ(table.write(out, &byte, 1, count, 1000), ENODEV);

    std::uint32_t devices = 99;
    EXPECT_EQ(table.countDevices(kSelector, devices), 0);
    EXPECT_EQ(devices, 0u);

    EXPECT_EQ(table.close(out), 0);
    EXPECT_EQ(table.close(in), 0);
    EXPECT_EQ(fake.openHandles(1), 0) << "handle of a vanished device must still be closed";
    EXPECT_FALSE(fake.running());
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
    table.setUnplugSettleTime(std::chrono::milliseconds(200));
    DeviceKey key = 10;
    for (const auto& c : cases) {
        FakeDevice& dev = fake.add(bootloader(++key));
        const PipeId cutIn = openPipe(kIn, 1);  // the earlier cases' devices are unplugged
        if (c.unplugged) {
            dev.vanishDuringTransfer = true;
            dev.vanishResult = LIBUSB_ERROR_IO;
            dev.checksUntilGone = c.checksUntilGone;
        } else {
            dev.transferError = LIBUSB_ERROR_IO;
        }
        const int checksBefore = fake.attachedChecks;
        unsigned char buffer[14];
        std::uint32_t count = 0;
        EXPECT_EQ(table.read(cutIn, buffer, sizeof buffer, count, 1000), c.expected) << c.what;
        if (c.unplugged) {
            EXPECT_EQ(fake.attachedChecks - checksBefore, c.checksUntilGone + 1) << c.what;
        }
        EXPECT_EQ(table.close(cutIn), 0) << c.what;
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
    table.setSleep([&](std::chrono::milliseconds) { ++sleeps; });
    table.setUnplugSettleTime(std::chrono::milliseconds(1000));
    const int sleepsPerWait = 1000 / 10;  // the settle time in the library's polls

    unsigned char answer[22] = {};
    std::uint32_t count = 0;
    device().answers.push_back(Bytes(22, 0x55));  // the backup still works
    unsigned char packet[5] = {0x01, 0x10, 0x00, 0x00, 0x00};
    ASSERT_EQ(table.write(out, packet, sizeof packet, count, 1000), 0);
    ASSERT_EQ(table.read(in, answer, sizeof answer, count, 1000), 0);

    device().transferError = LIBUSB_ERROR_IO;
    for (int command = 0; command < 50; ++command) {
        EXPECT_EQ(table.write(out, packet, sizeof packet, count, 1000), EIO);
        EXPECT_EQ(table.read(in, answer, sizeof answer, count, 1000), EIO);
    }
    EXPECT_EQ(sleeps, sleepsPerWait) << "one wait for the session, not one per transfer";

    // Closed and opened again: a new session, which waits once.
    EXPECT_EQ(table.close(out), 0);
    EXPECT_EQ(table.close(in), 0);
    out = openPipe(kOut);
    EXPECT_EQ(table.write(out, packet, sizeof packet, count, 1000), EIO);
    EXPECT_EQ(table.write(out, packet, sizeof packet, count, 1000), EIO);
    EXPECT_EQ(sleeps, 2 * sleepsPerWait);

    // The kernel is still asked at once after the later failures: a device
    // pulled out after the wait is still told apart, without a wait.
    device().vanishDuringTransfer = true;
    device().vanishResult = LIBUSB_ERROR_IO;
    EXPECT_EQ(table.write(out, packet, sizeof packet, count, 1000), ENODEV);
    EXPECT_EQ(sleeps, 2 * sleepsPerWait);
}

TEST_F(PipeTransferTest, OtherTransferErrorsAreReportedWithoutWaiting) {
    device().transferError = LIBUSB_ERROR_PIPE;
    unsigned char byte = 0x7a;
    std::uint32_t count = 0;
    EXPECT_EQ(table.write(out, &byte, 1, count, 1000), EPIPE);
    EXPECT_EQ(fake.attachedChecks, 0);
}

TEST_F(PipeTransferTest, TransfersUseTheTypeTheEndpointDeclares) {
    FakeBackend bus;
    usb_layer::PipeTable pipes(bus);
    FakeDevice device = bootloader(1);
    device.endpoints[0x81].transferType = LIBUSB_ENDPOINT_TRANSFER_TYPE_INTERRUPT;
    bus.add(device).answers.push_back({0x01});
    PipeId bulkOut = 0;
    PipeId interruptIn = 0;
    ASSERT_EQ(pipes.open(0, kSelector, kEndpoint, kOut, bulkOut), 0);
    ASSERT_EQ(pipes.open(0, kSelector, kEndpoint, kIn, interruptIn), 0);

    unsigned char byte = 0;
    std::uint32_t count = 0;
    ASSERT_EQ(pipes.write(bulkOut, &byte, 1, count, 1000), 0);
    ASSERT_EQ(pipes.read(interruptIn, &byte, 1, count, 1000), 0);
    ASSERT_EQ(bus.transfers.size(), 2u);
    EXPECT_EQ(bus.transfers[0].transferType, LIBUSB_ENDPOINT_TRANSFER_TYPE_BULK);
    EXPECT_EQ(bus.transfers[1].transferType, LIBUSB_ENDPOINT_TRANSFER_TYPE_INTERRUPT);
}

TEST_F(PipeTransferTest, HandlesThatAreNotOpenPipesAreRefused) {
    PipeId closed = openPipe(kOut);
    ASSERT_EQ(table.close(closed), 0);
    const PipeId foreign[] = {0, ~PipeId{0}, 0x12345678, closed};

    unsigned char byte = 0;
    for (PipeId pipe : foreign) {
        std::uint32_t count = 99;
        EXPECT_EQ(table.write(pipe, &byte, 1, count, 1000), EBADF) << pipe;
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(table.read(pipe, &byte, 1, count, 1000), EBADF) << pipe;
        EXPECT_EQ(table.close(pipe), EBADF) << pipe;
    }
    EXPECT_TRUE(fake.transfers.empty());
    EXPECT_EQ(fake.openHandles(1), 1) << "the real pipes are untouched";
}

TEST_F(PipeTransferTest, WrongDirectionOrMissingBufferIsRefused) {
    unsigned char byte = 0;
    std::uint32_t count = 0;
    EXPECT_EQ(table.write(in, &byte, 1, count, 1000), EINVAL);
    EXPECT_EQ(table.read(out, &byte, 1, count, 1000), EINVAL);
    EXPECT_EQ(table.write(out, nullptr, 1, count, 1000), EINVAL);
    EXPECT_EQ(table.read(in, nullptr, 1, count, 1000), EINVAL);
    EXPECT_EQ(table.read(in, &byte, 0x80000000u, count, 1000), EINVAL);
    EXPECT_TRUE(fake.transfers.empty());
}

}  // namespace
}  // namespace usb_layer_test
