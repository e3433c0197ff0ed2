// Attaching and opening: device count, pipes that fail to open, and the
// state file that carries the device from one connection to the next.

#include "sim_client.h"

#include <string>

namespace {

using ConnectionTest = SimDeviceTest;

TEST_F(ConnectionTest, DeviceCountFollowsSelectorAndEnvironment) {
    // An unset variable means one device. The selector must match in full, though upper and lower
    // case are equal: the vendor part alone finds nothing, and a wrong selector finds nothing even
    // with two devices.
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
        EXPECT_EQ(api.getDeviceCount(c.selector), c.count);
    }
    EXPECT_EQ(api.getDeviceCount(nullptr), 0u);
    EXPECT_NE(api.getDllVersion(), 0u);
}

TEST_F(ConnectionTest, OpenFailsWithoutDeviceOrWithWrongArguments) {
    ScopedEnv noDevice("MPUSB_SIM_DEVICES", "0");
    api.getDeviceCount(kSelector);
    // Cleared first, so that the ENODEV below can only come from this open.
    errno = 0;
    EXPECT_EQ(api.open(0, kSelector, kEndpoint, 0, 0), kInvalidHandle);
    EXPECT_EQ(errno, ENODEV);

    // Set on top of the earlier value of the same variable. The two are undone in reverse order,
    // which brings back the value from before the test.
    ScopedEnv oneDevice("MPUSB_SIM_DEVICES", "1");
    const struct {
        const char* what;
        std::uint32_t instance;
        const char* selector;
        const char* endpoint;
        std::uint32_t direction;
    } cases[] = {
        {"second instance", 1, kSelector, kEndpoint, 0},
        {"other device", 0, "vid_04d8&pid_000c", kEndpoint, 0},
        {"other endpoint", 0, kSelector, "\\MCHP_EP2", 1},
        {"no direction", 0, kSelector, kEndpoint, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(api.open(c.instance, c.selector, c.endpoint, c.direction, 0), kInvalidHandle);
    }
    // A refused open must not create the state file as a side effect.
    EXPECT_FALSE(FileExists(statePath));
}

TEST_F(ConnectionTest, FailOpenRefusesTheNamedPipes) {
    const struct {
        const char* value;
        bool outOpens, inOpens;
    } cases[] = {{"out", false, true}, {"in", true, false}, {"both", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ScopedEnv failOpen("MPUSB_SIM_FAIL_OPEN", c.value);
        // Connect fails as soon as one pipe is missing, but leaves both handles as they came out,
        // so the checks below can tell which pipe was refused.
        EXPECT_FALSE(Connect());
        EXPECT_EQ(out != kInvalidHandle, c.outOpens);
        EXPECT_EQ(in != kInvalidHandle, c.inOpens);
        // Closes the pipe that did open, so that the next value meets a new connection.
        Disconnect();
    }
}

TEST_F(ConnectionTest, MissingStateFileIsCreatedErasedAtOpen) {
    ASSERT_FALSE(FileExists(statePath));
    ASSERT_TRUE(Connect());
    EXPECT_EQ(State(), ErasedState());
}

TEST_F(ConnectionTest, DefaultStateFileLivesInTheWorkingFolder) {
    // With the variable unset the device falls back to its own file name, relative to the working
    // folder. The test moves into its temporary folder so that the file appears there.
    ScopedEnv noPath("MPUSB_SIM_STATE", nullptr);
    ScopedChdir inDir(dir.path());
    ASSERT_TRUE(Connect());
    EXPECT_EQ(ReadBinaryFile(dir.file("mpusb-sim-state.bin")), ErasedState());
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
    // Only the write is done here, with the answer left waiting, so the file can be looked at
    // between the two.
    ASSERT_TRUE(api.write(out, packet.data(), 53, &written, 1000));

    Bytes expected = ErasedState();
    // A plain copy gives the right result because erased flash has all bits set, and clearing bits
    // from there yields exactly the data.
    std::copy(data.begin(), data.end(), expected.begin() + 0x2000);
    EXPECT_EQ(State(), expected) << "not yet in the file when the answer is ready";
    EXPECT_EQ(ReadAnswer(1).answer.size(), 1u);
    Disconnect();

    // A later connection starts from the file, and sees edits made to it.
    expected[kProgramSize + 0x35] = 0x42;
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

    // Opened directly, without the device count that normally goes first.
    out = api.open(0, kSelector, kEndpoint, 0, 0);
    in = api.open(0, kSelector, kEndpoint, 1, 0);
    ASSERT_NE(out, kInvalidHandle);
    ASSERT_NE(in, kInvalidHandle);
    // The earlier identification must not carry over: this read times out until the new connection
    // has identified itself.
    EXPECT_EQ(Send(ReadPacket(0x0700), 53).error, ETIMEDOUT);
    ASSERT_TRUE(Identify());
    EXPECT_EQ(Send(ReadPacket(0x0700), 53).answer.size(), 53u);
}

}  // namespace
