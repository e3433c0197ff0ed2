// The update sequence against a fake device: commands, progress, messages
// and clean-up, without a display.

#include "update_test_fakes.h"

#include "logic/hex_file.h"
#include "logic/update_run.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs RunUpdate on firmware already decoded by CheckFirmwareFile and compares the fake
// environment's event log with the exact sequence expected. An update sends Identify, then an
// erase, a write and a read-back pass over 0x0700-0x7FFF, and last compares the bytes read with
// the image without further commands. Faults set in the fake device before Run make a chosen
// command fail or a chosen byte read back wrong. Since commands, gauge steps, messages and
// clean-up share one log, the tests can check their order against each other as well as their
// values.
constexpr int CMD_READ = 0x01;
constexpr int CMD_WRITE = 0x02;
constexpr int CMD_ERASE = 0x03;
constexpr int CMD_IDENTIFY = 0x7A;

class RunUpdateTest : public testing::Test {
protected:
    RunUpdateTest() : m_cwd(m_dir.Path()) { WriteTextFile(FirmwarePath(), TEST_FIRMWARE); }

    std::string FirmwarePath() const { return m_dir.File("firmware.hex"); }
    // Reads and decodes the file and builds its image as "Program..." does
    // before the update, whatever the check says of it, then runs it.
    void Run(const std::string& path) {
        const FirmwareFileStatus status =
            CheckFirmwareFile(wxString::FromUTF8(path), m_data->firmware).status;
        ASSERT_TRUE(status != FirmwareFileStatus::Unreadable && status != FirmwareFileStatus::TooLarge);
        std::vector<std::uint8_t> record(RECORD_BUFFER_SIZE);
        m_data->programBytes =
            BuildProgramImage(m_data->firmware, record.data(), record.size(), m_data->programImage);
        m_result = RunUpdate(wxString::FromUTF8(path), m_env, *m_data);
    }
    void Run() { Run(FirmwarePath()); }

    // Device memory 0x0700-0x7FFF.
    std::vector<std::uint8_t> ProgramRange() const {
        return {m_env.device.program.begin() + 0x0700, m_env.device.program.end()};
    }
    std::vector<int> GaugeValues(UpdateGauge gauge) const {
        std::vector<int> out;
        for (const auto& e : m_env.Only(UpdateEvent::GAUGE))
            if (e.gauge == gauge) out.push_back(e.value);
        return out;
    }

    TempDir m_dir;
    ScopedChdir m_cwd;
    FakeEnvironment m_env;
    std::unique_ptr<UpdateData> m_data = std::make_unique<UpdateData>();
    UpdateResult m_result = UpdateResult::Updated;
};

// Values from 0 in steps of `step` up to `last`.
std::vector<int> Steps(int step, int last) {
    std::vector<int> out;
    // Steps(1968, 29520) gives 0, 1968, 3936 and so on, 16 values in all. `last` is included only
    // when it is a multiple of `step`.
    for (int v = 0; v <= last; v += step) out.push_back(v);
    return out;
}

TEST_F(RunUpdateTest, SuccessfulUpdateProgramsTheDeviceAndShowsNothing) {
    m_result = UpdateResult::NotConnected;
    Run();
    EXPECT_EQ(m_result, UpdateResult::Updated);

    EXPECT_EQ(ProgramRange(), TestFirmwareImage());
    EXPECT_TRUE(std::all_of(m_env.device.program.begin(), m_env.device.program.begin() + 0x0700,
                            [](std::uint8_t b) { return b == FakeDevice::OLD_CONTENT; }))
        << "the bootloader area was touched";
    EXPECT_TRUE(m_env.Messages().empty());

    // The last write carries 32 erased bytes beyond the image.
    EXPECT_EQ(m_env.device.beyondEnd, std::vector<std::uint8_t>(32, 0xFF));
}

TEST_F(RunUpdateTest, SendsIdentifyThenEraseWriteAndReadPassesOverTheWholeRange) {
    Run();

    const UpdateLog commands = m_env.Only(UpdateEvent::COMMAND);
    ASSERT_EQ(commands.size(), 1u + 484 + 646 + 646);
    EXPECT_EQ(commands[0].command, CMD_IDENTIFY);
    EXPECT_EQ(commands[0].bytesSent, 14u);
    EXPECT_EQ(commands[0].expected, 14u);

    struct Pass {
        int code;
        std::size_t first, count;
        std::uint32_t step, bytesSent, expected;
    };
    for (const Pass& pass : {Pass{CMD_ERASE, 1, 484, 64, 7, 1}, Pass{CMD_WRITE, 485, 646, 48, 53, 1},
                             Pass{CMD_READ, 1131, 646, 48, 53, 53}}) {
        SCOPED_TRACE(pass.code);
        for (std::size_t k = 0; k < pass.count; ++k) {
            const UpdateEvent& c = commands[pass.first + k];
            ASSERT_EQ(c.command, pass.code) << "command " << k;
            ASSERT_EQ(c.address, 0x0700 + k * pass.step) << "command " << k;
            ASSERT_EQ(c.bytesSent, pass.bytesSent);
            ASSERT_EQ(c.expected, pass.expected);
        }
    }
    EXPECT_EQ(commands.back().address, 0x7FF0u);

    // Nothing after the last read-back: the pipes close, the window goes, then the connector.
    const std::size_t lastRead =
        m_env.log.size() - 1 -
        std::distance(m_env.log.rbegin(),
                      std::find_if(m_env.log.rbegin(), m_env.log.rend(),
                                   [](const UpdateEvent& e) { return e.kind == UpdateEvent::COMMAND; }));
    std::vector<UpdateEvent::Kind> after;
    for (std::size_t i = lastRead + 1; i < m_env.log.size(); ++i)
        if (m_env.log[i].kind != UpdateEvent::GAUGE && m_env.log[i].kind != UpdateEvent::REFRESH &&
            m_env.log[i].kind != UpdateEvent::YIELD)
            after.push_back(m_env.log[i].kind);
    EXPECT_EQ(after, (std::vector<UpdateEvent::Kind>{UpdateEvent::PIPES_CLOSED, UpdateEvent::PROGRESS_GONE,
                                                     UpdateEvent::CONNECTOR_GONE}));
}

TEST_F(RunUpdateTest, GaugesGetEveryValueInOrder) {
    Run();

    // A step falls on every 41st command: 41 * 64 = 2624 while erasing and 41 * 48 = 1968 while
    // writing. The last erase step is 11 * 2624 = 28864, as the next would be 31488, beyond the
    // 30976 bytes.
    std::vector<int> erase = Steps(2624, 28864);  // erase pass
    const std::vector<int> writeSteps = Steps(1968, 29520);
    erase.insert(erase.end(), writeSteps.begin(), writeSteps.end());  // the write pass drives it again
    // Full is 32768, more than the range's size, so it has to be set apart from the steps. It
    // comes once, after the write pass; the erase pass ends without it.
    erase.push_back(32768);
    EXPECT_EQ(GaugeValues(UpdateGauge::Erase), erase);

    // The Program gauge follows the read-back pass, whose 48-byte commands give the same steps as
    // the write pass.
    std::vector<int> program = writeSteps;
    program.push_back(32768);
    EXPECT_EQ(GaugeValues(UpdateGauge::Program), program);

    // The compare counts bytes, not commands: 94 * 328 = 30832 is the last step within the range.
    std::vector<int> verify = Steps(328, 30832);
    verify.push_back(32768);
    EXPECT_EQ(GaugeValues(UpdateGauge::Verify), verify);
}

// The pattern of set / refresh / yield, and where the steps fall among the commands.
TEST_F(RunUpdateTest, ProgressStepsFollowTheirCommandAndYieldOnlyWhereDue) {
    Run();

    int commandsSinceStep = 0;
    const UpdateEvent* lastCommand = nullptr;
    for (std::size_t i = 0; i < m_env.log.size(); ++i) {
        const UpdateEvent& e = m_env.log[i];
        if (e.kind == UpdateEvent::COMMAND) {
            lastCommand = &e;
            ++commandsSinceStep;
            continue;
        }
        if (e.kind != UpdateEvent::GAUGE) continue;
        SCOPED_TRACE(testing::Message() << "gauge event " << i << " value " << e.value);
        const bool refreshed = i + 1 < m_env.log.size() && m_env.log[i + 1].kind == UpdateEvent::REFRESH;
        const bool yielded =
            refreshed && i + 2 < m_env.log.size() && m_env.log[i + 2].kind == UpdateEvent::YIELD;
        if (e.value == 32768) {
            EXPECT_FALSE(refreshed) << "a full gauge is set without refresh or yield";
        } else if (e.gauge == UpdateGauge::Verify) {
            EXPECT_TRUE(refreshed);
            EXPECT_EQ(yielded, e.value % 1968 == 0);
        } else {
            ASSERT_NE(lastCommand, nullptr);
            EXPECT_EQ(lastCommand->address, 0x0700u + e.value) << "a step follows the command at its offset";
            EXPECT_TRUE(refreshed);
            EXPECT_TRUE(yielded);
            if (e.value != 0) {
                EXPECT_EQ(commandsSinceStep, 41);
            }
        }
        commandsSinceStep = 0;
    }
}

struct PassFailure {
    const char* name;
    int command;
    int nth;
    int result;
    const char* message;
};

class RunUpdatePassFailureTest : public RunUpdateTest, public testing::WithParamInterface<PassFailure> {};

TEST_P(RunUpdatePassFailureTest, StopsWithItsCodeAndCleansUp) {
    const PassFailure& f = GetParam();
    m_env.device.faults[{f.command, f.nth}] = f.result;
    Run();

    EXPECT_EQ(m_env.Messages(), std::vector<wxString>{wxString("Error|") + f.message});
    EXPECT_EQ(m_result, f.command == CMD_WRITE ? UpdateResult::WriteFailed : UpdateResult::ReadBackFailed);
    if (f.command == CMD_WRITE) {
        EXPECT_EQ(m_env.Commands(CMD_WRITE).size(), static_cast<std::size_t>(f.nth));
        EXPECT_TRUE(m_env.Commands(CMD_READ).empty()) << "no read-back after a failed write";
    } else {
        EXPECT_EQ(m_env.Commands(CMD_READ).size(), static_cast<std::size_t>(f.nth));
    }
    EXPECT_TRUE(GaugeValues(UpdateGauge::Verify).empty()) << "no compare";

    // The box is shown while the progress window is still up; then the pipes close.
    const std::size_t error = m_env.Find(UpdateEvent::ERROR);
    const std::size_t closed = m_env.Find(UpdateEvent::PIPES_CLOSED, error);
    const std::size_t gone = m_env.Find(UpdateEvent::PROGRESS_GONE);
    EXPECT_LT(error, closed);
    EXPECT_LT(closed, gone);
    EXPECT_LT(gone, m_env.Find(UpdateEvent::CONNECTOR_GONE));
    EXPECT_EQ(m_env.log.back().kind, UpdateEvent::CONNECTOR_GONE);
}

INSTANTIATE_TEST_SUITE_P(
    Passes, RunUpdatePassFailureTest,
    testing::Values(PassFailure{"FirstWriteFails", CMD_WRITE, 1, 0, "Error UPDATING! (2)"},
                    PassFailure{"WriteAnswersShort", CMD_WRITE, 300, 2, "Error UPDATING! (2)"},
                    PassFailure{"LastWriteFails", CMD_WRITE, 646, 0, "Error UPDATING! (2)"},
                    PassFailure{"FirstReadBackFails", CMD_READ, 1, 0, "Error UPDATING! (3)"},
                    PassFailure{"LastReadBackAnswersShort", CMD_READ, 646, 2, "Error UPDATING! (3)"}),
    [](const testing::TestParamInfo<PassFailure>& info) { return info.param.name; });

TEST_F(RunUpdateTest, FailingEraseCommandsDoNotStopTheUpdate) {
    m_env.device.faults[{CMD_ERASE, 1}] = 0;
    m_env.device.faults[{CMD_ERASE, 484}] = 2;
    Run();

    EXPECT_EQ(m_env.Commands(CMD_WRITE).size(), 646u);
    EXPECT_EQ(m_env.Commands(CMD_READ).size(), 646u);
    EXPECT_TRUE(m_env.Messages().empty());
}

// `corrupt` lists device addresses that read back wrong. lastVerifyStep is the highest multiple of
// 328 not above the offset of the first of them: 0x1234 is offset 2868, so 8 * 328 = 2624. It is
// -1 when no step comes before the difference.
struct Difference {
    const char* name;
    std::set<std::uint32_t> corrupt;
    const char* reported;
    int lastVerifyStep;  // the last step value before the difference
};

class RunUpdateDifferenceTest : public RunUpdateTest, public testing::WithParamInterface<Difference> {};

TEST_P(RunUpdateDifferenceTest, ReportsTheFirstDifferenceThenTheFailure) {
    m_env.device.corruptRead = GetParam().corrupt;
    Run();

    EXPECT_EQ(m_env.Messages(), (std::vector<wxString>{wxString("Fatal error|") + GetParam().reported,
                                                       "Error|Update FAILED!"}));
    EXPECT_EQ(m_result, UpdateResult::VerificationFailed);
    std::vector<int> verify = GaugeValues(UpdateGauge::Verify);
    ASSERT_FALSE(verify.empty());
    EXPECT_EQ(verify.back(), 32768) << "the Verify gauge ends full";
    if (GetParam().lastVerifyStep < 0) {
        EXPECT_EQ(verify.size(), 1u);
    } else {
        ASSERT_GE(verify.size(), 2u);
        EXPECT_EQ(verify[verify.size() - 2], GetParam().lastVerifyStep);
    }

    // The failure box comes after the pipes closed, while the window is still up.
    const std::size_t failed = m_env.Find(UpdateEvent::ERROR, m_env.Find(UpdateEvent::ERROR) + 1);
    EXPECT_LT(m_env.Find(UpdateEvent::PIPES_CLOSED, m_env.Find(UpdateEvent::ERROR)), failed);
    EXPECT_LT(failed, m_env.Find(UpdateEvent::PROGRESS_GONE));
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, RunUpdateDifferenceTest,
    testing::Values(
        Difference{"FirstByte", {0x0700}, "Program verification failed at: 0x0700!", -1},
        Difference{"LastByte", {0x7FFF}, "Program verification failed at: 0x7FFF!", 30832},
        Difference{"OnlyTheFirstOfTwo", {0x1234, 0x2000}, "Program verification failed at: 0x1234!", 2624}),
    [](const testing::TestParamInfo<Difference>& info) { return info.param.name; });

TEST_F(RunUpdateTest, ProgramsTheTextThatWasReadNotWhatTheFileHoldsNow) {
    ASSERT_TRUE(AcceptFirmwareFile(wxString::FromUTF8(FirmwarePath()), m_env, *m_data));
    WriteTextFile(FirmwarePath(), ":0107000055A3\n:00000001FF\n");  // changed after the check
    EXPECT_EQ(RunUpdate(wxString::FromUTF8(FirmwarePath()), m_env, *m_data), UpdateResult::Updated);

    EXPECT_TRUE(m_env.Messages().empty());
    EXPECT_EQ(ProgramRange(), TestFirmwareImage());
}

struct EmptyFirmware {
    const char* name;
    const char* content;
};

class RunUpdateWithoutProgramDataTest : public RunUpdateTest,
                                        public testing::WithParamInterface<EmptyFirmware> {};

TEST_P(RunUpdateWithoutProgramDataTest, IsRefusedBeforeAnythingIsErased) {
    WriteTextFile(FirmwarePath(), GetParam().content);
    Run();
    EXPECT_EQ(m_result, UpdateResult::NoProgramData);

    EXPECT_EQ(
        m_env.Messages(),
        std::vector<wxString>{"Error|The firmware file holds no program data for addresses 0x0700-0x7FFF:\n" +
                              wxString::FromUTF8(FirmwarePath())});
    EXPECT_TRUE(m_env.Only(UpdateEvent::COMMAND).empty());
    EXPECT_TRUE(m_env.Only(UpdateEvent::PROGRESS_SHOWN).empty());
    EXPECT_EQ(m_env.device.program, std::vector<std::uint8_t>(0x8000, FakeDevice::OLD_CONTENT));
    EXPECT_EQ(m_env.log.back().kind, UpdateEvent::CONNECTOR_GONE);
}

// The bootloader case puts four bytes at 0x0600, just below the range. The last case sets the
// upper address half to 1, so its bytes belong at 0x10700; a reader that dropped that half would
// wrongly place them at 0x0700.
INSTANTIATE_TEST_SUITE_P(
    Files, RunUpdateWithoutProgramDataTest,
    testing::Values(EmptyFirmware{"Empty", ""},
                    EmptyFirmware{"NotIntelHex", "This is not a firmware file.\nSecond line.\nThird line.\n"},
                    EmptyFirmware{"OnlyBootloaderArea", ":0406000001020304EC\n:00000001FF\n"},
                    EmptyFirmware{"OnlyAboveTheRange",
                                  ":020000040001F9\n:0407000001020304EB\n:00000001FF\n"}),
    [](const testing::TestParamInfo<EmptyFirmware>& info) { return info.param.name; });

TEST_F(RunUpdateTest, DeviceNotOpenedForTheUpdateEndsSilently) {
    m_env.device.opens = false;
    Run();
    EXPECT_EQ(m_result, UpdateResult::NotConnected);

    EXPECT_TRUE(m_env.Messages().empty()) << "the connector tells the user itself";
    EXPECT_TRUE(m_env.Only(UpdateEvent::COMMAND).empty());
    EXPECT_TRUE(m_env.Only(UpdateEvent::PROGRESS_SHOWN).empty());
    EXPECT_EQ(m_env.log.back().kind, UpdateEvent::CONNECTOR_GONE);
}

}  // namespace
