// Flash rules: a write can only clear bits, an erase sets a 64-byte block;
// the bootloader's area and addresses from 0x8000 up are never changed.

#include "sim_client.h"

namespace {

// Program memory holds PatternState() and the connection is identified before each test body runs.
// An assertion that fails in Erase or Write leaves only that helper; the test itself goes on.
class FlashTest : public SimDeviceTest {
protected:
    void SetUp() override {
        SetState(PatternState());
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(Identify());
    }

    void Erase(std::uint32_t address) { ASSERT_EQ(Send(ErasePacket(address), 1).answer.size(), 1u); }
    void Write(std::uint32_t address, const Bytes& data) {
        ASSERT_EQ(Send(WritePacket(address, data), 1).answer.size(), 1u);
    }
    // 53 bytes are 5 header bytes and 48 data bytes; only the data is returned. ASSERT_EQ cannot
    // be used in a function that returns a value, so a wrong size gives an empty result.
    Bytes Read(std::uint32_t address) {
        Reply reply = Send(ReadPacket(address), 53);
        EXPECT_EQ(reply.answer.size(), 53u);
        return reply.answer.size() == 53 ? Bytes(reply.answer.begin() + 5, reply.answer.end()) : Bytes{};
    }
};

TEST_F(FlashTest, WriteCanOnlyClearBits) {
    const struct {
        std::uint8_t before, sent, after;
    } cases[] = {
        {0xFF, 0x5A, 0x5A},  // erased byte takes the value
        {0x5A, 0xFF, 0x5A},  // writing ones changes nothing
        {0x0F, 0xF0, 0x00}, {0x00, 0xFF, 0x00}, {0xF3, 0x3F, 0x33},
    };
    Bytes state = PatternState();
    // The bytes after the five cases stay 0xFF, which leaves the rest of the 48-byte range as it
    // was.
    Bytes data(48, 0xFF);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        state[0x0800 + i] = cases[i].before;
        data[i] = cases[i].sent;
    }
    SetState(state);
    // The state file has changed under an open connection, so the test reconnects, and a new
    // connection must identify itself again.
    Disconnect();
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Identify());

    Write(0x0800, data);
    Bytes after = State();
    Bytes readBack = Read(0x0800);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[0x0800 + i], cases[i].after);
        EXPECT_EQ(readBack[i], cases[i].after);
    }
}

TEST_F(FlashTest, EraseSetsTheWholeBlockContainingTheAddress) {
    const struct {
        std::uint32_t address, blockStart;
    } cases[] = {{0x0700, 0x0700}, {0x0745, 0x0740}, {0x1FFF, 0x1FC0}, {0x7FFF, 0x7FC0}};
    // The erased blocks add up here, so each comparison also shows that earlier blocks stay erased
    // and the rest is untouched. Address 0x0745 must clear down to 0x0740 and up to 0x077F.
    Bytes expected = PatternState();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        Erase(c.address);
        std::fill(expected.begin() + c.blockStart, expected.begin() + c.blockStart + 64, 0xFF);
        EXPECT_EQ(State(), expected);
    }
}

TEST_F(FlashTest, EraseLetsAWriteSetBitsAgain) {
    // Zeros first: without the erase, the second write could not set a single bit.
    Write(0x0900, Bytes(48, 0x00));
    Erase(0x0900);
    Bytes data(48);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(0xA0 + i);
    Write(0x0900, data);
    EXPECT_EQ(Read(0x0900), data);
}

TEST_F(FlashTest, BootloaderAreaIsNeverChanged) {
    // 0x06C0 and 0x06FF are the two ends of the last block below 0x0700. Erase still expects its
    // one-byte answer, although nothing changes.
    for (std::uint32_t address : {0x0000u, 0x0040u, 0x06C0u, 0x06FFu}) Erase(address);
    Write(0x0000, Bytes(48, 0x00));
    EXPECT_EQ(State(), PatternState());

    // A write across the boundary changes only the part at 0x0700 and above.
    Write(0x06E0, Bytes(48, 0x00));
    Bytes expected = PatternState();
    // 0x06E0 + 48 is 0x0710, so 32 bytes are ignored and 16 are written.
    std::fill(expected.begin() + 0x0700, expected.begin() + 0x0710, 0x00);
    EXPECT_EQ(State(), expected);
}

TEST_F(FlashTest, BytesFromHex8000AreIgnoredNotWrapped) {
    // The host's last write reaches 32 bytes past the end of program memory.
    Write(0x7FF0, Bytes(48, 0x00));
    Bytes expected = PatternState();
    // The EEPROM follows at 0x8000 in the state file, so a write running on past program memory
    // would show there.
    std::fill(expected.begin() + 0x7FF0, expected.begin() + 0x8000, 0x00);
    EXPECT_EQ(State(), expected);

    // 0x10700 would land on 0x0700 if the upper address byte were dropped.
    for (std::uint32_t address : {0x8000u, 0x8040u, 0xFFC0u, 0x10000u, 0x10700u}) {
        SCOPED_TRACE(address);
        Erase(address);
        Write(address, Bytes(48, 0x00));
        EXPECT_EQ(State(), expected);
        EXPECT_EQ(Read(address), Bytes(48, 0xFF));
    }

    Bytes lastRead = Read(0x7FF0);
    EXPECT_EQ(Bytes(lastRead.begin(), lastRead.begin() + 16), Bytes(16, 0x00));
    EXPECT_EQ(Bytes(lastRead.begin() + 16, lastRead.end()), Bytes(32, 0xFF));
}

}  // namespace
