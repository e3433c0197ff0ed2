#include "download_settings.h"

#include "file_replace.h"
#include "naming_presets.h"

#include <wx/convauto.h>
#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>

#ifndef __WINDOWS__
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#endif

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

const char SETTINGS_FILE_NAME[] = "config.ini";
const char GROUP[] = "VUDownload";

// Defaults for keys that are missing or unreadable.
constexpr bool DEFAULT_OVERVIEW = true;
constexpr bool DEFAULT_TECHNICAL = true;
constexpr bool DEFAULT_EVENTS_AND_FAULTS = true;
constexpr bool DEFAULT_DETAILED_SPEED = true;
constexpr bool DEFAULT_CARD_DOWNLOAD = false;
constexpr bool DEFAULT_ACTIVITIES = true;
constexpr std::int32_t DEFAULT_ACTIVITIES_FORM_LAST = NumberOfDays;
const char DEFAULT_ACTIVITIES_END[] = "90";
constexpr std::uint8_t DEFAULT_FILE_TYPE = 0;

wxString KeyPath(const char* key) {
    return wxString(GROUP) + "/" + key;
}

#ifndef __WINDOWS__
// The toolkit's own report of a file it cannot open, in its words and its
// catalogue's translation, as when it opens the file itself.
const char* const TOOLKIT_OPEN_ERROR = "can't open file '%s'";
#endif

// Reads the whole file; false when it cannot be read, which goes to the
// toolkit's error log. A pipe, a device, a socket or a folder is not read:
// opened without waiting (a pipe with no writer), then looked at.
bool ReadFileBytes(const wxString& path, std::string& bytes) {
#ifdef __WINDOWS__
    wxFFile file;
    if (!file.Open(path, "rb")) return false;
#else
    const int fd = open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat link {};
        if (error == ENOENT && lstat(path.fn_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            wxLogError(_("Could not read the file '%s': it is a symbolic link to something that does not "
                         "exist."),
                       path);
        } else if (error == ENXIO) {  // a socket, a device without its unit
            wxLogError(_("Could not read the file '%s': it is not a regular file."), path);
        } else {
            errno = error;
            wxLogSysError(wxGetTranslation(TOOLKIT_OPEN_ERROR), path);
        }
        return false;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        wxLogError(_("Could not read the file '%s': it is not a regular file."), path);
        return false;
    }
    wxFFile file(fdopen(fd, "rb"));
    if (!file.IsOpened()) {
        close(fd);
        wxLogSysError(wxGetTranslation(TOOLKIT_OPEN_ERROR), path);
        return false;
    }
#endif
    char buffer[4096];
    while (!file.Eof()) {
        const std::size_t count = file.Read(buffer, sizeof buffer);
        if (file.Error()) return false;
        bytes.append(buffer, count);
        if (count == 0) break;
    }
    return true;
}

// While the toolkit parses the file's text, holds back what it logs, so that
// the reports can name the file: parsed from memory, the text has no name
// and the toolkit calls it ''. Released in the order logged, at the same
// levels, through the log target that was active before.
class ParseReports : public wxLog {
public:
    ParseReports() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~ParseReports() override { Restore(); }

    void Release(const wxString& fileName) {
        Restore();
        for (const Record& record : m_records)
            wxLog::OnLog(record.level, Named(record.text, fileName), record.info);
        m_records.clear();
    }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override {
        m_records.push_back({level, msg, info});
    }

private:
    struct Record {
        wxLogLevel level;
        wxString text;
        wxLogRecordInfo info;
    };

    // "file '', line 3: '=' expected." becomes "file 'config.ini', line 3: ...".
    static wxString Named(const wxString& text, const wxString& fileName) {
        wxString rest;
        return text.StartsWith("file ''", &rest) ? "file '" + fileName + "'" + rest : text;
    }

    void Restore() {
        if (wxLog::GetActiveTarget() == this) wxLog::SetActiveTarget(m_previous);
    }

    wxLog* m_previous;
    std::vector<Record> m_records;
};

// Blanks the toolkit skips at the start of a line.
bool IsLeadingBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// A line whose key is empty ("=5") makes the toolkit's parser fail an
// assertion. Such lines become comments (the line count stays the same, so
// the toolkit's reports keep their line numbers); their numbers, counted
// from 1, go to `lines`. Line ends are those the toolkit knows: LF, CR LF, CR.
std::string WithoutNamelessKeys(const std::string& bytes, std::vector<std::size_t>& lines) {
    static const char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";
    std::string text;
    text.reserve(bytes.size() + 8);
    std::size_t i = bytes.compare(0, 3, BYTE_ORDER_MARK) == 0 ? 3 : 0;
    text.append(bytes, 0, i);
    for (std::size_t line = 1; i < bytes.size(); ++line) {
        std::size_t end = i;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        std::size_t first = i;
        while (first < end && IsLeadingBlank(bytes[first])) ++first;
        if (first < end && bytes[first] == '=') {
            text += ';';
            lines.push_back(line);
        }
        std::size_t next = end < bytes.size() ? end + 1 : end;  // past the line end
        if (next < bytes.size() && bytes[end] == '\r' && bytes[next] == '\n') ++next;
        text.append(bytes, i, next - i);
        i = next;
    }
    return text;
}

// Catches the toolkit's assertions while it is alive, so that a line the
// parser cannot take is found instead of stopping the program.
class AssertionCatcher {
public:
    AssertionCatcher() : m_previous(wxSetAssertHandler(&AssertionCatcher::Caught)) { failed = false; }
    ~AssertionCatcher() { wxSetAssertHandler(m_previous); }
    bool Failed() const { return failed; }

private:
    static void Caught(const wxString&, int, const wxString&, const wxString&, const wxString&) {
        failed = true;
    }
    static inline bool failed = false;
    wxAssertHandler_t m_previous;
};

// Takes the reports of a trial parse and drops them (the real parse reports
// what it finds). Not wxLogNull: that skips the very calls that assert.
class DroppedReports : public wxLog {
public:
    DroppedReports() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~DroppedReports() override { wxLog::SetActiveTarget(m_previous); }

protected:
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override {}

private:
    wxLog* m_previous;
};

bool ParsesWithoutAssertion(const std::string& text) {
    DroppedReports dropped;
    AssertionCatcher catcher;
    wxMemoryInputStream stream(text.data(), text.size());
    wxFileConfig config(stream, wxConvAuto(wxFONTENCODING_ISO8859_1));
    return !catcher.Failed();
}

// Lines that make the toolkit's parser fail an assertion (a repeated group
// header, text after a value's closing quote, ...) become comments; their
// numbers, counted from 1, go to `lines`. Found by parsing ever longer parts
// of the text, which is done only when the whole text fails.
std::string WithoutUnparsableLines(const std::string& text, std::vector<std::size_t>& lines) {
    if (ParsesWithoutAssertion(text)) return text;
    static const char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";
    std::size_t i = text.compare(0, 3, BYTE_ORDER_MARK) == 0 ? 3 : 0;
    std::string accepted = text.substr(0, i);
    for (std::size_t line = 1; i < text.size(); ++line) {
        std::size_t end = i;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        std::size_t next = end < text.size() ? end + 1 : end;  // past the line end
        if (next < text.size() && text[end] == '\r' && text[next] == '\n') ++next;
        const std::string current = text.substr(i, next - i);
        if (ParsesWithoutAssertion(accepted + current)) {
            accepted += current;
        } else {
            accepted += ";" + current;
            lines.push_back(line);
        }
        i = next;
    }
    return accepted;
}

// Settings files of earlier runs may have been saved by hand in another
// encoding: UTF-8 (with or without byte-order mark) is read as UTF-8, anything
// that is not valid UTF-8 as ISO-8859-1 instead of being lost. What is wrong
// in the text is reported through the error log under the file's name.
class SettingsReader {
public:
    SettingsReader(const std::string& bytes, const wxString& fileName) {
        ParseReports reports;
        std::vector<std::size_t> namelessKeys;
        std::vector<std::size_t> unparsable;
        const std::string text = WithoutUnparsableLines(WithoutNamelessKeys(bytes, namelessKeys), unparsable);
        for (std::size_t line : namelessKeys)
            wxLogError(_("file '%s', line %lu: key name expected."), fileName,
                       static_cast<unsigned long>(line));
        for (std::size_t line : unparsable)
            wxLogError(_("file '%s', line %lu: line not understood, ignored."), fileName,
                       static_cast<unsigned long>(line));
        wxMemoryInputStream stream(text.data(), text.size());
        m_config = std::make_unique<wxFileConfig>(stream, wxConvAuto(wxFONTENCODING_ISO8859_1));
        reports.Release(fileName);
        // Values are taken as they stand: "$HOME" or "%PATH%" in a template is
        // text for the device, not a variable.
        m_config->SetExpandEnvVars(false);
    }

    bool Text(const char* key, wxString& value) const { return m_config->Read(KeyPath(key), &value); }

    // The value as a decimal integer within [low, high]; false when missing,
    // not a number or out of range.
    bool Integer(const char* key, long long low, long long high, long long& value) const {
        wxString text;
        long long number = 0;
        if (!Text(key, text) || !text.ToLongLong(&number, 10)) return false;
        if (number < low || number > high) return false;
        value = number;
        return true;
    }

    bool Switch(const char* key, bool fallback) const {
        long long number = 0;
        if (!Integer(key, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(),
                     number))
            return fallback;
        return number != 0;
    }

    wxString TextOr(const char* key, const wxString& fallback) const {
        wxString value;
        return Text(key, value) ? value : fallback;
    }

private:
    std::unique_ptr<wxFileConfig> m_config;
};

// The file's text: the group line, then the twelve keys in their fixed order,
// in the toolkit's INI format with its quoting and escaping of values.
std::string SettingsFileText(const DownloadSettings& settings) {
    wxMemoryInputStream empty(nullptr, 0);
    wxFileConfig config(empty, wxConvUTF8);
    const auto writeSwitch = [&config](const char* key, bool on) {
        config.Write(KeyPath(key), wxString(on ? "1" : "0"));
    };
    writeSwitch("Overview", settings.Overview);
    writeSwitch("Technical", settings.Technical);
    writeSwitch("EventsAndFaults", settings.EventsAndFaults);
    writeSwitch("DetailedSpeed", settings.DetailedSpeed);
    writeSwitch("CardDownload", settings.CardDownload);
    writeSwitch("Activities", settings.Activities);
    config.Write(KeyPath("ActivitiesFormLast"),
                 wxString::Format("%d", static_cast<int>(settings.ActivitiesFormLast)));
    config.Write(KeyPath("ActivitiesStart"), settings.ActivitiesStart);
    config.Write(KeyPath("ActivitiesEnd"), settings.ActivitiesEnd);
    config.Write(KeyPath("FileType"), wxString::Format("%u", static_cast<unsigned>(settings.FileType)));
    config.Write(KeyPath("fileNameC"), settings.fileNameC);
    config.Write(KeyPath("fileNameV"), settings.fileNameV);

    wxMemoryOutputStream out;
    config.Save(out, wxConvUTF8);
    std::string saved(out.GetSize(), '\0');
    if (!saved.empty()) out.CopyTo(&saved[0], saved.size());

    // The toolkit ends lines the platform's way; the file always has CR LF.
    // Line breaks inside values are escaped, so every raw line feed ends a line.
    std::string text;
    text.reserve(saved.size() + 16);
    for (char c : saved) {
        if (c == '\r') continue;
        if (c == '\n') text += '\r';
        text += c;
    }
    return text;
}

// Reads the file at `path` into `settings` when `read`; what is missing or
// unreadable takes its default. False when the file could not be read.
bool TakeSettingsFile(DownloadSettings& settings, int systemLanguage, const wxString& path, bool read) {
    std::string bytes;
    const bool readable = !read || ReadFileBytes(path, bytes);
    if (!readable) bytes.clear();  // reported; every default applies

    const SettingsReader file(bytes, path);
    const NamingPreset& preset = NamingPresetForLanguage(systemLanguage);
    long long number = 0;

    settings.Overview = file.Switch("Overview", DEFAULT_OVERVIEW);
    settings.Technical = file.Switch("Technical", DEFAULT_TECHNICAL);
    settings.EventsAndFaults = file.Switch("EventsAndFaults", DEFAULT_EVENTS_AND_FAULTS);
    settings.DetailedSpeed = file.Switch("DetailedSpeed", DEFAULT_DETAILED_SPEED);
    settings.CardDownload = file.Switch("CardDownload", DEFAULT_CARD_DOWNLOAD);
    settings.Activities = file.Switch("Activities", DEFAULT_ACTIVITIES);
    settings.ActivitiesFormLast = file.Integer("ActivitiesFormLast", std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max(), number)
                                      ? static_cast<std::int32_t>(number)
                                      : DEFAULT_ACTIVITIES_FORM_LAST;
    settings.ActivitiesStart = file.TextOr("ActivitiesStart", wxString());
    settings.ActivitiesEnd = file.TextOr("ActivitiesEnd", DEFAULT_ACTIVITIES_END);
    settings.FileType = file.Integer("FileType", 0, std::numeric_limits<std::uint8_t>::max(), number)
                            ? static_cast<std::uint8_t>(number)
                            : DEFAULT_FILE_TYPE;
    settings.fileNameC = file.TextOr("fileNameC", preset.card);
    settings.fileNameV = file.TextOr("fileNameV", preset.vehicle);
    return readable;
}

}  // namespace

wxString SettingsFileReadName() {
    return SETTINGS_FILE_NAME;
}

wxString SettingsFileWritePath() {
    return wxGetCwd() + wxFILE_SEP_PATH + SETTINGS_FILE_NAME;
}

void LoadSettings(DownloadSettings& settings, int systemLanguage, const wxString& path) {
    // A missing file is created empty; the toolkit reports why when it cannot be.
    if (!wxFileName::Exists(path, wxFILE_EXISTS_ANY)) {
        wxFile created;
        created.Create(path, true);  // through a dangling link too
    }
    static_cast<void>(TakeSettingsFile(settings, systemLanguage, path, true));
}

bool ReadSettingsFile(DownloadSettings& settings, int systemLanguage, const wxString& path) {
    // A link to nothing is there, and cannot be read.
    return TakeSettingsFile(settings, systemLanguage, path,
                            wxFileName::Exists(path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW));
}

bool WriteSettingsFile(const DownloadSettings& settings, const wxString& path) {
    return ReplaceFileContents(path, SettingsFileText(settings));
}
