// "Program..." in the main window against the simulated device: the whole
// update and every way it can fail, as the user sees it.

#include "sim_update_fixture.h"

#include "ui/update_progress_dlg.h"

#include <wx/gauge.h>
#include <wx/textctrl.h>

namespace {

// The styles the boxes end up with: wxMessageBox adds the information icon to
// wxOK | wxCENTRE, and the message dialog adds the OK button to wxICON_ERROR.
constexpr long INFORMATION_STYLE = wxOK | wxCENTRE | wxICON_INFORMATION;
// Boxes that stop the user before the update are checked for INFORMATION_STYLE, those raised
// during it for this one. Both are compared for equality, so an extra button or icon fails the
// test.
constexpr long ERROR_STYLE = wxOK | wxICON_ERROR;

using ProgramButtonTest = SimUpdateTest;

// Builds the expected list in the form Messages() returns, one "caption|text" string per box, so
// that a single comparison covers number, order, captions and texts.
std::vector<wxString> Boxes(std::initializer_list<const char*> boxes) {
    std::vector<wxString> out;
    for (const char* b : boxes) out.push_back(wxString::FromUTF8(b));
    return out;
}

TEST_F(ProgramButtonTest, UpdatesTheDeviceAndKeepsItsEeprom) {
    // A record in the bootloader area is in the file but must not reach the device.
    WriteTextFile(m_dir.File("with-boot.hex"), MakeFirmwareHex(true));
    const auto withBoot = ObjcopyImage(m_dir.File("with-boot.hex"), m_dir.File("with-boot.bin"));
    ASSERT_EQ(withBoot.size(), 0x8000u - 0x0100u);
    ASSERT_EQ(std::vector<std::uint8_t>(withBoot.begin() + 0x0600, withBoot.end()), m_expectedImage);
    ChooseFirmware(m_dir.File("with-boot.hex"));

    PressProgram();

    EXPECT_TRUE(m_recorder.Dialogs().empty()) << "a successful update shows no message";
    const auto program = DeviceProgram();
    ASSERT_EQ(program.size(), 0x8000u);
    EXPECT_TRUE(std::vector<std::uint8_t>(program.begin() + 0x0700, program.end()) == m_expectedImage)
        << "device program memory differs from objcopy's image";
    EXPECT_TRUE(std::vector<std::uint8_t>(program.begin(), program.begin() + 0x0700) ==
                std::vector<std::uint8_t>(m_initialState.begin(), m_initialState.begin() + 0x0700))
        << "the bootloader area changed";
    EXPECT_EQ(ReadBinaryFile(EepromPath()), InitialEeprom());
    EXPECT_EQ(wxWindow::FindWindowById(ID_UPDATEPROGRESSDLG), nullptr) << "the progress dialog is gone";

    // The log ends with the last read-back: its answer, then the pipes close.
    const auto log = SimLog();
    EXPECT_EQ(CountPrefix(log, "Write erase "), 484u);
    EXPECT_EQ(CountPrefix(log, "Write write "), 646u);
    EXPECT_EQ(CountPrefix(log, "Write read "), 646u);
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[log.size() - 4], "Write read 0x7FF0 53");
    EXPECT_EQ(log[log.size() - 3], "Read 53");
    EXPECT_EQ(log[log.size() - 2], "Close");
    EXPECT_EQ(log[log.size() - 1], "Close");
}

TEST_F(ProgramButtonTest, WindowIsUsableForASecondUpdate) {
    ChooseFirmware(FirmwarePath());
    int pressed = 0;
    PressProgram(2, [&]() {
        // Between the two updates the device goes back to its old content.
        if (pressed++ == 1) WriteBinaryFile(StatePath(), m_initialState);
    });

    EXPECT_TRUE(m_recorder.Dialogs().empty());
    EXPECT_EQ(m_window->m_filePicker->GetPath(), wxString::FromUTF8(FirmwarePath()))
        << "the picker keeps its path";
    EXPECT_TRUE(DeviceProgramRange() == m_expectedImage);
    EXPECT_EQ(CountPrefix(SimLog(), "Write write "), 2u * 646u);
}

TEST_F(ProgramButtonTest, NoFileChosenLoadsNoLibrary) {
    ExpectBoxes(1);
    PressProgram();

    ASSERT_EQ(Messages(), Boxes({"Message|No file to update Zorbix or Quenta!"}));
    EXPECT_EQ(m_recorder.MessageBoxes()[0].style, INFORMATION_STYLE);
    EXPECT_FALSE(FileExists(LogPath())) << "the simulated device was called";
    EXPECT_FALSE(FileExists(EepromPath()));
}

// Rows of the failure table that stop before anything is erased.
struct StopBeforeUpdate {
    // Becomes part of the test's name, so only letters, digits and underscores are allowed.
    const char* name;
    // The environment variable that puts the simulated device into the failing condition; the
    // fixture has cleared all of these beforehand, so one row sets exactly one fault.
    const char* variable;
    const char* value;
    const char* message;
};

class ProgramButtonStopTest : public SimUpdateTest, public testing::WithParamInterface<StopBeforeUpdate> {};

TEST_P(ProgramButtonStopTest, ShowsWhyAndLeavesDeviceAndBackupAlone) {
    const StopBeforeUpdate& row = GetParam();
    ScopedEnv condition(row.variable, row.value);
    const std::vector<std::uint8_t> oldCopy(256, 0x42);
    WriteBinaryFile(EepromPath(), oldCopy);
    ChooseFirmware(FirmwarePath());

    ExpectBoxes(1);
    PressProgram();

    ASSERT_EQ(Messages(), Boxes({row.message}));
    EXPECT_EQ(m_recorder.MessageBoxes()[0].style, INFORMATION_STYLE);
    EXPECT_EQ(DeviceProgram(), InitialProgram());
    EXPECT_EQ(ReadBinaryFile(EepromPath()), oldCopy) << "an existing eeprom.dat stays untouched";
    EXPECT_EQ(CountPrefix(SimLog(), "Write erase "), 0u);
}

// A fault reads as command, ordinal, effect: "eeprom:3:none" leaves the third EEPROM read
// unanswered. The old eeprom.dat must survive a failure at the 3rd and even at the 16th read, so
// the backup may not be written piece by piece as the answers arrive.
INSTANTIATE_TEST_SUITE_P(
    FailureTable, ProgramButtonStopTest,
    testing::Values(StopBeforeUpdate{"NoDevice", "MPUSB_SIM_DEVICES", "0", "Message|No devices connected."},
                    StopBeforeUpdate{"ReadPipeNotOpening", "MPUSB_SIM_FAIL_OPEN", "in",
                                     "Message|Failed to open data pipes."},
                    StopBeforeUpdate{"BothPipesNotOpening", "MPUSB_SIM_FAIL_OPEN", "both",
                                     "Message|Failed to open data pipes."},
                    StopBeforeUpdate{"EepromReadUnanswered", "MPUSB_SIM_FAULTS", "eeprom:3:none",
                                     "Message|Please connect device first!"},
                    StopBeforeUpdate{"LastEepromReadShort", "MPUSB_SIM_FAULTS", "eeprom:16:short",
                                     "Message|Please connect device first!"}),
    [](const testing::TestParamInfo<StopBeforeUpdate>& info) { return info.param.name; });

struct LibraryProblem {
    const char* name;
    const char* library;  // relative to the test library folder, or a file that does not exist
    const char* message;
};

class ProgramButtonLibraryTest : public SimUpdateTest, public testing::WithParamInterface<LibraryProblem> {};

TEST_P(ProgramButtonLibraryTest, ShowsTheBindingMessageAndStops) {
    // The name contains a slash, so the loader takes exactly this file and does not search the
    // library path, where the simulated device's working library lies.
    ScopedMpusbLibrary library(wxString(TEST_LIB_DIR) + "/" + GetParam().library);
    ChooseFirmware(FirmwarePath());

    ExpectBoxes(1);
    PressProgram();

    // Comparing the whole list also rules out a follow-up box, such as one about missing devices,
    // after the binding has failed. The line break at the end of each text belongs to the message.
    EXPECT_EQ(Messages(), Boxes({GetParam().message})) << "one message, and nothing else shown";
    EXPECT_FALSE(FileExists(LogPath())) << "the simulated device was called";
    EXPECT_FALSE(FileExists(EepromPath()));
    EXPECT_EQ(DeviceProgram(), InitialProgram());
}

INSTANTIATE_TEST_SUITE_P(FailureTable, ProgramButtonLibraryTest,
                         testing::Values(LibraryProblem{"LibraryMissing", "libno_such_library.so",
                                                        "Message|Error loading mpusbapi.dll\n"},
                                         LibraryProblem{"EntryPointMissing", "libmpusb_missing_entry.so",
                                                        "Message|GetProcAddress Error\n"}),
                         [](const testing::TestParamInfo<LibraryProblem>& info) { return info.param.name; });

// Rows of the failure table that stop during the update.
struct UpdateFailure {
    const char* name;
    const char* variable;
    const char* value;
    // In the order they appear. A failed comparison gives two boxes, first the address and then
    // the overall result; a failed transfer gives one.
    std::vector<const char*> messages;
    // Shows how far the update got. It is 0 even when the last write, number 646, fails, because
    // reading back starts only after all writes. It is 646 even when the very first byte differs,
    // because the comparison waits for the complete read-back. A read that fails is counted as
    // well.
    std::size_t readBacks;  // "Write read" commands in the log
};

class ProgramButtonUpdateFailureTest : public SimUpdateTest,
                                       public testing::WithParamInterface<UpdateFailure> {};

TEST_P(ProgramButtonUpdateFailureTest, ReportsWhileTheProgressDialogIsUp) {
    const UpdateFailure& row = GetParam();
    ScopedEnv condition(row.variable, row.value);
    ChooseFirmware(FirmwarePath());
    std::vector<bool> progressShown;
    m_recorder.SetInspector([&](wxDialog*) {
        wxWindow* progress = wxWindow::FindWindowById(ID_UPDATEPROGRESSDLG);
        progressShown.push_back(progress && progress->IsShown());
        return wxID_NONE;
    });

    ExpectBoxes(static_cast<int>(row.messages.size()));
    PressProgram();

    std::vector<wxString> expected;
    for (const char* m : row.messages) expected.push_back(wxString::FromUTF8(m));
    ASSERT_EQ(Messages(), expected);
    for (const auto& box : m_recorder.MessageBoxes()) EXPECT_EQ(box.style, ERROR_STYLE);
    EXPECT_EQ(progressShown, std::vector<bool>(expected.size(), true));
    EXPECT_EQ(wxWindow::FindWindowById(ID_UPDATEPROGRESSDLG), nullptr) << "the progress dialog is gone";
    EXPECT_EQ(CountPrefix(SimLog(), "Write read "), row.readBacks);
    EXPECT_EQ(ReadBinaryFile(EepromPath()), InitialEeprom()) << "the backup came before the update";
}

// The skipped fifth write would have started at 0x0700 + 4 * 48 = 0x07C0. That row carries data in
// the generated file and is not one of the rows left erased, so the comparison must stop at its
// first byte.
INSTANTIATE_TEST_SUITE_P(
    FailureTable, ProgramButtonUpdateFailureTest,
    testing::Values(
        UpdateFailure{
            "WriteUnanswered", "MPUSB_SIM_FAULTS", "write:3:none", {"Error|Error UPDATING! (2)"}, 0},
        UpdateFailure{"WriteShort", "MPUSB_SIM_FAULTS", "write:646:short", {"Error|Error UPDATING! (2)"}, 0},
        UpdateFailure{"ReadBackShort", "MPUSB_SIM_FAULTS", "read:2:short", {"Error|Error UPDATING! (3)"}, 2},
        UpdateFailure{
            "ReadBackUnanswered", "MPUSB_SIM_FAULTS", "read:646:none", {"Error|Error UPDATING! (3)"}, 646},
        UpdateFailure{"FirstByteDiffers",
                      "MPUSB_SIM_CORRUPT_READ",
                      "0x0700",
                      {"Fatal error|Program verification failed at: 0x0700!", "Error|Update FAILED!"},
                      646},
        UpdateFailure{"LastByteDiffers",
                      "MPUSB_SIM_CORRUPT_READ",
                      "0x7FFF",
                      {"Fatal error|Program verification failed at: 0x7FFF!", "Error|Update FAILED!"},
                      646},
        UpdateFailure{"WriteNotCarriedOut",
                      "MPUSB_SIM_FAULTS",
                      "write:5:skip",
                      {"Fatal error|Program verification failed at: 0x07C0!", "Error|Update FAILED!"},
                      646}),
    [](const testing::TestParamInfo<UpdateFailure>& info) { return info.param.name; });

// Once a transfer has failed the device may be gone, so the update must neither retry nor go on to
// the next block.
TEST_F(ProgramButtonTest, DeviceGoneDuringTheWriteIsNotCalledAgain) {
    ScopedEnv vanish("MPUSB_SIM_FAULTS", "write:100:vanish");
    ChooseFirmware(FirmwarePath());

    ExpectBoxes(1);
    PressProgram();

    EXPECT_EQ(Messages(), Boxes({"Error|Error UPDATING! (2)"}));
    // After the failed write only the pipes are closed; no further command.
    const auto log = SimLog();
    // Ends up as the index of the last write in the log, which is the failed one. If there were no
    // write at all it would stay 0, and the count at the end would report that.
    std::size_t failedWrite = 0;
    for (std::size_t i = 0; i < log.size(); ++i)
        if (log[i].rfind("Write write ", 0) == 0) failedWrite = i;
    // "Read " is the wait for the failed write's answer. A new read command would be logged as
    // "Write read " and does not match this prefix.
    for (std::size_t i = failedWrite + 1; i < log.size(); ++i)
        EXPECT_TRUE(log[i] == "Close" || log[i].rfind("Read ", 0) == 0) << log[i];
    EXPECT_EQ(CountPrefix(log, "Write write "), 100u);
}

TEST_F(ProgramButtonTest, FileGoneSinceChoosingIsNoFileAndTheDeviceIsNotContacted) {
    const std::string vanishing = m_dir.File("removed.hex");
    WriteTextFile(vanishing, MakeFirmwareHex(false));
    ChooseFirmware(vanishing);
    std::remove(vanishing.c_str());  // gone between choosing and pressing "Program..."

    ExpectBoxes(1);
    PressProgram();

    ASSERT_EQ(Messages(), Boxes({"Message|No file to update Zorbix or Quenta!"}));
    EXPECT_EQ(DeviceProgram(), InitialProgram());
    EXPECT_FALSE(FileExists(LogPath())) << "the simulated device was called";
}

// The field is what counts: after choosing one file, an edit of the field to
// a name that does not exist must not run the file chosen before, and an edit
// to another existing file runs that one.
TEST_F(ProgramButtonTest, UsesTheFileTheFieldShows) {
    ChooseFirmware(FirmwarePath());
    wxTextCtrl* field = m_window->m_filePicker->GetTextCtrl();
    field->SetValue(wxString::FromUTF8(m_dir.File("firmware.he")));
    ASSERT_EQ(m_window->m_filePicker->GetPath(), wxString::FromUTF8(FirmwarePath()))
        << "the picker still holds the earlier file";

    ExpectBoxes(1);
    PressProgram();

    ASSERT_EQ(Messages(), Boxes({"Message|No file to update Zorbix or Quenta!"}));
    EXPECT_FALSE(FileExists(LogPath())) << "the simulated device was called";
    EXPECT_FALSE(FileExists(EepromPath()));
    EXPECT_EQ(DeviceProgram(), InitialProgram());

    // Another existing file typed in: that one is programmed.
    const std::string other = m_dir.File("other.hex");
    WriteTextFile(other, ":0107000055A3\r\n:00000001FF\r\n");
    field->SetValue(wxString::FromUTF8(other));
    m_recorder.Clear();

    PressProgram();

    EXPECT_TRUE(m_recorder.Dialogs().empty());
    std::vector<std::uint8_t> otherImage(0x7900, 0xFF);
    otherImage[0] = 0x55;
    EXPECT_TRUE(DeviceProgramRange() == otherImage) << "the device does not hold the typed file";
}

// A field the user has emptied stays empty when it loses focus (the toolkit's
// picker would put its path back then, before the click on "Program..." is
// handled) and names no file; a file chosen afterwards still shows in it.
TEST_F(ProgramButtonTest, AnEmptiedFieldStaysEmptyAndNamesNoFile) {
    ChooseFirmware(FirmwarePath());
    wxTextCtrl* field = m_window->m_filePicker->GetTextCtrl();
    const auto loseFocus = [field]() {
        wxFocusEvent focusLost(wxEVT_KILL_FOCUS, field->GetId());
        focusLost.SetEventObject(field);
        field->GetEventHandler()->ProcessEvent(focusLost);
    };
    field->Clear();
    loseFocus();
    EXPECT_EQ(field->GetValue(), "") << "the picker put its path back";

    ExpectBoxes(1);
    PressProgram();
    ASSERT_EQ(Messages(), Boxes({"Message|No file to update Zorbix or Quenta!"}));
    EXPECT_FALSE(FileExists(LogPath())) << "the simulated device was called";
    EXPECT_FALSE(FileExists(EepromPath()));
    EXPECT_EQ(DeviceProgram(), InitialProgram());

    // The same file chosen again (as the browse dialog hands it over) shows.
    m_window->m_filePicker->SetPath(wxString::FromUTF8(FirmwarePath()));
    EXPECT_EQ(field->GetValue(), wxString::FromUTF8(FirmwarePath()));
    // A field that loses focus with text in it keeps that text.
    loseFocus();
    EXPECT_EQ(field->GetValue(), wxString::FromUTF8(FirmwarePath()));
}

TEST_F(ProgramButtonTest, FileWithoutProgramDataIsRefusedBeforeErasing) {
    const std::string bootOnly = m_dir.File("boot-only.hex");
    WriteTextFile(bootOnly, ":0406000001020304EC\n:020000040001F9\n:0407000001020304EB\n:00000001FF\n");
    ChooseFirmware(bootOnly);

    ExpectBoxes(1);
    PressProgram();

    ASSERT_EQ(Messages(), std::vector<wxString>{"Error|The firmware file holds no program data for addresses "
                                                "0x0700-0x7FFF:\n" +
                                                wxString::FromUTF8(bootOnly)});
    EXPECT_EQ(DeviceProgram(), InitialProgram());
    EXPECT_EQ(CountPrefix(SimLog(), "Write erase "), 0u);
}

TEST_F(ProgramButtonTest, EepromCopyThatCannotBeWrittenDoesNotStopTheUpdate) {
    MakeDirs(EepromPath());  // a folder where the file should be
    ChooseFirmware(FirmwarePath());

    PressProgram();

    EXPECT_TRUE(m_recorder.Dialogs().empty());
    EXPECT_TRUE(DeviceProgramRange() == m_expectedImage);
}

// Inside the first progress step: the main window cannot be used, the
// progress dialog can (so that GTK paints its gauges), and a close request
// (its close box) is refused: the dialog stays until the update has ended.
TEST_F(ProgramButtonTest, ProgressDialogDuringAStepAndItsCloseBox) {
    ChooseFirmware(FirmwarePath());
    bool ran = false, wasShown = false, closed = true, shownAfterClose = false, programGaugeAtStart = false;
    bool mainEnabled = true, progressEnabled = false;
    PressProgram(1, [&]() {
        m_window->CallAfter([&]() {
            auto* progress = wxDynamicCast(wxWindow::FindWindowById(ID_UPDATEPROGRESSDLG), UpdateProgressDlg);
            if (!progress) return;
            ran = true;
            wasShown = progress->IsShown();
            mainEnabled = m_window->IsEnabled();
            progressEnabled = progress->IsEnabled();
            programGaugeAtStart = progress->m_programGauge->GetValue() == 1;
            closed = progress->Close();
            shownAfterClose = progress->IsShown();
        });
    });

    ASSERT_TRUE(ran) << "no progress step handled pending events";
    EXPECT_TRUE(wasShown);
    EXPECT_FALSE(mainEnabled);
    EXPECT_TRUE(progressEnabled);
    EXPECT_TRUE(programGaugeAtStart);
    EXPECT_FALSE(closed) << "the close request was not refused";
    EXPECT_TRUE(shownAfterClose);
    EXPECT_TRUE(m_recorder.Dialogs().empty()) << "a good update shows no box";
    EXPECT_TRUE(DeviceProgramRange() == m_expectedImage) << "the update carries on";
    EXPECT_EQ(wxWindow::FindWindowById(ID_UPDATEPROGRESSDLG), nullptr);
    EXPECT_TRUE(m_window->IsEnabled()) << "the main window is usable again";
}

}  // namespace
