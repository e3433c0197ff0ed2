#include "update_run.h"

#include "update_command.h"

#include <wx/intl.h>

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t UPDATE_ANSWER_SIZE = 512;  // also the record buffer of the HEX reader
constexpr std::uint32_t UPDATE_IDENTIFY_ANSWER = 14;

// Progress steps come at the image offsets that are multiples of 328: every
// 41st command of a pass. The compare lets the screen catch up only where the
// offset is also a multiple of 48, every 1968 bytes.
constexpr std::size_t PROGRESS_STRIDE = 328;
constexpr std::size_t COMPARE_YIELD_STRIDE = 48;

// Error codes shown in "Error UPDATING! (%d)".
constexpr int WRITE_FAILED = 2;
constexpr int READ_BACK_FAILED = 3;

void ProgressStep(UpdateProgress& progress, UpdateGauge gauge, std::size_t value) {
    progress.SetGauge(gauge, static_cast<int>(value));
    progress.RefreshWindow();
    progress.Yield();
}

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

bool ReadBackPass(MpusbLink& link, UpdateProgress& progress, ProgramImage& readBack, std::uint8_t* answer) {
    for (std::size_t offset = 0; offset < IMAGE_SIZE; offset += WRITE_BLOCK) {
        if (SendCommand(link, MakeReadProgramMemory(offset), answer) != SR_EXACT) return false;
        // The last answer reaches 32 bytes past the image; those are not kept.
        const std::size_t count = std::min(WRITE_BLOCK, IMAGE_SIZE - offset);
        std::copy_n(answer + BOOT_HEADER_SIZE, count, readBack.begin() + offset);
        if (offset % PROGRESS_STRIDE == 0) ProgressStep(progress, UpdateGauge::Program, offset);
    }
    progress.SetGauge(UpdateGauge::Program, GAUGE_RANGE);
    return true;
}

// Reports the first difference only. True when the device holds the image.
bool Compare(const UpdateData& data, UpdateProgress& progress, UpdateEnvironment& environment) {
    for (std::size_t i = 0; i < IMAGE_SIZE; ++i) {
        if (data.programImage[i] != data.readBackImage[i]) {
            environment.ShowError(wxString::Format(_("Program verification failed at: 0x%04X!"),
                                                   static_cast<unsigned>(IMAGE_BASE + i)),
                                  _("Fatal error"));
            return false;
        }
        if (i % PROGRESS_STRIDE == 0) {
            progress.SetGauge(UpdateGauge::Verify, static_cast<int>(i));
            progress.RefreshWindow();
            if (i % COMPARE_YIELD_STRIDE == 0) progress.Yield();
        }
    }
    return true;
}

void ReportUpdateError(MpusbLink& link, UpdateEnvironment& environment, int code) {
    environment.ShowError(wxString::Format(_("Error UPDATING! (%d)"), code), _("Error"));
    link.ClosePipes();
}

}  // namespace

void RunUpdate(const wxString& firmwarePath, UpdateEnvironment& environment, UpdateData& data) {
    std::vector<std::uint8_t> answer(UPDATE_ANSWER_SIZE);
    std::unique_ptr<MpusbLink> connector = environment.MakeConnector();
    if (!connector->Open()) return;  // the connector has told the user why

    const std::size_t placed =
        BuildProgramImage(data.firmwareText, answer.data(), answer.size(), data.programImage);
    data.readBackImage.fill(0);
    // Without a single byte for the program range the update would leave the
    // device erased: refuse the file before anything is erased.
    if (placed == 0) {
        environment.ShowError(
            wxString::Format(_("The firmware file holds no program data for addresses 0x0700-0x7FFF:\n%s"),
                             firmwarePath),
            _("Error"));
        connector->ClosePipes();
        return;
    }

    SendCommand(*connector, MakeIdentify(UPDATE_IDENTIFY_ANSWER), answer.data());  // result not needed

    // Declared after the connector, so the window closes first.
    std::unique_ptr<UpdateProgress> progress = environment.ShowProgress();

    ErasePass(*connector, *progress, answer.data());
    if (!WritePass(*connector, *progress, data.programImage, answer.data())) {
        ReportUpdateError(*connector, environment, WRITE_FAILED);
        return;
    }
    if (!ReadBackPass(*connector, *progress, data.readBackImage, answer.data())) {
        ReportUpdateError(*connector, environment, READ_BACK_FAILED);
        return;
    }
    const bool verified = Compare(data, *progress, environment);
    connector->ClosePipes();
    progress->SetGauge(UpdateGauge::Verify, GAUGE_RANGE);
    if (!verified) environment.ShowError(_("Update FAILED!"), _("Error"));
}
