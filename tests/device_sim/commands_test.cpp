// Each of the five commands, sent as the bytes the host puts on the wire,
// and the answer the device gives back.

#include "sim_client.h"

#include <string>

namespace {

// Copies count bytes starting at from. The range is not checked, so from + count must not go past
// the end; callers check an answer's size first.
Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t count) {
    return Bytes(bytes.begin() + from, bytes.begin() + from + count);
}

class CommandTest : public SimDeviceTest {
protected:
    // The state file is written before connecting because the device takes its memory from it at
    // open. The tests still have to identify themselves, as the device leaves reads unanswered
    // until then.
    void SetUp() override {
        SetState(PatternState());
        ASSERT_TRUE(Connect());
    }
};

TEST_F(CommandTest, IdentifyAnswersFourteenBytesEchoingHeaderAndText) {
    // The header is five bytes: the command, the number of data bytes and a three-byte address.
    // Nine characters follow, which gives 5 + 9 = 14. Building the packet by hand checks the wire
    // format without the packet helpers.
    Bytes packet{0x7A, 0x09, 0x00, 0x00, 0x00};
    std::string text = MPUSB_IDENT_TEXT;
    for (char c : text) packet.push_back(static_cast<std::uint8_t>(c));
    ASSERT_EQ(packet.size(), 14u);

    Reply reply = Send(packet, 14);
    ASSERT_TRUE(reply.read) << reply.error;
    EXPECT_EQ(reply.answer, packet);
}

TEST_F(CommandTest, ReadEepromAnswersHeaderThenSixteenBytesFromAddress) {
    ASSERT_TRUE(Identify());
    const Bytes state = PatternState();
    for (std::uint32_t address : {0x00u, 0x10u, 0x70u, 0xF0u}) {
        SCOPED_TRACE(address);
        Bytes packet{0x04, 0x10, static_cast<std::uint8_t>(address), 0x00, 0x00};
        packet.resize(21, 0x00);
        Reply reply = Send(packet, 21);
        ASSERT_TRUE(reply.read) << reply.error;
        ASSERT_EQ(reply.answer.size(), 21u);
        EXPECT_EQ(Slice(reply.answer, 0, 5), Slice(packet, 0, 5));
        EXPECT_EQ(Slice(reply.answer, 5, 16), Slice(state, PROGRAM_SIZE + address, 16));
    }
}

TEST_F(CommandTest, ReadProgramMemoryAnswersHeaderThenFortyEightBytesFromAddress) {
    ASSERT_TRUE(Identify());
    const Bytes state = PatternState();
    // The bootloader's own area reads back too; only changing it is refused.
    for (std::uint32_t address : {0x0000u, 0x0700u, 0x1234u, 0x7FC0u}) {
        SCOPED_TRACE(address);
        // The address goes out low byte first: 0x1234 becomes 0x34, 0x12, 0x00. The length 0x30 is
        // the 48 data bytes, so request and answer are both 5 + 48 = 53 bytes.
        Bytes packet{0x01, 0x30, static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8),
                     0x00};
        packet.resize(53, 0x00);
        Reply reply = Send(packet, 53);
        ASSERT_TRUE(reply.read) << reply.error;
        ASSERT_EQ(reply.answer.size(), 53u);
        EXPECT_EQ(Slice(reply.answer, 0, 5), Slice(packet, 0, 5));
        EXPECT_EQ(Slice(reply.answer, 5, 48), Slice(state, address, 48));
    }
}

TEST_F(CommandTest, EraseSetsItsBlockAndAnswersOneByte) {
    ASSERT_TRUE(Identify());
    // Address 0x0700, low byte first, followed by the two bytes that the length announces.
    Reply reply = Send({0x03, 0x02, 0x00, 0x07, 0x00, 0x00, 0x00}, 1);
    ASSERT_TRUE(reply.read) << reply.error;
    EXPECT_EQ(reply.answer.size(), 1u);

    Bytes expected = PatternState();
    // One block is 64 bytes, 0x0700 up to but not including 0x0740. Comparing the whole state also
    // proves that nothing outside the block changed.
    std::fill(expected.begin() + 0x0700, expected.begin() + 0x0740, 0xFF);
    EXPECT_EQ(State(), expected);
}

TEST_F(CommandTest, WriteStoresDataAndAnswersOneByte) {
    ASSERT_TRUE(Identify());
    Bytes data(48);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(0xC0 + i);
    // The data goes to 0x0730 through 0x075F and so crosses the block boundary at 0x0740. No erase
    // comes first, so old bits still matter.
    Bytes packet{0x02, 0x30, 0x30, 0x07, 0x00};
    for (std::uint8_t byte : data) packet.push_back(byte);
    Reply reply = Send(packet, 1);
    ASSERT_TRUE(reply.read) << reply.error;
    EXPECT_EQ(reply.answer.size(), 1u);

    // Flash: the stored byte keeps only the bits both old and new value have.
    Bytes expected = PatternState();
    // A write can clear bits but not set them. For example, 0xC5 written over 0x0F leaves 0x05.
    for (std::size_t i = 0; i < data.size(); ++i) expected[0x0730 + i] &= data[i];
    EXPECT_EQ(State(), expected);

    // The state file was compared above; this asks the device itself, whose answer must show the
    // combined bytes and not the data as sent.
    Reply readBack = Send(ReadPacket(0x0730), 53);
    ASSERT_TRUE(readBack.read) << readBack.error;
    EXPECT_EQ(Slice(readBack.answer, 5, 48), Slice(expected, 0x0730, 48));
}

TEST_F(CommandTest, ReadIntBehavesLikeRead) {
    ASSERT_TRUE(Identify());
    std::uint32_t written = 0;
    Bytes packet = EepromPacket(0x20);
    ASSERT_TRUE(m_api.write(m_out, packet.data(), static_cast<std::uint32_t>(packet.size()), &written, 1000));
    EXPECT_EQ(written, packet.size());
    Bytes buffer(21);
    std::uint32_t received = 0;
    ASSERT_TRUE(m_api.readInt(m_in, buffer.data(), 21, &received, 1000));
    EXPECT_EQ(received, 21u);
    EXPECT_EQ(Slice(buffer, 5, 16), Slice(PatternState(), PROGRAM_SIZE + 0x20, 16));
}

// Packets the bootloader cannot take are left unanswered, so a host that
// builds them wrongly sees a failure rather than a lucky answer.
TEST_F(CommandTest, MalformedOrUnknownPacketsGetNoAnswer) {
    ASSERT_TRUE(Identify());
    // The header still announces 16 data bytes, but 17 follow, 22 bytes in all.
    Bytes tooLongForLength = EepromPacket(0);
    tooLongForLength.push_back(0);
    Bytes oversized = Command(0x01, 60, 0x0700);  // 65 bytes, more than one packet
    const struct {
        const char* what;
        Bytes packet;
    } cases[] = {
        {"header cut short", {0x04, 0x10, 0x00}},
        {"fewer data bytes than length", Slice(EepromPacket(0), 0, 20)},
        {"more data bytes than length", tooLongForLength},
        {"longer than a packet", oversized},
        {"unknown command", Command(0x05, 16, 0)},
        {"wrong identification text", IdentifyPacket("XXXXXXXXX")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The write itself succeeds for a bad packet. The host learns of the failure only when its
        // read times out.
        Reply reply = Send(c.packet, 53);
        EXPECT_TRUE(reply.written);
        EXPECT_FALSE(reply.read);
        EXPECT_EQ(reply.error, ETIMEDOUT);
    }
    // None of the refused packets may have touched the memory.
    EXPECT_EQ(State(), PatternState());
}

}  // namespace
