#include "update_run.h"

#include "device_reads.h"
#include "firmware_image.h"
#include "image_compare.h"
#include "progress_step.h"
#include "update_command.h"

#include <wx/intl.h>

#include <vector>

namespace {

constexpr std::size_t UPDATE_ANSWER_SIZE = 512;  // also the record buffer of the HEX reader

// The compare lets the screen catch up only where the offset is also a
// multiple of 48, every 1968 bytes.
constexpr std::size_t COMPARE_YIELD_STRIDE = 48;

// Error codes shown in "Error UPDATING! (%d)".
constexpr int WRITE_FAILED = 2;
constexpr int READ_BACK_FAILED = 3;

// An erase that fails does not stop the update: the read-back will show it.
void ErasePass(MpusbLink& link, UpdateProgress& progress, std::uint8_t* answer) {
    for (std::size_t offset = 0; offset < IMAGE_SIZE; offset += ERASE_BLOCK) {
        SendCommand(link, MakeEraseProgramMemory(offset), answer);
        if (offset % PROGRESS_STRIDE == 0) ProgressStep(progress, UpdateGauge::Erase, offset);
    }
}

// The write pass drives the Erase gauge a second time, from 0.
bool WritePass(MpusbLink& link, UpdateProgress& progress, const ProgramImage& image, std::uint8_t* answer) {
    for (std::size_t offset = 0; offset < IMAGE_SIZE; offset += WRITE_BLOCK) {
        if (SendCommand(link, MakeWriteProgramMemory(offset, image), answer) != SR_EXACT) return false;
        if (offset % PROGRESS_STRIDE == 0) ProgressStep(progress, UpdateGauge::Erase, offset);
    }
    progress.SetGauge(UpdateGauge::Erase, GAUGE_RANGE);
    return true;
}

// Reports the first difference only. True when the device holds the image.
bool Compare(const UpdateData& data, UpdateProgress& progress, UpdateEnvironment& environment) {
    const std::size_t difference = FirstDifference(data.programImage, data.readBackImage);
    // The gauge goes over the equal bytes, up to the first difference.
    for (std::size_t i = 0; i < difference; i += PROGRESS_STRIDE) {
        progress.SetGauge(UpdateGauge::Verify, static_cast<int>(i));
        progress.RefreshWindow();
        if (i % COMPARE_YIELD_STRIDE == 0) progress.Yield();
    }
    if (difference == IMAGE_SIZE) return true;
    environment.ShowError(wxString::Format(_("Program verification failed at: 0x%04X!"),
                                           static_cast<unsigned>(DeviceAddress(difference))),
                          _("Fatal error"));
    return false;
}

void ReportUpdateError(MpusbLink& link, UpdateEnvironment& environment, int code) {
    environment.ShowError(wxString::Format(_("Error UPDATING! (%d)"), code), _("Error"));
    link.ClosePipes();
}

}  // namespace

UpdateResult RunUpdate(const wxString& firmwarePath, UpdateEnvironment& environment, UpdateData& data) {
    std::vector<std::uint8_t> answer(UPDATE_ANSWER_SIZE);
    std::unique_ptr<MpusbLink> connector = environment.MakeConnector();
    if (!connector->Open()) return UpdateResult::NotConnected;  // the connector has told the user why

    const std::size_t placed =
        BuildProgramImage(data.firmware, answer.data(), answer.size(), data.programImage);
    data.readBackImage.fill(0);
    // Without a single byte for the program range the update would leave the
    // device erased: refuse the file before anything is erased.
    if (placed == 0) {
        environment.ShowError(NoProgramDataMessage(firmwarePath), _("Error"));
        connector->ClosePipes();
        return UpdateResult::NoProgramData;
    }

    SendCommand(*connector, MakeIdentify(IDENTIFY_FULL_ANSWER), answer.data());  // result not needed

    // Declared after the connector, so the window closes first.
    std::unique_ptr<UpdateProgress> progress = environment.ShowProgress();

    progress->BeginPass(UpdatePass::Erase);
    ErasePass(*connector, *progress, answer.data());
    progress->BeginPass(UpdatePass::Write);
    if (!WritePass(*connector, *progress, data.programImage, answer.data())) {
        ReportUpdateError(*connector, environment, WRITE_FAILED);
        return UpdateResult::WriteFailed;
    }
    progress->BeginPass(UpdatePass::Read);
    if (!ReadProgramPass(*connector, *progress, data.readBackImage, answer.data())) {
        ReportUpdateError(*connector, environment, READ_BACK_FAILED);
        return UpdateResult::ReadBackFailed;
    }
    progress->BeginPass(UpdatePass::Compare);
    const bool verified = Compare(data, *progress, environment);
    connector->ClosePipes();
    progress->SetGauge(UpdateGauge::Verify, GAUGE_RANGE);
    if (!verified) {
        environment.ShowError(_("Update FAILED!"), _("Error"));
        return UpdateResult::VerificationFailed;
    }
    return UpdateResult::Updated;
}
