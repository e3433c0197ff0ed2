/*
 * Turns a failed device write into one error line in the toolkit's log. ReportDeviceWriteResult
 * picks the message and hands most cases on to the other functions, which can also be called
 * alone. Nothing is returned or kept, so a caller must look at its own FileWriteResult to know
 * whether the save succeeded.
 */
#include "save_reports.h"

#include "base/file_path.h"

#include <wx/intl.h>
#include <wx/log.h>

const char DEVICE_CONFIG_FILE_NAME[] = "config.cfg";

void ReportDeviceWriteFailure(const wxString& path, unsigned long systemError) {
    wxLogError(_("Could not write the file '%s' (error %lu: %s)."), path, systemError,
               wxSysErrorMsgStr(systemError));
}

void ReportDeviceWriteResult(const DeviceDrive& drive, const wxString& path, const FileWriteResult& result,
                             bool (*isStillConnected)(const DeviceDrive&)) {
    if (result.Ok()) return;
    // Comes before the tests of the failed step, because on a drive that is gone the system error
    // is only a side effect. With the new bytes in place, isStillConnected is not called at all.
    if (!result.newBytesInPlace && !isStillConnected(drive)) {
        ReportDriveGone(drive);
        return;
    }
    if (result.failedStep == FileWriteStep::NewBytesAside) {
        ReportNewBytesAside(path, result);
        return;
    }
    if (result.failedStep != FileWriteStep::Flush) {
        ReportDeviceWriteFailure(path, result.systemError);
        return;
    }
    wxLogError(_("The file '%s' may not be complete on the device: it could not be flushed (error %lu: %s)."),
               path, result.systemError, wxSysErrorMsgStr(result.systemError));
}

void ReportDriveGone(const DeviceDrive& drive) {
    wxLogError(_("The Zorbix at '%s' is no longer connected: %s was not written."), drive.name,
               DEVICE_CONFIG_FILE_NAME);
}

void ReportNewBytesAside(const wxString& target, const FileWriteResult& result) {
    const wxString aside = PathText(result.asideFile);
    wxLogError(_("Could not write the file '%s' (error %lu: %s): the old file is gone, the new content is in "
                 "'%s'."),
               target, result.systemError, wxSysErrorMsgStr(result.systemError), aside);
}
