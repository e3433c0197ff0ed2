// PICConnector against the simulated device (and two small stand-in
// libraries): binding, opening, the SendReceive results and the closing of
// pipes, checked through the messages shown and the library's call log.

#include "logic/boot_protocol.h"
#include "platform/pic_connector.h"
#include "ui/dialog_update_environment.h"

#include "log_capture.h"
#include "modal_recorder.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The macros must expand to string literals, since each path is glued together at compile time by
// literal concatenation. The first library is the simulated device that writes the call log; the
// other three each bring about one failure: a missing entry point, an answer longer than asked
// for, and a device that may not be opened.
const char* const SIM_LIBRARY = SIM_LIB_DIR "/libmpusbapi.so";
const char* const MISSING_ENTRY_LIBRARY = TEST_LIB_DIR "/libmpusb_missing_entry.so";
const char* const OVERSIZED_ANSWER_LIBRARY = TEST_LIB_DIR "/libmpusb_oversized_answer.so";
const char* const NO_ACCESS_LIBRARY = TEST_LIB_DIR "/libmpusb_no_access.so";

using Lines = std::vector<std::string>;

// A fresh simulated device per test: its own state file and call log, one
// device attached, no faults.
class ConnectorTest : public testing::Test {
protected:
    TempDir m_dir;
    ScopedEnv m_state{"MPUSB_SIM_STATE", m_dir.File("state.bin").c_str()};
    ScopedEnv m_callLog{"MPUSB_SIM_LOG", m_dir.File("calls.log").c_str()};
    ScopedEnv m_devices{"MPUSB_SIM_DEVICES", nullptr};
    ScopedEnv m_failOpen{"MPUSB_SIM_FAIL_OPEN", nullptr};
    ScopedEnv m_faults{"MPUSB_SIM_FAULTS", nullptr};
    ScopedEnv m_corrupt{"MPUSB_SIM_CORRUPT_READ", nullptr};
    ScopedEnv m_latency{"MPUSB_SIM_LATENCY_MS", nullptr};
    ModalRecorder m_recorder;
    LogCapture m_toolkitLog;
    DialogUpdateEnvironment m_boxes;  // the window program's boxes, recorded

    Lines Calls() const {
        Lines lines;
        std::ifstream in(m_dir.File("calls.log"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Calls logged since `before` lines.
    Lines CallsSince(std::size_t before) const {
        // The comparison keeps begin() + before inside the list. With before = 3 and five lines
        // logged, the last two come back; with nothing new logged, before equals the size and the
        // result is empty.
        Lines all = Calls();
        return before < all.size() ? Lines(all.begin() + static_cast<long>(before), all.end()) : Lines{};
    }

    // The boxes the test expects the connector to show, each closed with OK.
    void ExpectBoxes(int count) {
        for (int i = 0; i < count; ++i) m_recorder.QueueAnswer(wxID_OK);
    }

    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const RecordedDialog& box : m_recorder.MessageBoxes()) {
            EXPECT_EQ(box.caption, "Message");
            EXPECT_EQ(box.style, wxOK | wxCENTRE | wxICON_INFORMATION);
            out.push_back(box.message.ToStdString());
        }
        return out;
    }

    // Sends `packet`, expecting its answer length; `received` is what came.
    static int Send(PICConnector& connector, const BootPacket& packet, std::uint32_t& received) {
        std::uint8_t answer[RECORD_BUFFER_SIZE] = {};
        // The length goes both ways: it enters as the number of bytes expected and leaves as the
        // number that came, which is what the tests compare afterwards.
        received = packet.expectedAnswer;
        return connector.SendReceive(packet.bytes, packet.bytesToSend, answer, &received, BOOT_TIMEOUT_MS,
                                     BOOT_TIMEOUT_MS);
    }

    static int Send(PICConnector& connector, const BootPacket& packet) {
        std::uint32_t received = 0;
        return Send(connector, packet, received);
    }

    void TearDown() override {
        EXPECT_TRUE(m_toolkitLog.Errors().empty()) << "the toolkit reported an error of its own";
    }
};

// ---- Binding the library ------------------------------------------------

TEST_F(ConnectorTest, DefaultNameFindsTheLibraryOnTheSearchPath) {
    // CTest puts the simulated device's folder on LD_LIBRARY_PATH.
    PICConnector connector(m_boxes);
    EXPECT_TRUE(connector.IsBound());
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(connector.Open());
    EXPECT_EQ(Calls(), (Lines{"GetDeviceCount", "Open 0", "Open 1"}));
}

struct UnusableLibraryCase {
    const char* name;
    const char* library;
    const char* message;
};

// WithParamInterface adds just the parameter access. TestWithParam would bring in testing::Test a
// second time beside the one from ConnectorTest.
class UnusableLibraryTest : public ConnectorTest, public testing::WithParamInterface<UnusableLibraryCase> {};

TEST_P(UnusableLibraryTest, ShowsOneMessageAndNeverCallsTheLibrary) {
    ExpectBoxes(1);
    {
        PICConnector connector(m_boxes, GetParam().library);
        EXPECT_FALSE(connector.IsBound());
        EXPECT_EQ(Messages(), (std::vector<std::string>{GetParam().message}));

        EXPECT_FALSE(connector.Open());
        std::uint32_t received = 0;
        EXPECT_EQ(Send(connector, MakeIdentify(14), received), SR_FAILED);
        connector.ClosePipes();
    }
    EXPECT_EQ(Messages().size(), 1u) << "Open on an unusable connector adds nothing";
    EXPECT_TRUE(Calls().empty()) << "the stand-in notes every call it gets";
}

// The first two cases fail at loading, once by name and once by path; the third loads but lacks an
// entry point and so gets the other text. The lambda turns the name field into the test name
// suffix, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Libraries, UnusableLibraryTest,
    testing::Values(UnusableLibraryCase{"Absent", "mpusbapi_not_installed", "Error loading mpusbapi.dll\n"},
                    UnusableLibraryCase{"AbsentByPath", TEST_LIB_DIR "/libnothing_here.so",
                                        "Error loading mpusbapi.dll\n"},
                    UnusableLibraryCase{"LacksReadInt", MISSING_ENTRY_LIBRARY, "GetProcAddress Error\n"}),
    [](const testing::TestParamInfo<UnusableLibraryCase>& info) { return std::string(info.param.name); });

TEST_F(ConnectorTest, FailedBindingLeavesTheSharedEntryPointsAlone) {
    PICConnector good(m_boxes, SIM_LIBRARY);
    ASSERT_TRUE(good.Open());
    ASSERT_EQ(Send(good, MakeIdentify(14)), SR_EXACT);
    ExpectBoxes(1);
    {
        PICConnector broken(m_boxes, MISSING_ENTRY_LIBRARY);
        EXPECT_FALSE(broken.IsBound());
    }
    EXPECT_EQ(Messages(), (std::vector<std::string>{"GetProcAddress Error\n"}));
    const std::size_t before = Calls().size();
    // Still the simulated device's entry points: it logs the command by name.
    EXPECT_EQ(Send(good, MakeReadEeprom(0x00)), SR_EXACT);
    EXPECT_EQ(CallsSince(before), (Lines{"Write eeprom 0x0000 21", "Read 21"}));
}

TEST_F(ConnectorTest, SecondConnectorBindsAgainWhileTheFirstStillExists) {
    PICConnector backup(m_boxes, SIM_LIBRARY);
    ASSERT_TRUE(backup.Open());
    ASSERT_EQ(Send(backup, MakeIdentify(0)), SR_EXACT);
    backup.ClosePipes();
    {
        PICConnector update(m_boxes, SIM_LIBRARY);
        ASSERT_TRUE(update.Open());
        EXPECT_EQ(Send(update, MakeIdentify(14)), SR_EXACT);
        EXPECT_EQ(Send(update, MakeReadProgramMemory(0)), SR_EXACT);
    }
    const std::size_t before = Calls().size();
    EXPECT_EQ(Send(backup, MakeIdentify(14)), SR_FAILED);
    EXPECT_TRUE(CallsSince(before).empty());
    EXPECT_TRUE(Messages().empty());
}

// ---- Opening --------------------------------------------------------------

TEST_F(ConnectorTest, OpensTheWritePipeThenTheReadPipeAndClosesBothAtTheEnd) {
    {
        PICConnector connector(m_boxes, SIM_LIBRARY);
        EXPECT_TRUE(connector.Open());
        EXPECT_EQ(Calls(), (Lines{"GetDeviceCount", "Open 0", "Open 1"}));
    }
    EXPECT_EQ(Calls(), (Lines{"GetDeviceCount", "Open 0", "Open 1", "Close", "Close"}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ConnectorTest, NoDeviceOpensNoPipe) {
    ScopedEnv none("MPUSB_SIM_DEVICES", "0");
    ExpectBoxes(1);
    {
        PICConnector connector(m_boxes, SIM_LIBRARY);
        EXPECT_FALSE(connector.Open());
        EXPECT_EQ(Messages(), (std::vector<std::string>{"No devices connected."}));
        EXPECT_EQ(Send(connector, MakeIdentify(14)), SR_FAILED);
    }
    EXPECT_EQ(Calls(), (Lines{"GetDeviceCount"}));
}

struct FailOpenCase {
    const char* failing;
    Lines callsAfterDestruction;  // both opens are always tried
};

class PipeFailsToOpenTest : public ConnectorTest, public testing::WithParamInterface<FailOpenCase> {};

TEST_P(PipeFailsToOpenTest, OpenFailsAndThePipeThatOpenedIsClosedByDestruction) {
    ScopedEnv fail("MPUSB_SIM_FAIL_OPEN", GetParam().failing);
    ExpectBoxes(1);
    {
        PICConnector connector(m_boxes, SIM_LIBRARY);
        EXPECT_FALSE(connector.Open());
        // The simulated device fails with EBUSY: no word about access rights.
        EXPECT_EQ(Messages(), (std::vector<std::string>{"Failed to open data pipes."}));
        EXPECT_EQ(Calls(), (Lines{"GetDeviceCount", "Open 0", "Open 1"}));
        EXPECT_EQ(Send(connector, MakeIdentify(14)), SR_FAILED);  // a pipe is closed: no call
    }
    EXPECT_EQ(Calls(), GetParam().callsAfterDestruction);
}

// One Close is expected when a single pipe fails, for the one that did open, and none when both
// fail.
INSTANTIATE_TEST_SUITE_P(Pipes, PipeFailsToOpenTest,
                         testing::Values(FailOpenCase{"in", {"GetDeviceCount", "Open 0", "Open 1", "Close"}},
                                         FailOpenCase{"out", {"GetDeviceCount", "Open 0", "Open 1", "Close"}},
                                         FailOpenCase{"both", {"GetDeviceCount", "Open 0", "Open 1"}}),
                         [](const testing::TestParamInfo<FailOpenCase>& info) {
                             return std::string(info.param.failing);
                         });

TEST_F(ConnectorTest, DeviceThisUserMayNotOpenIsCountedAndTheBoxNamesTheUdevRule) {
    ExpectBoxes(1);
    PICConnector connector(m_boxes, NO_ACCESS_LIBRARY);
    ASSERT_TRUE(connector.IsBound());
    EXPECT_FALSE(connector.Open());

    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    const std::string& text = messages[0];
    const std::size_t lineEnd = text.find('\n');
    ASSERT_NE(lineEnd, std::string::npos) << text;
    EXPECT_EQ(text.substr(0, lineEnd), "Failed to open data pipes.");
    const std::string hint = text.substr(lineEnd + 1);
    EXPECT_EQ(hint.find('\n'), std::string::npos) << "one added line";
    EXPECT_NE(hint.find("Permission denied"), std::string::npos) << hint;
    EXPECT_NE(hint.find("60-zorbix-bootloader.rules"), std::string::npos) << hint;
}

// ---- Sending and receiving -----------------------------------------------

struct AnswerCase {
    const char* name;
    // Written as command:n:kind, where n counts commands of that name. In "eeprom:1:short" the
    // first EEPROM read is hit, although an identify was sent before it.
    const char* faults;
    BootPacket packet;
    int result;
    std::uint32_t received;
    Lines calls;  // after opening and identifying
};

class AnswerTest : public ConnectorTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, ResultFollowsTheLengthThatCameBack) {
    const AnswerCase& c = GetParam();
    ScopedEnv fault("MPUSB_SIM_FAULTS", c.faults);
    PICConnector connector(m_boxes, SIM_LIBRARY);
    ASSERT_TRUE(connector.Open());
    ASSERT_EQ(Send(connector, MakeIdentify(14)), SR_EXACT);
    const std::size_t before = Calls().size();

    std::uint32_t received = 0;
    EXPECT_EQ(Send(connector, c.packet, received), c.result);
    EXPECT_EQ(received, c.received);
    EXPECT_EQ(CallsSince(before), c.calls);
    EXPECT_TRUE(Messages().empty());
}

// Program addresses count from the start of the image, and the device address is 0x0700 higher:
// 0x78F0 is logged as 0x7FF0, and 0 as 0x0700. The short cases come back one byte under the length
// asked for, 20 of 21 and 52 of 53. Expecting 0 bytes still causes a Read, and a 0 that comes back
// counts as exact.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerTest,
    testing::Values(
        AnswerCase{
            "ExactEeprom", "", MakeReadEeprom(0xF0), SR_EXACT, 21, {"Write eeprom 0x00F0 21", "Read 21"}},
        AnswerCase{"ExactProgram",
                   "",
                   MakeReadProgramMemory(0x78F0),
                   SR_EXACT,
                   53,
                   {"Write read 0x7FF0 53", "Read 53"}},
        AnswerCase{"ShortEeprom",
                   "eeprom:1:short",
                   MakeReadEeprom(0x10),
                   SR_SHORT,
                   20,
                   {"Write eeprom 0x0010 21", "Read 21"}},
        AnswerCase{"ShortProgramRead",
                   "read:1:short",
                   MakeReadProgramMemory(0),
                   SR_SHORT,
                   52,
                   {"Write read 0x0700 53", "Read 53"}},
        AnswerCase{"ExpectingNothingStillReads",
                   "",
                   MakeIdentify(0),
                   SR_EXACT,
                   0,
                   {"Write identify 0x0000 14", "Read 0"}},
        AnswerCase{"EraseAnswersOneByte",
                   "",
                   MakeEraseProgramMemory(0),
                   SR_EXACT,
                   1,
                   {"Write erase 0x0700 7", "Read 1"}}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(ConnectorTest, MoreBytesThanExpectedIsAFailure) {
    PICConnector connector(m_boxes, OVERSIZED_ANSWER_LIBRARY);
    ASSERT_TRUE(connector.Open());
    std::uint32_t received = 0;
    EXPECT_EQ(Send(connector, MakeReadEeprom(0), received), SR_FAILED);
    EXPECT_EQ(received, 22u);
}

TEST_F(ConnectorTest, VanishedDeviceClosesThePipesForGood) {
    ScopedEnv fault("MPUSB_SIM_FAULTS", "eeprom:2:vanish");
    testing::internal::CaptureStdout();
    {
        PICConnector connector(m_boxes, SIM_LIBRARY);
        ASSERT_TRUE(connector.Open());
        ASSERT_EQ(Send(connector, MakeIdentify(14)), SR_EXACT);
        ASSERT_EQ(Send(connector, MakeReadEeprom(0x00)), SR_EXACT);
        std::size_t before = Calls().size();

        EXPECT_EQ(Send(connector, MakeReadEeprom(0x10)), SR_FAILED);
        EXPECT_EQ(CallsSince(before), (Lines{"Write eeprom 0x0010 21", "Read 21", "Close", "Close"}));

        before = Calls().size();
        EXPECT_EQ(Send(connector, MakeReadEeprom(0x20)), SR_FAILED);
        EXPECT_EQ(Send(connector, MakeReadEeprom(0x30)), SR_FAILED);
        connector.ClosePipes();
        EXPECT_TRUE(CallsSince(before).empty()) << "no library call once the device is gone";
    }
    EXPECT_EQ(Calls().back(), "Close") << "destruction closes nothing more";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ConnectorTest, OtherTransferErrorPrintsItsCodeAndKeepsThePipesOpen) {
    ScopedEnv fault("MPUSB_SIM_FAULTS", "eeprom:1:none");
    PICConnector connector(m_boxes, SIM_LIBRARY);
    ASSERT_TRUE(connector.Open());
    ASSERT_EQ(Send(connector, MakeIdentify(14)), SR_EXACT);

    testing::internal::CaptureStdout();
    const int failed = Send(connector, MakeReadEeprom(0x00));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(failed, SR_FAILED);
    EXPECT_EQ(printed, "Error Code " + std::to_string(ETIMEDOUT) + "\n");

    const std::size_t before = Calls().size();
    EXPECT_EQ(Send(connector, MakeReadEeprom(0x00)), SR_EXACT);
    EXPECT_EQ(CallsSince(before), (Lines{"Write eeprom 0x0000 21", "Read 21"}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ConnectorTest, ClosePipesClosesBothOnceAndLaterSendsCallNothing) {
    {
        PICConnector connector(m_boxes, SIM_LIBRARY);
        ASSERT_TRUE(connector.Open());
        connector.ClosePipes();
        EXPECT_EQ(Calls(), (Lines{"GetDeviceCount", "Open 0", "Open 1", "Close", "Close"}));
        connector.ClosePipes();
        EXPECT_EQ(Send(connector, MakeIdentify(14)), SR_FAILED);
    }
    EXPECT_EQ(Calls(), (Lines{"GetDeviceCount", "Open 0", "Open 1", "Close", "Close"}));
}

}  // namespace
