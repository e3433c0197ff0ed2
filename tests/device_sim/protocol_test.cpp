// How commands and answers meet: the identification check, answers the host
// does not read, reads shorter or longer than the answer.

#include "sim_client.h"

namespace {

// Unlike FlashTest, this stops short of identifying, so each test chooses when that happens.
class ProtocolTest : public SimDeviceTest {
protected:
    void SetUp() override {
        SetState(PatternState());
        ASSERT_TRUE(Connect());
    }
};

TEST_F(ProtocolTest, CommandsBeforeIdentificationGetNoAnswerAndDoNothing) {
    // The last packet is an identification of the usual length whose text must not be accepted.
    const Bytes commands[] = {EepromPacket(0), ErasePacket(0x0700), WritePacket(0x0700, Bytes(48, 0)),
                              ReadPacket(0x0700), IdentifyPacket("QLMBOOT0X")};
    for (const Bytes& packet : commands) {
        SCOPED_TRACE(static_cast<int>(packet[0]));
        Reply reply = Send(packet, 53);
        // The write itself succeeds; a refused command shows only in the read, which times out.
        EXPECT_TRUE(reply.written);
        EXPECT_FALSE(reply.read);
        EXPECT_EQ(reply.error, ETIMEDOUT);
    }
    EXPECT_EQ(State(), PatternState());

    // The refused commands do not spoil the connection: it can still identify and then gets the 5
    // header and 16 EEPROM bytes.
    ASSERT_TRUE(Identify());
    EXPECT_EQ(Send(EepromPacket(0), 21).answer.size(), 21u);
}

TEST_F(ProtocolTest, IdentificationHoldsForOneConnectionOnly) {
    ASSERT_TRUE(Identify());
    EXPECT_TRUE(Send(ReadPacket(0x0700), 53).read);
    Disconnect();

    ASSERT_TRUE(Connect());
    Reply reply = Send(ReadPacket(0x0700), 53);
    EXPECT_FALSE(reply.read);
    EXPECT_EQ(reply.error, ETIMEDOUT);
}

// The backup identifies itself asking for no answer, then reads the EEPROM.
TEST_F(ProtocolTest, UnreadAnswerIsDroppedWhenTheNextCommandArrives) {
    Reply identify = Send(IdentifyPacket(), 0);
    ASSERT_TRUE(identify.read) << identify.error;
    EXPECT_TRUE(identify.answer.empty());

    const Bytes state = PatternState();
    for (std::uint32_t address = 0; address < 0x100; address += 0x10) {
        Reply reply = Send(EepromPacket(address), 21);
        ASSERT_EQ(reply.answer.size(), 21u) << address;
        EXPECT_EQ(Bytes(reply.answer.begin() + 5, reply.answer.end()),
                  Bytes(state.begin() + PROGRAM_SIZE + address, state.begin() + PROGRAM_SIZE + address + 16));
    }

    // Written but never read: the next command's answer is all that comes,
    // and a command without answer does not bring the old one back.
    std::uint32_t written = 0;
    Bytes unread = ReadPacket(0x0700);
    ASSERT_TRUE(m_api.write(m_out, unread.data(), 53, &written, 1000));
    EXPECT_EQ(Send(ErasePacket(0x0700), 53).answer.size(), 1u);

    ASSERT_TRUE(m_api.write(m_out, unread.data(), 53, &written, 1000));
    Reply unanswered = Send(Command(0x05, 0, 0), 53);
    EXPECT_FALSE(unanswered.read);
    EXPECT_EQ(unanswered.error, ETIMEDOUT);
}

TEST_F(ProtocolTest, ReadLengthDecidesHowMuchOfTheAnswerArrives) {
    ASSERT_TRUE(Identify());
    // Reads change nothing in the device, so this answer serves as the reference for every case
    // below.
    const Bytes full = Send(ReadPacket(0x0700), 53).answer;
    ASSERT_EQ(full.size(), 53u);

    const struct {
        std::uint32_t asked;
        std::size_t received;
    } cases[] = {{53, 53}, {20, 20}, {1, 1}, {64, 53}, {0, 0}};
    // Asking for 20 gives the first 20 bytes, asking for 64 gives the 53 there are. ReadAnswer's
    // buffer holds 64 bytes, so no case may ask for more.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        Reply reply = Send(ReadPacket(0x0700), c.asked);
        ASSERT_TRUE(reply.read) << reply.error;
        EXPECT_EQ(reply.answer, Bytes(full.begin(), full.begin() + c.received));
        // The answer is taken whole: nothing of it is left for another read.
        Reply again = ReadAnswer(53);
        EXPECT_FALSE(again.read);
        EXPECT_EQ(again.error, ETIMEDOUT);
    }
}

TEST_F(ProtocolTest, ReadWithoutCommandTimesOutButEmptyReadSucceeds) {
    Reply waiting = ReadAnswer(14);
    EXPECT_FALSE(waiting.read);
    EXPECT_EQ(waiting.error, ETIMEDOUT);

    // Nothing is waiting here either; the zero length alone makes the read succeed.
    Reply empty = ReadAnswer(0);
    EXPECT_TRUE(empty.read);
    EXPECT_TRUE(empty.answer.empty());
}

TEST_F(ProtocolTest, PipesWorkOnlyInTheirDirection) {
    Bytes packet = IdentifyPacket();
    std::uint32_t count = 0;
    errno = 0;
    EXPECT_EQ(m_api.write(m_in, packet.data(), 14, &count, 1000), 0u);
    EXPECT_EQ(errno, EINVAL);

    ASSERT_TRUE(Identify());
    ASSERT_TRUE(m_api.write(m_out, packet.data(), 14, &count, 1000));
    Bytes buffer(14);
    errno = 0;
    EXPECT_EQ(m_api.read(m_out, buffer.data(), 14, &count, 1000), 0u);
    EXPECT_EQ(errno, EINVAL);
}

TEST_F(ProtocolTest, UnknownHandlesAreRefused) {
    int local = 0;
    Bytes buffer(14);
    std::uint32_t count = 0;
    for (void* handle : {INVALID_HANDLE, static_cast<void*>(nullptr), static_cast<void*>(&local)}) {
        errno = 0;
        EXPECT_EQ(m_api.write(handle, buffer.data(), 14, &count, 1000), 0u);
        EXPECT_EQ(errno, EBADF);
        errno = 0;
        EXPECT_EQ(m_api.read(handle, buffer.data(), 14, &count, 1000), 0u);
        EXPECT_EQ(errno, EBADF);
        EXPECT_EQ(m_api.close(handle), 0);
    }
}

}  // namespace
