// The bootloader command packets, byte for byte.

#include "logic/boot_protocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Copies just the first bytesToSend bytes, so one comparison with the expected vector checks both
// the length and the content of a packet.
std::vector<std::uint8_t> Sent(const BootPacket& packet) {
    return std::vector<std::uint8_t>(packet.bytes, packet.bytes + packet.bytesToSend);
}

// Bytes of the 64-byte buffer that are not sent stay zero.
void ExpectUnsentBytesZero(const BootPacket& packet) {
    // Without this check a length above 64 would skip the loop below and the helper would pass.
    ASSERT_LE(packet.bytesToSend, BOOT_PACKET_SIZE);
    for (std::size_t i = packet.bytesToSend; i < BOOT_PACKET_SIZE; ++i)
        EXPECT_EQ(packet.bytes[i], 0) << "byte " << i;
}

// The head is taken by value: a braced header can be passed directly, and appending to it leaves
// the caller's data alone.
std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> head, const std::vector<std::uint8_t>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// An image whose byte i is (i * 7 + 3) modulo 256, so every position differs from its neighbours.
ProgramImage PatternImage() {
    ProgramImage image;
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return image;
}

TEST(BootProtocol, IdentificationTextIsTheNineCharacterBuildSetting) {
    EXPECT_EQ(std::strlen(IdentificationText()), IDENT_TEXT_SIZE);
    EXPECT_STREQ(IdentificationText(), MPUSB_IDENT_TEXT);
}

TEST(BootProtocol, IdentifySendsTheTextWithoutTerminator) {
    const std::vector<std::uint8_t> text(MPUSB_IDENT_TEXT, MPUSB_IDENT_TEXT + 9);
    // The expected answer length is bookkeeping for the caller. Both values must give the same 14
    // bytes on the wire: 5 header bytes plus 9 characters.
    for (std::uint32_t expected : {0u, 14u}) {
        const BootPacket packet = MakeIdentify(expected);
        EXPECT_EQ(Sent(packet), Concat({0x7A, 0x09, 0x00, 0x00, 0x00}, text));
        EXPECT_EQ(packet.bytesToSend, 14u);
        EXPECT_EQ(packet.expectedAnswer, expected);
        ExpectUnsentBytesZero(packet);
    }
}

TEST(BootProtocol, ReadEepromAtF0) {
    const BootPacket packet = MakeReadEeprom(0xF0);
    // The second byte is the data length, 0x10 = 16, followed by the address with its low byte
    // first. A read sends 16 zero bytes as well, so request and answer are both 5 + 16 = 21 bytes
    // long.
    EXPECT_EQ(Sent(packet), Concat({0x04, 0x10, 0xF0, 0x00, 0x00}, std::vector<std::uint8_t>(16, 0)));
    EXPECT_EQ(packet.expectedAnswer, 21u);
    ExpectUnsentBytesZero(packet);
}

TEST(BootProtocol, EraseAtImageOffset0) {
    const BootPacket packet = MakeEraseProgramMemory(0);
    // Image offset 0 is device address 0x0700, sent low byte first as 00 07.
    EXPECT_EQ(Sent(packet), (std::vector<std::uint8_t>{0x03, 0x02, 0x00, 0x07, 0x00, 0x00, 0x00}));
    EXPECT_EQ(packet.expectedAnswer, 1u);
    ExpectUnsentBytesZero(packet);
}

TEST(BootProtocol, EraseOfTheLastBlock) {
    const BootPacket packet = MakeEraseProgramMemory(0x78C0);  // device address 0x7FC0
    EXPECT_EQ(Sent(packet), (std::vector<std::uint8_t>{0x03, 0x02, 0xC0, 0x7F, 0x00, 0x00, 0x00}));
}

TEST(BootProtocol, WriteAtImageOffset0030CarriesImageBytes0030To005F) {
    const ProgramImage image = PatternImage();
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0x30; i < 0x60; ++i) data.push_back(static_cast<std::uint8_t>(i * 7 + 3));
    const BootPacket packet = MakeWriteProgramMemory(0x0030, image);
    // The first 0x30 is the length, 48 bytes; the second is the low byte of device address 0x0030
    // + 0x0700 = 0x0730. With the 5 header bytes that makes 53 bytes.
    EXPECT_EQ(Sent(packet), Concat({0x02, 0x30, 0x30, 0x07, 0x00}, data));
    EXPECT_EQ(packet.bytesToSend, 53u);
    EXPECT_EQ(packet.expectedAnswer, 1u);
    ExpectUnsentBytesZero(packet);
}

TEST(BootProtocol, LastWriteCarries16ImageBytesThen32ErasedBytes) {
    const ProgramImage image = PatternImage();
    std::vector<std::uint8_t> data;
    // The image ends at 0x7900, but a write from 0x78F0 spans 48 bytes, up to 0x7920. The last 32
    // have no image byte and must be sent as 0xFF, not read from past the array.
    for (std::size_t i = 0x78F0; i < 0x7900; ++i) data.push_back(static_cast<std::uint8_t>(i * 7 + 3));
    data.insert(data.end(), 32, 0xFF);
    const BootPacket packet = MakeWriteProgramMemory(0x78F0, image);
    EXPECT_EQ(Sent(packet), Concat({0x02, 0x30, 0xF0, 0x7F, 0x00}, data));
}

TEST(BootProtocol, ReadAtImageOffset78F0) {
    const BootPacket packet = MakeReadProgramMemory(0x78F0);
    // 0x78F0 + 0x0700 = 0x7FF0. The 48 zeros hold the place of the data, so the request is as long
    // as its answer, 53 bytes.
    EXPECT_EQ(Sent(packet), Concat({0x01, 0x30, 0xF0, 0x7F, 0x00}, std::vector<std::uint8_t>(48, 0)));
    EXPECT_EQ(packet.bytesToSend, 53u);
    EXPECT_EQ(packet.expectedAnswer, 53u);
    ExpectUnsentBytesZero(packet);
}

}  // namespace
