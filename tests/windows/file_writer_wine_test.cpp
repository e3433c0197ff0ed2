// The shared file writer on Windows with Windows' failures injected through
// its table of Win32 calls: a swap that stops half way (1176, 1177), a virus
// scanner holding the new file for a moment or for good, a flush that fails.
// After each case the target must hold the old bytes or the new ones, never
// nothing, and the result must say which; where Windows took the old file
// away and refuses every way of putting the new one there, the result must
// name the file holding the new bytes, and what plintar and drevlin-cli tell
// the user must name it too. A console program that checks itself and prints
// one line per case (run under wine by file_writer_test.sh); exit status 0
// when every case passed.

#include "file_writer.h"
#include "logic/file_access.h"
#include "logic/file_replace.h"
#include "logic/save_reports.h"
#include "win32_file_calls.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string OLD_BYTES = "old settings, longer than the new ones";
const std::string NEW_BYTES = "new bytes";

// What the fake calls do instead of (or before) the system's.
struct Faults {
    DWORD replaceError = 0;         // ReplaceFileW stops the way Windows does with this error
    int replaceRefusals = 0;        // ReplaceFileW refused with a sharing violation this often (-1: always)
    int moveRefusals = 0;           // MoveFileExW refused with a sharing violation this often (-1: always)
    bool scannerHoldsTemp = false;  // the temporary file cannot be deleted either (sharing violation)
    DWORD copyError = 0;            // CopyFileW fails with this
    int failingFinalFlushes = 0;    // flushes under the final name that fail

    bool swapped = false;  // the new bytes have reached the target's name
    int replaceCalls = 0;
    int moveCalls = 0;
    int copyCalls = 0;
    int sleeps = 0;
    int finalFlushes = 0;
};

Faults faults;
Win32FileCalls real;

bool Refused(int& refusals) {
    if (refusals == 0) return false;
    if (refusals > 0) --refusals;
    SetLastError(ERROR_SHARING_VIOLATION);
    return true;
}

bool IsTemporary(LPCWSTR path) {
    const std::wstring name(path);
    return name.size() > 4 && name.compare(name.size() - 4, 4, L".tmp") == 0;
}

BOOL WINAPI FakeReplaceFile(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags,
                            LPVOID exclude, LPVOID reserved) {
    ++faults.replaceCalls;
    if (Refused(faults.replaceRefusals)) return FALSE;
    if (faults.replaceError == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
        // Without a backup name: the old file is gone, the new one keeps its
        // temporary name.
        DeleteFileW(replaced);
        SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
        return FALSE;
    }
    if (faults.replaceError == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        // The old file was moved to another name, the new one not moved.
        MoveFileW(replaced, (std::wstring(replaced) + L".moved-aside").c_str());
        SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
        return FALSE;
    }
    if (faults.replaceError != 0) {
        SetLastError(faults.replaceError);
        return FALSE;
    }
    const BOOL ok = real.replaceFile(replaced, replacement, backup, flags, exclude, reserved);
    faults.swapped = faults.swapped || ok;
    return ok;
}

BOOL WINAPI FakeMoveFile(LPCWSTR from, LPCWSTR to, DWORD flags) {
    ++faults.moveCalls;
    if (Refused(faults.moveRefusals)) return FALSE;
    const BOOL ok = real.moveFile(from, to, flags);
    faults.swapped = faults.swapped || ok;
    return ok;
}

BOOL WINAPI FakeCopyFile(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
    ++faults.copyCalls;
    if (faults.copyError != 0) {
        SetLastError(faults.copyError);
        return FALSE;
    }
    const BOOL ok = real.copyFile(from, to, failIfExists);
    faults.swapped = faults.swapped || ok;
    return ok;
}

BOOL WINAPI FakeDeleteFile(LPCWSTR path) {
    if (faults.scannerHoldsTemp && IsTemporary(path)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    return real.deleteFile(path);
}

BOOL WINAPI FakeFlushFileBuffers(HANDLE file) {
    if (!faults.swapped) return real.flushFileBuffers(file);  // the flush before the swap
    ++faults.finalFlushes;
    if (faults.failingFinalFlushes > 0) {
        --faults.failingFinalFlushes;
        SetLastError(ERROR_IO_DEVICE);
        return FALSE;
    }
    return real.flushFileBuffers(file);
}

void WINAPI FakeSleep(DWORD) {
    ++faults.sleeps;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::set<std::wstring> Entries(const fs::path& folder) {
    std::set<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().wstring());
    return names;
}

int failures = 0;
std::string currentCase;
bool caseFailed = false;

void Check(bool condition, const std::string& what) {
    if (condition) return;
    std::printf("  not so: %s\n", what.c_str());
    caseFailed = true;
}

struct Expected {
    FileWriteStep step;
    unsigned long error;
    bool newBytesInPlace;
};

// Runs one case in a fresh folder: `faults` set up, config.ini holding the
// old bytes (unless `existing` is false), then one replacement.
void Case(const std::string& name, const Faults& setup, const Expected& expected, int wantedMoves,
          int wantedSleeps, int wantedFinalFlushes, bool existing = true) {
    currentCase = name;
    caseFailed = false;
    const fs::path folder =
        fs::temp_directory_path() / ("file_writer_case_" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path target = folder / L"config.ini";
    if (existing) Write(target, OLD_BYTES);

    faults = setup;
    const FileWriteResult result = ReplaceFileAtomically(target, NEW_BYTES);
    const bool ok = expected.step == FileWriteStep::None;

    Check(result.failedStep == expected.step,
          "failed step " + std::to_string(static_cast<int>(result.failedStep)) + ", expected " +
              std::to_string(static_cast<int>(expected.step)));
    Check(result.systemError == expected.error,
          "error " + std::to_string(result.systemError) + ", expected " + std::to_string(expected.error));
    Check(result.newBytesInPlace == expected.newBytesInPlace, "the result says which bytes the target holds");
    Check(result.Ok() == ok, "Ok()");
    if (expected.step == FileWriteStep::NewBytesAside) {
        Check(result.asideFile.parent_path() == folder && fs::exists(result.asideFile) &&
                  Read(result.asideFile) == NEW_BYTES,
              "the result names the file holding the new bytes: '" + result.asideFile.string() + "'");
    } else {
        Check(result.asideFile.empty(), "a file aside named: " + result.asideFile.string());
    }
    // Old or new, never nothing (a target that did not exist stays absent),
    // unless Windows took the old file away and refuses every way of putting
    // the new one there: then the new bytes stay under the temporary name.
    if (setup.copyError != 0) {
        Check(!fs::exists(target), "the name is empty only when nothing could be put there");
    } else if (expected.newBytesInPlace) {
        Check(Read(target) == NEW_BYTES, "the target holds the new bytes: '" + Read(target) + "'");
    } else if (existing) {
        Check(fs::exists(target) && Read(target) == OLD_BYTES,
              "the target holds the old bytes: '" + Read(target) + "'");
    } else {
        Check(!fs::exists(target), "no target where there was none");
    }
    if (wantedMoves >= 0) Check(faults.moveCalls == wantedMoves, "moves " + std::to_string(faults.moveCalls));
    Check(faults.sleeps == wantedSleeps, "pauses " + std::to_string(faults.sleeps));
    Check(faults.finalFlushes == wantedFinalFlushes,
          "flushes under the final name " + std::to_string(faults.finalFlushes));

    // What else is left in the folder: only what Windows itself moved aside,
    // or the temporary file the result speaks of.
    std::set<std::wstring> left = Entries(folder);
    left.erase(L"config.ini");
    left.erase(L"config.ini.moved-aside");
    int temporaries = 0;
    for (const std::wstring& entry : left) {
        if (entry.compare(0, 11, L"config.ini.") == 0 && IsTemporary(entry.c_str())) {
            ++temporaries;
            // A temporary file left behind holds the new bytes (it may be the only copy).
            Check(Read(folder / entry) == NEW_BYTES, "the temporary file holds the new bytes");
        } else {
            Check(false, "unexpected file left behind");
        }
    }
    const bool tempExpected = expected.step == FileWriteStep::NewBytesAside ||
                              (expected.step == FileWriteStep::Commit && expected.newBytesInPlace);
    Check(temporaries == (tempExpected ? 1 : 0), "temporary files left: " + std::to_string(temporaries));

    faults = Faults{};
    fs::remove_all(folder);
    std::printf("%s %s\n", caseFailed ? "FAIL" : "PASS", name.c_str());
    if (caseFailed) ++failures;
}

// The toolkit's error log, kept.
class Messages : public wxLog {
public:
    std::vector<wxString> errors;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override {
        if (level == wxLOG_Error) errors.push_back(message);
    }
};

bool AlwaysConnected(const DeviceDrive&) {
    return true;
}

// The 1176 case that leaves the new bytes aside, as each caller tells it:
// plintar's save of config.ini and of config.cfg on a device (the toolkit's
// error box), drevlin-cli's line after "Cannot write the file:". Each names
// the target and the file that holds the new bytes.
void ToldCases() {
    currentCase = "1176, nothing left at the name: what the user is told";
    caseFailed = false;
    const fs::path folder =
        fs::temp_directory_path() / ("file_writer_told_" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path target = folder / L"config.ini";
    const wxString targetText(target.wstring());
    const auto stranding = [] {
        Faults f;
        f.replaceError = ERROR_UNABLE_TO_MOVE_REPLACEMENT;
        f.moveRefusals = -1;
        f.copyError = ERROR_DISK_FULL;
        return f;
    };
    const auto asideText = [&] {
        for (const auto& entry : fs::directory_iterator(folder))
            if (IsTemporary(entry.path().c_str())) return wxString(entry.path().wstring());
        return wxString();
    };
    const wxString reason = wxSysErrorMsgStr(ERROR_SHARING_VIOLATION);

    Messages* messages = new Messages;
    delete wxLog::SetActiveTarget(messages);

    Write(target, OLD_BYTES);
    faults = stranding();
    Check(!ReplaceFileContents(targetText, NEW_BYTES), "plintar's save of config.ini said it was done");
    wxString aside = asideText();
    wxString expected = "Could not write the file '" + targetText + "' (error 32: " + reason +
                        "): the old file is gone, the new content is in '" + aside + "'.";
    Check(!aside.empty() && messages->errors.size() == 1 && messages->errors[0] == expected,
          "plintar (config.ini) said: '" +
              (messages->errors.empty() ? std::string() : messages->errors[0].ToStdString()) +
              "', expected '" + expected.ToStdString() + "'");
    fs::remove(fs::path(aside.ToStdWstring()));

    messages->errors.clear();
    const fs::path device = folder / L"config.cfg";
    Write(device, OLD_BYTES);
    faults = stranding();
    const FileWriteResult onDevice = ReplaceFileAtomically(device, NEW_BYTES);
    ReportDeviceWriteResult(DeviceDrive{}, wxString(device.wstring()), onDevice, AlwaysConnected);
    aside = asideText();
    expected = "Could not write the file '" + wxString(device.wstring()) + "' (error 32: " + reason +
               "): the old file is gone, the new content is in '" + aside + "'.";
    Check(!aside.empty() && messages->errors.size() == 1 && messages->errors[0] == expected,
          "plintar (config.cfg) said: '" +
              (messages->errors.empty() ? std::string() : messages->errors[0].ToStdString()) +
              "', expected '" + expected.ToStdString() + "'");

    const wxString line = FileWriteFailureReason(wxString(device.wstring()), onDevice);
    expected = reason + "; the old file is gone, the new content is in " + aside;
    Check(line == expected,
          "drevlin-cli's reason: '" + line.ToStdString() + "', expected '" + expected.ToStdString() + "'");

    delete wxLog::SetActiveTarget(nullptr);
    faults = Faults{};
    fs::remove_all(folder);
    std::printf("%s %s\n", caseFailed ? "FAIL" : "PASS", currentCase.c_str());
    if (caseFailed) ++failures;
}

}  // namespace

int main() {
    wxInitializer toolkit;
    Win32FileCalls& calls = FileWriterWin32Calls();
    real = calls;
    calls.replaceFile = &FakeReplaceFile;
    calls.moveFile = &FakeMoveFile;
    calls.copyFile = &FakeCopyFile;
    calls.deleteFile = &FakeDeleteFile;
    calls.flushFileBuffers = &FakeFlushFileBuffers;
    calls.sleep = &FakeSleep;

    const Expected done{FileWriteStep::None, 0, true};
    Faults f;

    Case("an existing file is replaced", f, done, 0, 0, 1);
    Case("a new file is moved into place", f, done, 1, 0, 1, false);

    f = Faults{};
    f.replaceError = ERROR_UNABLE_TO_MOVE_REPLACEMENT;
    Case("1176: the old file gone, the move is finished", f, done, 1, 0, 1);

    f = Faults{};
    f.replaceError = ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
    Case("1177: the old file moved aside, the move is finished", f, done, 1, 0, 1);

    f = Faults{};
    f.replaceError = ERROR_UNABLE_TO_MOVE_REPLACEMENT;
    f.moveRefusals = 2;
    Case("1176 and a sharing violation that clears", f, done, 3, 2, 1);

    f = Faults{};
    f.replaceRefusals = 3;
    Case("a sharing violation of the swap that clears", f, done, 0, 3, 1);

    f = Faults{};
    f.replaceError = ERROR_UNABLE_TO_MOVE_REPLACEMENT;
    f.moveRefusals = -1;
    Case("1176 and a sharing violation that does not clear, the temporary file deletable", f, done, 5, 4, 1);

    f = Faults{};
    f.replaceError = ERROR_UNABLE_TO_MOVE_REPLACEMENT;
    f.moveRefusals = -1;
    f.scannerHoldsTemp = true;
    Case("1176 and a scanner holding the new file for good: copied, the temporary file reported", f,
         Expected{FileWriteStep::Commit, ERROR_SHARING_VIOLATION, true}, 5, 8, 0);

    f = Faults{};
    f.replaceError = ERROR_UNABLE_TO_MOVE_REPLACEMENT;
    f.moveRefusals = -1;
    f.copyError = ERROR_DISK_FULL;
    Case("1176, the move and the copy refused: the new bytes kept under the temporary name, named", f,
         Expected{FileWriteStep::NewBytesAside, ERROR_SHARING_VIOLATION, false}, 5, 4, 0);

    f = Faults{};
    f.replaceError = ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
    f.moveRefusals = -1;
    f.copyError = ERROR_DISK_FULL;
    Case("1177, the move and the copy refused: the new bytes kept under the temporary name, named", f,
         Expected{FileWriteStep::NewBytesAside, ERROR_SHARING_VIOLATION, false}, 5, 4, 0);

    ToldCases();

    f = Faults{};
    f.replaceRefusals = -1;
    Case("a sharing violation of the swap that does not clear: the old file stays", f,
         Expected{FileWriteStep::Commit, ERROR_SHARING_VIOLATION, false}, 0, 4, 0);

    f = Faults{};
    f.replaceError = ERROR_ACCESS_DENIED;
    Case("a swap refused outright: the old file stays", f,
         Expected{FileWriteStep::Commit, ERROR_ACCESS_DENIED, false}, 0, 0, 0);

    f = Faults{};
    f.failingFinalFlushes = 1;
    Case("a flush that fails once and then succeeds", f, done, 0, 0, 2);

    f = Faults{};
    f.failingFinalFlushes = 2;
    Case("a failed flush: the new bytes in place, reported", f,
         Expected{FileWriteStep::Flush, ERROR_IO_DEVICE, true}, 0, 0, 2);

    std::printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
