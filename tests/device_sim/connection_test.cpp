// Attaching and opening: device count, pipes that fail to open, and the
// state file that carries the device from one connection to the next.

#include "sim_client.h"

#include <string>

namespace {

using ConnectionTest = SimDeviceTest;

TEST_F(ConnectionTest, DeviceCountFollowsSelectorAndEnvironment) {
    const struct {
        const char* devices;  // MPUSB_SIM_DEVICES, nullptr = unset
        const char* selector;
        std::uint32_t count;
    } cases[] = {
        {nullptr, "vid_04d8&pid_000b", 1},
        {nullptr, "VID_04D8&PID_000B", 1},
        {nullptr, "vid_04d8&pid_000c", 0},
        {nullptr, "vid_04d8", 0},
        {nullptr, "", 0},
        {"0", "vid_04d8&pid_000b", 0},
        {"2", "vid_04d8&pid_000b", 2},
        {"2", "vid_1234&pid_000b", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.devices ? c.devices : "unset") + " " + c.selector);
        ScopedEnv devices("MPUSB_SIM_DEVICES", c.devices);
        EXPECT_EQ(m_api.getDeviceCount(c.selector), c.count);
    }
    EXPECT_EQ(m_api.getDeviceCount(nullptr), 0u);
    EXPECT_NE(m_api.getDllVersion(), 0u);
}

TEST_F(ConnectionTest, OpenFailsWithoutDeviceOrWithWrongArguments) {
    ScopedEnv noDevice("MPUSB_SIM_DEVICES", "0");
    m_api.getDeviceCount(SELECTOR);
    errno = 0;
    EXPECT_EQ(m_api.open(0, SELECTOR, ENDPOINT, 0, 0), INVALID_HANDLE);
    EXPECT_EQ(errno, ENODEV);

    ScopedEnv oneDevice("MPUSB_SIM_DEVICES", "1");
    const struct {
        const char* what;
        std::uint32_t instance;
        const char* selector;
        const char* endpoint;
        std::uint32_t direction;
    } cases[] = {
        {"second instance", 1, SELECTOR, ENDPOINT, 0},
        {"other device", 0, "vid_04d8&pid_000c", ENDPOINT, 0},
        {"other endpoint", 0, SELECTOR, "\\MCHP_EP2", 1},
        {"no direction", 0, SELECTOR, ENDPOINT, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(m_api.open(c.instance, c.selector, c.endpoint, c.direction, 0), INVALID_HANDLE);
    }
    EXPECT_FALSE(FileExists(m_statePath));
}

TEST_F(ConnectionTest, FailOpenRefusesTheNamedPipes) {
    const struct {
        const char* value;
        bool outOpens, inOpens;
    } cases[] = {{"out", false, true}, {"in", true, false}, {"both", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ScopedEnv failOpen("MPUSB_SIM_FAIL_OPEN", c.value);
        EXPECT_FALSE(Connect());
        EXPECT_EQ(m_out != INVALID_HANDLE, c.outOpens);
        EXPECT_EQ(m_in != INVALID_HANDLE, c.inOpens);
        Disconnect();
    }
}

TEST_F(ConnectionTest, MissingStateFileIsCreatedErasedAtOpen) {
    ASSERT_FALSE(FileExists(m_statePath));
    ASSERT_TRUE(Connect());
    EXPECT_EQ(State(), ErasedState());
}

TEST_F(ConnectionTest, DefaultStateFileLivesInTheWorkingFolder) {
    ScopedEnv noPath("MPUSB_SIM_STATE", nullptr);
    ScopedChdir inDir(m_dir.Path());
    ASSERT_TRUE(Connect());
    EXPECT_EQ(ReadBinaryFile(m_dir.File("mpusb-sim-state.bin")), ErasedState());
}

TEST_F(ConnectionTest, StateFileOfWrongSizeIsRefused) {
    Bytes truncated = PatternState();
    // One byte short is enough to be refused. The file must then stay as it is and not be replaced
    // by an erased one.
    truncated.pop_back();
    SetState(truncated);
    EXPECT_FALSE(Connect());
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(State(), truncated);
}

TEST_F(ConnectionTest, ChangesReachTheFileBeforeTheAnswerAndPersist) {
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Identify());
    Bytes data(48);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 3);
    Bytes packet = WritePacket(0x2000, data);
    std::uint32_t written = 0;
    ASSERT_TRUE(m_api.write(m_out, packet.data(), 53, &written, 1000));

    Bytes expected = ErasedState();
    std::copy(data.begin(), data.end(), expected.begin() + 0x2000);
    EXPECT_EQ(State(), expected) << "not yet in the file when the answer is ready";
    EXPECT_EQ(ReadAnswer(1).answer.size(), 1u);
    Disconnect();

    // A later connection starts from the file, and sees edits made to it.
    expected[PROGRAM_SIZE + 0x35] = 0x42;
    SetState(expected);
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Identify());
    Reply read = Send(ReadPacket(0x2000), 53);
    ASSERT_EQ(read.answer.size(), 53u);
    EXPECT_EQ(Bytes(read.answer.begin() + 5, read.answer.end()), data);
    Reply eeprom = Send(EepromPacket(0x30), 21);
    ASSERT_EQ(eeprom.answer.size(), 21u);
    EXPECT_EQ(eeprom.answer[5 + 5], 0x42);
}

// Both pipes of a connection reach the same device; once every pipe is
// closed, the next open begins afresh even without a device count.
TEST_F(ConnectionTest, ConnectionEndsWhenItsLastPipeCloses) {
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Identify());
    Disconnect();

    m_out = m_api.open(0, SELECTOR, ENDPOINT, 0, 0);
    m_in = m_api.open(0, SELECTOR, ENDPOINT, 1, 0);
    ASSERT_NE(m_out, INVALID_HANDLE);
    ASSERT_NE(m_in, INVALID_HANDLE);
    EXPECT_EQ(Send(ReadPacket(0x0700), 53).error, ETIMEDOUT);
    ASSERT_TRUE(Identify());
    EXPECT_EQ(Send(ReadPacket(0x0700), 53).answer.size(), 53u);
}

}  // namespace
