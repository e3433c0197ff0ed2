// The update sequence against a fake device: commands, progress, messages
// and clean-up, without a display.

#include "update_test_fakes.h"

#include "logic/firmware_file_check.h"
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
    // Uses dir_, so dir_ has to remain the first of the two members declared.
    RunUpdateTest() : cwd_(dir_.path()) { WriteTextFile(FirmwarePath(), TEST_FIRMWARE); }

    std::string FirmwarePath() const { return dir_.file("firmware.hex"); }
    // Reads and decodes the file as "Program..." does before the update,
    // whatever the check says of it, then runs it.
    void Run(const std::string& path) {
        const FirmwareFileStatus status = CheckFirmwareFile(wxString::FromUTF8(path), data_->firmware).status;
        // A fatal assertion in a helper returns from the helper only: the test body goes on, with
        // result_ still at its earlier value.
        ASSERT_TRUE(status != FirmwareFileStatus::Unreadable && status != FirmwareFileStatus::TooLarge);
        // RunUpdate takes its program from data_, which the check above has filled; the path
        // serves the message about a file without program data.
        result_ = RunUpdate(wxString::FromUTF8(path), env_, *data_);
    }
    void Run() { Run(FirmwarePath()); }

    // Device memory 0x0700-0x7FFF.
    std::vector<std::uint8_t> ProgramRange() const {
        return {env_.device.program.begin() + 0x0700, env_.device.program.end()};
    }
    std::vector<int> GaugeValues(UpdateGauge gauge) const {
        std::vector<int> out;
        for (const auto& e : env_.Only(UpdateEvent::Gauge))
            if (e.gauge == gauge) out.push_back(e.value);
        return out;
    }

    TempDir dir_;
    ScopedChdir cwd_;
    FakeEnvironment env_;
    std::unique_ptr<UpdateData> data_ = std::make_unique<UpdateData>();
    // Starts as Updated, so a test that expects success should set another value first.
    UpdateResult result_ = UpdateResult::Updated;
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
    // Any value but the expected one, so that a run that never stored its result cannot pass.
    result_ = UpdateResult::NotConnected;
    Run();
    EXPECT_EQ(result_, UpdateResult::Updated);

    EXPECT_EQ(ProgramRange(), TestFirmwareImage());
    // The image starts at 0x0700; the bytes below it must keep the content the fake device began
    // with.
    EXPECT_TRUE(std::all_of(env_.device.program.begin(), env_.device.program.begin() + 0x0700,
                            [](std::uint8_t b) { return b == FakeDevice::OLD_CONTENT; }))
        << "the bootloader area was touched";
    EXPECT_TRUE(env_.Messages().empty());

    // The last write carries 32 erased bytes beyond the image.
    EXPECT_EQ(env_.device.beyondEnd, std::vector<std::uint8_t>(32, 0xFF));
}

TEST_F(RunUpdateTest, SendsIdentifyThenEraseWriteAndReadPassesOverTheWholeRange) {
    Run();

    const UpdateLog commands = env_.Only(UpdateEvent::Command);
    // Erasing goes by 64 bytes, and 30976 / 64 = 484 exactly. Writing and reading go by 48, and
    // 30976 / 48 = 645.3 rounds up to 646.
    ASSERT_EQ(commands.size(), 1u + 484 + 646 + 646);
    EXPECT_EQ(commands[0].command, CMD_IDENTIFY);
    EXPECT_EQ(commands[0].bytesSent, 14u);
    EXPECT_EQ(commands[0].expected, 14u);

    struct Pass {
        int code;
        std::size_t first, count;
        std::uint32_t step, bytesSent, expected;
    };
    // `first` is the pass's index in the command list: Identify is 0, erase runs from 1 to 484,
    // write from 485 to 1130 and read from 1131 to 1776.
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
        env_.log.size() - 1 -
        std::distance(env_.log.rbegin(),
                      std::find_if(env_.log.rbegin(), env_.log.rend(),
                                   [](const UpdateEvent& e) { return e.kind == UpdateEvent::Command; }));
    std::vector<UpdateEvent::Kind> after;
    // Gauge, refresh and yield events belong to the compare, which sends no commands, so they are
    // left out to bare the clean-up order.
    for (std::size_t i = lastRead + 1; i < env_.log.size(); ++i)
        if (env_.log[i].kind != UpdateEvent::Gauge && env_.log[i].kind != UpdateEvent::Refresh &&
            env_.log[i].kind != UpdateEvent::Yield)
            after.push_back(env_.log[i].kind);
    EXPECT_EQ(after, (std::vector<UpdateEvent::Kind>{UpdateEvent::PipesClosed, UpdateEvent::ProgressGone,
                                                     UpdateEvent::ConnectorGone}));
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
    for (std::size_t i = 0; i < env_.log.size(); ++i) {
        const UpdateEvent& e = env_.log[i];
        if (e.kind == UpdateEvent::Command) {
            lastCommand = &e;
            ++commandsSinceStep;
            continue;
        }
        if (e.kind != UpdateEvent::Gauge) continue;
        SCOPED_TRACE(testing::Message() << "gauge event " << i << " value " << e.value);
        // Each look ahead is bounded by the log's size, and a yield counts only when it directly
        // follows the refresh.
        const bool refreshed = i + 1 < env_.log.size() && env_.log[i + 1].kind == UpdateEvent::Refresh;
        const bool yielded =
            refreshed && i + 2 < env_.log.size() && env_.log[i + 2].kind == UpdateEvent::Yield;
        if (e.value == 32768) {
            EXPECT_FALSE(refreshed) << "a full gauge is set without refresh or yield";
        } else if (e.gauge == UpdateGauge::Verify) {
            EXPECT_TRUE(refreshed);
            // 1968 is 6 * 328, so only every sixth Verify step yields: 0, 1968, 3936 and so on.
            EXPECT_EQ(yielded, e.value % 1968 == 0);
        } else {
            ASSERT_NE(lastCommand, nullptr);
            // Gauge values are byte offsets from 0x0700. Value 2624 must follow the erase command
            // for address 0x1140.
            EXPECT_EQ(lastCommand->address, 0x0700u + e.value) << "a step follows the command at its offset";
            EXPECT_TRUE(refreshed);
            EXPECT_TRUE(yielded);
            // The first step of a pass is exempt, since commands from before the pass are counted
            // too: at the first write the count is 33, the 32 erases left after offset 28864 and
            // the write itself.
            if (e.value != 0) {
                EXPECT_EQ(commandsSinceStep, 41);
            }
        }
        // Full-gauge events reset the count as well, so the commands left at the end of the write
        // pass are not carried into the read-back pass.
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
    // The nth command of that code, counted from 1, returns f.result; the other passes are not
    // disturbed.
    env_.device.faults[{f.command, f.nth}] = f.result;
    Run();

    EXPECT_EQ(env_.Messages(), std::vector<wxString>{wxString("Error|") + f.message});
    EXPECT_EQ(result_, f.command == CMD_WRITE ? UpdateResult::WriteFailed : UpdateResult::ReadBackFailed);
    if (f.command == CMD_WRITE) {
        // The pass stops at the failed command, without a retry and without sending the rest.
        EXPECT_EQ(env_.Commands(CMD_WRITE).size(), static_cast<std::size_t>(f.nth));
        EXPECT_TRUE(env_.Commands(CMD_READ).empty()) << "no read-back after a failed write";
    } else {
        EXPECT_EQ(env_.Commands(CMD_READ).size(), static_cast<std::size_t>(f.nth));
    }
    EXPECT_TRUE(GaugeValues(UpdateGauge::Verify).empty()) << "no compare";

    // The box is shown while the progress window is still up; then the pipes close.
    const std::size_t error = env_.Find(UpdateEvent::Error);
    // Searched from the error box onwards, so a close that came before the box could not satisfy
    // the order.
    const std::size_t closed = env_.Find(UpdateEvent::PipesClosed, error);
    const std::size_t gone = env_.Find(UpdateEvent::ProgressGone);
    EXPECT_LT(error, closed);
    EXPECT_LT(closed, gone);
    EXPECT_LT(gone, env_.Find(UpdateEvent::ConnectorGone));
    EXPECT_EQ(env_.log.back().kind, UpdateEvent::ConnectorGone);
}

INSTANTIATE_TEST_SUITE_P(
    Passes, RunUpdatePassFailureTest,
    testing::Values(PassFailure{"FirstWriteFails", CMD_WRITE, 1, 0, "Error UPDATING! (2)"},
                    PassFailure{"WriteAnswersShort", CMD_WRITE, 300, 2, "Error UPDATING! (2)"},
                    PassFailure{"LastWriteFails", CMD_WRITE, 646, 0, "Error UPDATING! (2)"},
                    PassFailure{"FirstReadBackFails", CMD_READ, 1, 0, "Error UPDATING! (3)"},
                    PassFailure{"LastReadBackAnswersShort", CMD_READ, 646, 2, "Error UPDATING! (3)"}),
    [](const testing::TestParamInfo<PassFailure>& info) { return info.param.name; });

// Erase answers are not acted on, neither none at all nor a short one. Trouble that matters would
// still surface in the write pass, the read-back pass or the compare.
TEST_F(RunUpdateTest, FailingEraseCommandsDoNotStopTheUpdate) {
    env_.device.faults[{CMD_ERASE, 1}] = 0;
    env_.device.faults[{CMD_ERASE, 484}] = 2;
    Run();

    EXPECT_EQ(env_.Commands(CMD_WRITE).size(), 646u);
    EXPECT_EQ(env_.Commands(CMD_READ).size(), 646u);
    EXPECT_TRUE(env_.Messages().empty());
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
    env_.device.corruptRead = GetParam().corrupt;
    Run();

    EXPECT_EQ(env_.Messages(), (std::vector<wxString>{wxString("Fatal error|") + GetParam().reported,
                                                      "Error|Update FAILED!"}));
    EXPECT_EQ(result_, UpdateResult::VerificationFailed);
    std::vector<int> verify = GaugeValues(UpdateGauge::Verify);
    ASSERT_FALSE(verify.empty());
    EXPECT_EQ(verify.back(), 32768) << "the Verify gauge ends full";
    // A step is set only after the byte at its offset compared equal, so a difference at offset 0
    // leaves no step, not even 0, and the full value stands alone.
    if (GetParam().lastVerifyStep < 0) {
        EXPECT_EQ(verify.size(), 1u);
    } else {
        ASSERT_GE(verify.size(), 2u);
        EXPECT_EQ(verify[verify.size() - 2], GetParam().lastVerifyStep);
    }

    // The failure box comes after the pipes closed, while the window is still up.
    const std::size_t failed = env_.Find(UpdateEvent::Error, env_.Find(UpdateEvent::Error) + 1);
    EXPECT_LT(env_.Find(UpdateEvent::PipesClosed, env_.Find(UpdateEvent::Error)), failed);
    EXPECT_LT(failed, env_.Find(UpdateEvent::ProgressGone));
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, RunUpdateDifferenceTest,
    testing::Values(
        Difference{"FirstByte", {0x0700}, "Program verification failed at: 0x0700!", -1},
        Difference{"LastByte", {0x7FFF}, "Program verification failed at: 0x7FFF!", 30832},
        Difference{"OnlyTheFirstOfTwo", {0x1234, 0x2000}, "Program verification failed at: 0x1234!", 2624}),
    [](const testing::TestParamInfo<Difference>& info) { return info.param.name; });

TEST_F(RunUpdateTest, ProgramsTheTextThatWasReadNotWhatTheFileHoldsNow) {
    ASSERT_EQ(CheckFirmwareFile(wxString::FromUTF8(FirmwarePath()), data_->firmware).status,
              FirmwareFileStatus::Clean);
    // A valid record with a correct checksum: read again, it would program 0x55 at 0x0700 and
    // raise no complaint, so only the device's content can tell the two apart.
    WriteTextFile(FirmwarePath(), ":0107000055A3\n:00000001FF\n");  // changed after the check
    // Called directly because Run would check the file again and decode the new text into data_.
    EXPECT_EQ(RunUpdate(wxString::FromUTF8(FirmwarePath()), env_, *data_), UpdateResult::Updated);

    EXPECT_TRUE(env_.Messages().empty());
    EXPECT_EQ(ProgramRange(), TestFirmwareImage());
}

struct EmptyFirmware {
    const char* name;
    const char* content;
};

class RunUpdateWithoutProgramDataTest : public RunUpdateTest,
                                        public testing::WithParamInterface<EmptyFirmware> {};

// The refusal must come before the first erase: the device would otherwise lose its program with
// nothing to put in its place. The whole 0x8000 bytes are compared, and not even Identify may be
// sent.
TEST_P(RunUpdateWithoutProgramDataTest, IsRefusedBeforeAnythingIsErased) {
    WriteTextFile(FirmwarePath(), GetParam().content);
    Run();
    EXPECT_EQ(result_, UpdateResult::NoProgramData);

    EXPECT_EQ(
        env_.Messages(),
        std::vector<wxString>{"Error|The firmware file holds no program data for addresses 0x0700-0x7FFF:\n" +
                              wxString::FromUTF8(FirmwarePath())});
    EXPECT_TRUE(env_.Only(UpdateEvent::Command).empty());
    EXPECT_TRUE(env_.Only(UpdateEvent::ProgressShown).empty());
    EXPECT_EQ(env_.device.program, std::vector<std::uint8_t>(0x8000, FakeDevice::OLD_CONTENT));
    EXPECT_EQ(env_.log.back().kind, UpdateEvent::ConnectorGone);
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
    env_.device.opens = false;
    Run();
    EXPECT_EQ(result_, UpdateResult::NotConnected);

    EXPECT_TRUE(env_.Messages().empty()) << "the connector tells the user itself";
    EXPECT_TRUE(env_.Only(UpdateEvent::Command).empty());
    // The progress window is not shown until the device is open, so a failed opening has only the
    // connector to clean up.
    EXPECT_TRUE(env_.Only(UpdateEvent::ProgressShown).empty());
    EXPECT_EQ(env_.log.back().kind, UpdateEvent::ConnectorGone);
}

}  // namespace
