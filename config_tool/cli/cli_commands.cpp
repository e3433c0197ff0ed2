#include "cli_commands.h"

#include "record_text.h"

#include "logic/device_config_record.h"
#include "logic/download_settings.h"
#include "logic/save_decision.h"
#include "logic/save_reports.h"
#include "platform/device_config_file.h"

#include "base/whole_file.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <string>
#include <vector>

namespace {

// Holds what the toolkit's error log receives while it lives, so that a
// drive's failure can be told on that drive's line.
class CapturedLog : public wxLog {
public:
    CapturedLog() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~CapturedLog() override { wxLog::SetActiveTarget(m_previous); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    wxString Text() const { return m_text; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override {
        if (level > wxLOG_Warning) return;  // traces and notes are no failure
        if (!m_text.empty()) m_text += " ";
        m_text += message;
    }

private:
    wxLog* m_previous;
    wxString m_text;
};

void PrintLine(std::FILE* stream, const wxString& line) {
    // The text goes in as an argument, not as the format, so a percent sign in a path is printed
    // as it is. The output is UTF-8 whatever the locale.
    std::fprintf(stream, "%s\n", static_cast<const char*>(line.utf8_str()));
}

// The start of a drive's lines, its name and a colon: "E:" for a Windows
// letter, "/media/x:" for a mount point. The line's text follows after a space.
wxString DriveHeading(const DeviceDrive& drive) {
    return drive.name + ":";
}

wxString DriveLine(const DeviceDrive& drive, const wxString& text) {
    return DriveHeading(drive) + " " + text;
}

wxString RecordPathOf(const DeviceDrive& drive) {
    return wxFileName(drive.rootFolder, DEVICE_CONFIG_FILE_NAME).GetFullPath();
}

// The device drives, or none with the message and status for that.
bool FindDrives(const PlintarCliContext& context, DeviceDriveList& drives) {
    drives = context.system->ScanDrives().drives;
    if (!drives.empty()) return true;
    PrintLine(context.err, "plintar-cli: No device drive found. Is the Zorbix connected?");
    return false;
}

enum class ReadResult { Read, Missing, Failed, TooLarge };

// At most DEVICE_CONFIG_SIZE bytes of the file (TooLarge when it has more);
// `reason` says why it could not be read.
ReadResult ReadRecordFile(const wxString& path, std::string& bytes, wxString& reason) {
    if (!wxFileName::FileExists(path)) {
        reason = wxFileName::Exists(path) ? "not a file" : "no " + wxString(DEVICE_CONFIG_FILE_NAME);
        return wxFileName::Exists(path) ? ReadResult::Failed : ReadResult::Missing;
    }
    CapturedLog log;
    // A record is 80 bytes: a larger file is told by its size, never read.
    const WholeFileRead read = ReadWholeFile(path, DEVICE_CONFIG_SIZE, bytes);
    if (read.status == WholeFileStatus::TooLarge) {
        reason = wxString::Format("%lu bytes, not %lu", static_cast<unsigned long>(read.size),
                                  static_cast<unsigned long>(DEVICE_CONFIG_SIZE));
        return ReadResult::TooLarge;
    }
    const bool ok = read.status == WholeFileStatus::Read;
    if (!ok) LogToolkitReadError(path, read);
    if (ok) return ReadResult::Read;
    reason = log.Text().empty() ? wxString("cannot be read") : log.Text();
    return ReadResult::Failed;
}

// Who names the record `show` prints: the drive scan, or the user (a file or
// a drive given on the command line).
enum class RecordNamedBy { Scan, User };

// Prints one record: the heading line ("E:", "/media/x:" or the file's path
// and a colon), then its description indented. A record that cannot be read
// is told once: on its drive's line among the results when the scan named it,
// as a message when the user did.
CliExitCode ShowRecord(const PlintarCliContext& context, const wxString& heading, const wxString& path,
                       RecordNamedBy namedBy) {
    std::string bytes;
    wxString reason;
    const ReadResult read = ReadRecordFile(path, bytes, reason);
    if (read == ReadResult::TooLarge) {
        PrintLine(context.out, heading + " not a record plintar writes");
        PrintLine(context.out, "  fault: size: " + reason);
        return CliExitCode::NotPlintarRecord;
    }
    if (read != ReadResult::Read) {
        if (namedBy == RecordNamedBy::Scan)
            PrintLine(context.out, heading + " " + reason);
        else
            PrintLine(context.err, "plintar-cli: " + path + ": " + reason);
        return CliExitCode::DriveFailed;
    }
    const DecodedDeviceConfig decoded = DecodeDeviceConfig(bytes);
    PrintLine(context.out, heading + (decoded.Writable() ? "" : " not a record plintar writes"));
    for (const wxString& line : DescribeRecord(decoded)) PrintLine(context.out, "  " + line);
    return decoded.Writable() ? CliExitCode::Done : CliExitCode::NotPlintarRecord;
}

// Where `target` names a drive or a folder, its config.cfg; else the file itself.
wxString RecordPathForTarget(const wxString& target) {
#ifdef __WINDOWS__
    // "E", "E:" or "E:\": the drive's root folder.
    const wxUniChar::value_type first = target.empty() ? 0 : target[0].GetValue();
    // Only ASCII letters may pass, because clearing bit 0x20 below upper-cases nothing else
    // correctly: 'e' is 0x65 and becomes 0x45, 'E'. The backslash is then added because "E:" alone
    // means the current folder of that drive, not its root.
    const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    if (letter && (target.length() == 1 || target.Mid(1) == ":" || target.Mid(1) == ":\\"))
        return wxString::Format("%c:\\%s", static_cast<char>(first & ~0x20u), DEVICE_CONFIG_FILE_NAME);
#endif
    // A target that does not exist falls through as a file path, and ReadRecordFile then reports
    // it.
    if (wxDirExists(target)) return wxFileName(target, DEVICE_CONFIG_FILE_NAME).GetFullPath();
    return target;
}

// The settings as plintar's window would save them: read from config.ini
// (never created or rewritten), shown in the controls, taken back by Save.
// A config.ini that is there but cannot be read stops the command: its
// defaults are not what the user asked for. The reason is logged first.
CliExitCode DecideFromSettingsFile(const PlintarCliContext& context, SaveDecision& decision) {
    DownloadSettings settings;
    if (!wxFileName::Exists(context.settingsPath, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
        PrintLine(context.out, "No config.ini in the working folder: the default settings apply.");
    if (!ReadSettingsFile(settings, context.systemLanguage, context.settingsPath)) {
        PrintLine(context.err, "plintar-cli: config.ini cannot be read; nothing done.");
        return CliExitCode::SettingsUnreadable;
    }
    decision = DecideSave(settings, ShownControlValues(settings));
    if (!decision.Refused()) return CliExitCode::Done;
    wxString message = decision.refusal;
    message.Replace("\n", " ");
    PrintLine(context.err, "plintar-cli: config.ini refused: " + message);
    return CliExitCode::SettingsRefused;
}

}  // namespace

CliExitCode ListCommand(const PlintarCliContext& context) {
    DeviceDriveList drives;
    if (!FindDrives(context, drives)) return CliExitCode::NoDevice;
    for (const DeviceDrive& drive : drives) {
        const bool present = wxFileName::FileExists(RecordPathOf(drive));
        PrintLine(context.out, DriveLine(drive, present ? "config.cfg" : "no config.cfg"));
    }
    return CliExitCode::Done;
}

CliExitCode ListAllCommand(const PlintarCliContext& context) {
    const DriveCandidateList candidates = context.system->ScanDrives().candidates;
    bool anyDevice = false;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (i > 0) PrintLine(context.out, "");
        // Names and mount points are escaped already: the lines are plain bytes.
        for (const std::string& line : DescribeCandidate(candidates[i]))
            std::fprintf(context.out, "%s\n", line.c_str());
        anyDevice = anyDevice || IsListedDevice(candidates[i].verdict);
    }
    if (candidates.empty()) PrintLine(context.out, "The drive scan found no disk at all.");
    if (anyDevice) return CliExitCode::Done;
    PrintLine(context.err, "plintar-cli: No device drive found. Is the Zorbix connected?");
    return CliExitCode::NoDevice;
}

CliExitCode ShowCommand(const PlintarCliContext& context, const wxString& target) {
    if (!target.empty()) {
        const wxString path = RecordPathForTarget(target);
        return ShowRecord(context, path + ":", path, RecordNamedBy::User);
    }
    DeviceDriveList drives;
    if (!FindDrives(context, drives)) return CliExitCode::NoDevice;
    CliExitCode status = CliExitCode::Done;
    for (const DeviceDrive& drive : drives)
        status =
            Worse(status, ShowRecord(context, DriveHeading(drive), RecordPathOf(drive), RecordNamedBy::Scan));
    return status;
}

CliExitCode WriteCommand(const PlintarCliContext& context) {
    SaveDecision decision;
    const CliExitCode settings = DecideFromSettingsFile(context, decision);
    if (settings != CliExitCode::Done) return settings;
    DeviceDriveList drives;
    if (!FindDrives(context, drives)) return CliExitCode::NoDevice;

    CliExitCode status = CliExitCode::Done;
    for (const DeviceDrive& drive : drives) {
        // Each record carries its own clock reading, as in the window.
        const DeviceConfigRecord record =
            BuildDeviceConfigRecord(decision.inputs, context.system->ReadClock());
        CapturedLog log;
        if (WriteDeviceConfigFile(drive, record)) {
            PrintLine(context.out, DriveLine(drive, "config.cfg written"));
        } else {
            const wxString reason = log.Text().empty() ? wxString("the write failed") : log.Text();
            PrintLine(context.out, DriveLine(drive, "not written: " + reason));
            status = CliExitCode::DriveFailed;
        }
    }
    return status;
}

CliExitCode CheckCommand(const PlintarCliContext& context) {
    SaveDecision decision;
    const CliExitCode settings = DecideFromSettingsFile(context, decision);
    if (settings != CliExitCode::Done) return settings;
    DeviceDriveList drives;
    if (!FindDrives(context, drives)) return CliExitCode::NoDevice;

    // The clock is not compared: any reading does.
    const DeviceConfigRecord expected = BuildDeviceConfigRecord(decision.inputs, context.system->ReadClock());
    CliExitCode status = CliExitCode::Done;
    for (const DeviceDrive& drive : drives) {
        std::string bytes;
        wxString reason;
        const ReadResult read = ReadRecordFile(RecordPathOf(drive), bytes, reason);
        if (read != ReadResult::Read && read != ReadResult::TooLarge) {
            PrintLine(context.out, DriveLine(drive, reason));
            status = Worse(status, CliExitCode::DriveFailed);
            continue;
        }
        const std::vector<RecordDifference> differences = CompareDeviceConfig(expected, bytes);
        if (differences.empty()) {
            PrintLine(context.out, DriveLine(drive, "matches config.ini"));
            continue;
        }
        PrintLine(context.out, DriveLine(drive, "differs from config.ini"));
        for (const wxString& line : DescribeDifferences(differences)) PrintLine(context.out, "  " + line);
        status = Worse(status, CliExitCode::Differs);
    }
    return status;
}
