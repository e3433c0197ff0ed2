// The call log: one line per entry-point call, in the order of the calls.

#include "sim_client.h"

namespace {

using CallLogTest = SimDeviceTest;

TEST_F(CallLogTest, RecordsEveryCallWithItsDetails) {
    const std::string log = m_dir.File("calls.log");
    ScopedEnv logEnv("MPUSB_SIM_LOG", log.c_str());
    m_api.getDeviceCount(SELECTOR);  // reads the log variable
    ASSERT_EQ(ReadTextFile(log), "GetDeviceCount\n");

    m_api.getDllVersion();
    m_out = m_api.open(0, SELECTOR, ENDPOINT, 0, 0);
    m_in = m_api.open(0, SELECTOR, ENDPOINT, 1, 0);
    Send(IdentifyPacket(), 0);
    Send(EepromPacket(0xF0), 21);
    Send(ErasePacket(0x0700), 1);
    Send(WritePacket(0x7FF0, Bytes(48, 0)), 1);
    Send(Command(0x01, 48, 0x1234AB), 53);
    Bytes odd{0x55, 0x01};
    std::uint32_t count = 0;
    m_api.write(m_out, odd.data(), 2, &count, 1000);
    Bytes buffer(64);
    m_api.readInt(m_in, buffer.data(), 64, &count, 1000);
    Disconnect();

    EXPECT_EQ(ReadTextFile(log),
              "GetDeviceCount\n"
              "GetDLLVersion\n"
              "Open 0\n"
              "Open 1\n"
              "Write identify 0x0000 14\n"
              "Read 0\n"
              "Write eeprom 0x00F0 21\n"
              "Read 21\n"
              "Write erase 0x0700 7\n"
              "Read 1\n"
              "Write write 0x7FF0 53\n"
              "Read 1\n"
              "Write read 0x1234AB 53\n"
              "Read 53\n"
              "Write unknown 0x0000 2\n"
              "ReadInt 64\n"
              "Close\n"
              "Close\n");
}

TEST_F(CallLogTest, FailedOpensAreLoggedToo) {
    const std::string log = m_dir.File("calls.log");
    ScopedEnv logEnv("MPUSB_SIM_LOG", log.c_str());
    ScopedEnv failOpen("MPUSB_SIM_FAIL_OPEN", "both");
    EXPECT_FALSE(Connect());
    EXPECT_EQ(ReadTextFile(log), "GetDeviceCount\nOpen 0\nOpen 1\n");
}

}  // namespace
