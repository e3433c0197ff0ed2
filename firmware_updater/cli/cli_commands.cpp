#include "cli_commands.h"

#include "logic/boot_protocol.h"
#include "logic/device_reads.h"
#include "logic/hex_writer.h"
#include "logic/replace_file.h"
#include "logic/update_command.h"
#include "logic/update_eeprom_file.h"
#include "logic/update_program.h"
#include "logic/update_run.h"

#include <wx/intl.h>

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t ANSWER_SIZE = 512;  // also the record buffer of the HEX reader
constexpr std::uint32_t IDENTIFY_ANSWER = 14;

wxString NoProgramDataMessage(const wxString& path) {
    return wxString::Format(_("The firmware file holds no program data for addresses 0x0700-0x7FFF:\n%s"),
                            path);
}

// The window program's checks (its question answered by --force), then the
// file's image in `data.programImage` when it holds something for program
// memory; all before the device is contacted. The text checked is the text
// the update programs: the file is not read again.
bool AcceptFirmwareFile(const wxString& path, CliEnvironment& environment, UpdateData& data) {
    if (!::AcceptFirmwareFile(path, environment, data)) return false;
    std::vector<std::uint8_t> record(ANSWER_SIZE);
    if (BuildProgramImage(data.firmware, record.data(), record.size(), data.programImage) > 0) return true;
    environment.Console().Message(NoProgramDataMessage(path));
    return false;
}

CliExitCode ExitCodeOf(UpdateResult result) {
    switch (result) {
        case UpdateResult::Updated:
            return CliExitCode::Done;
        case UpdateResult::NoProgramData:
            return CliExitCode::FileRefused;
        case UpdateResult::NotConnected:
            return CliExitCode::NoDevice;
        case UpdateResult::WriteFailed:
        case UpdateResult::ReadBackFailed:
            return CliExitCode::TransferFailed;
        case UpdateResult::VerificationFailed:
            return CliExitCode::Mismatch;
    }
    return CliExitCode::TransferFailed;
}

// Identifies itself on an open connection and reads program memory
// 0x0700-0x7FFF into `image`, showing the pass.
bool ReadProgramMemory(MpusbLink& link, CliEnvironment& environment, ProgramImage& image) {
    std::vector<std::uint8_t> answer(ANSWER_SIZE);
    SendCommand(link, MakeIdentify(IDENTIFY_ANSWER), answer.data());  // result not needed
    std::unique_ptr<UpdateProgress> progress = environment.ShowProgress();
    progress->BeginPass(UpdatePass::Read);
    if (ReadProgramPass(link, *progress, image, answer.data())) return true;
    environment.Console().Message(_("Error reading the device's program memory!"));
    return false;
}

bool WriteOutput(const wxString& path, const void* data, std::size_t size, CliConsole& console) {
    if (ReplaceFileWith(path, data, size)) return true;
    console.Message(wxString::Format(_("Cannot write the file:\n%s"), path));
    return false;
}

}  // namespace

CliExitCode UpdateCommand(const wxString& firmwarePath, CliEnvironment& environment, UpdateData& data) {
    CliConsole& console = environment.Console();
    if (!AcceptFirmwareFile(firmwarePath, environment, data)) return CliExitCode::FileRefused;

    // This connection only saves the EEPROM; the update opens its own.
    std::unique_ptr<MpusbLink> connector = environment.MakeConnector();
    if (!connector->Open()) return CliExitCode::NoDevice;  // the connector has said why
    if (!ReadDeviceEeprom(*connector, data.eepromBackup)) {
        console.Message(_("Please connect device first!"));
        return CliExitCode::TransferFailed;
    }
    // As in the window program, a copy that cannot be written does not stop
    // the update; here the user hears of it.
    if (!SaveEepromBackup(EEPROM_BACKUP_FILE_NAME, data.eepromBackup))
        console.Message(wxString::Format(_("The EEPROM copy could not be written to %s; the update goes on."),
                                         EEPROM_BACKUP_FILE_NAME));
    connector->ClosePipes();

    const UpdateResult result = RunUpdate(firmwarePath, environment, data);
    if (result == UpdateResult::Updated)
        console.Result(wxString::Format(_("Updated: the device holds %s."), firmwarePath));
    return ExitCodeOf(result);
}

CliExitCode VerifyCommand(const wxString& firmwarePath, CliEnvironment& environment, UpdateData& data) {
    CliConsole& console = environment.Console();
    if (!AcceptFirmwareFile(firmwarePath, environment, data)) return CliExitCode::FileRefused;

    std::unique_ptr<MpusbLink> connector = environment.MakeConnector();
    if (!connector->Open()) return CliExitCode::NoDevice;
    data.readBackImage.fill(0);
    if (!ReadProgramMemory(*connector, environment, data.readBackImage)) return CliExitCode::TransferFailed;
    connector->ClosePipes();

    const auto difference =
        std::mismatch(data.programImage.begin(), data.programImage.end(), data.readBackImage.begin());
    if (difference.first == data.programImage.end()) {
        console.Result(wxString::Format(_("Verified: the device holds %s."), firmwarePath));
        return CliExitCode::Done;
    }
    const auto address = static_cast<unsigned>(IMAGE_BASE + (difference.first - data.programImage.begin()));
    console.Result(wxString::Format(_("Differs: the device does not hold %s; first difference at 0x%04X."),
                                    firmwarePath, address));
    return CliExitCode::Mismatch;
}

CliExitCode ReadCommand(const wxString& outPath, CliEnvironment& environment, UpdateData& data) {
    std::unique_ptr<MpusbLink> connector = environment.MakeConnector();
    if (!connector->Open()) return CliExitCode::NoDevice;
    data.readBackImage.fill(0);
    if (!ReadProgramMemory(*connector, environment, data.readBackImage)) return CliExitCode::TransferFailed;
    connector->ClosePipes();

    const std::string text = ProgramImageHexText(data.readBackImage);
    if (!WriteOutput(outPath, text.data(), text.size(), environment.Console()))
        return CliExitCode::OutputNotWritten;
    environment.Console().Result(wxString::Format(_("Saved program memory 0x0700-0x7FFF to %s."), outPath));
    return CliExitCode::Done;
}

CliExitCode EepromCommand(const wxString& outPath, CliEnvironment& environment, UpdateData& data) {
    std::unique_ptr<MpusbLink> connector = environment.MakeConnector();
    if (!connector->Open()) return CliExitCode::NoDevice;
    if (!ReadDeviceEeprom(*connector, data.eepromBackup)) {
        environment.Console().Message(_("Please connect device first!"));
        return CliExitCode::TransferFailed;
    }
    connector->ClosePipes();

    if (!WriteOutput(outPath, data.eepromBackup.data(), data.eepromBackup.size(), environment.Console()))
        return CliExitCode::OutputNotWritten;
    environment.Console().Result(wxString::Format(_("Saved the EEPROM (256 bytes) to %s."), outPath));
    return CliExitCode::Done;
}
