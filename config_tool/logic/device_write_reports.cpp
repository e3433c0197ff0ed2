/*
 * Words failed device writes for the user and logs them as errors; nothing is returned or retried
 * here.
 */
#include "device_write_reports.h"

#include <wx/intl.h>
#include <wx/log.h>

const char DEVICE_CONFIG_FILE_NAME[] = "config.cfg";

void ReportDeviceWriteFailure(const wxString& path, unsigned long systemError) {
    // With code 0, wxSysErrorMsgStr describes the last system error instead, so pass the failure's
    // own code.
    wxLogError(_("Could not write the file '%s' (error %lu: %s)."), path, systemError,
               wxSysErrorMsgStr(systemError));
}

void ReportDriveGone(const DeviceDrive& drive) {
    wxLogError(_("The Zorbix at '%s' is no longer connected: %s was not written."), drive.name,
               DEVICE_CONFIG_FILE_NAME);
}
