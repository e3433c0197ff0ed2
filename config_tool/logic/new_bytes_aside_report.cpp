/*
 * Logs one error for a half-finished replacement, using the error code kept in the result rather
 * than the system's current one.
 */
#include "new_bytes_aside_report.h"

#include <wx/intl.h>
#include <wx/log.h>

void ReportNewBytesAside(const wxString& target, const FileWriteResult& result) {
    const wxString aside(result.asideFile.c_str(), *wxConvFileName);
    wxLogError(_("Could not write the file '%s' (error %lu: %s): the old file is gone, the new content is in "
                 "'%s'."),
               target, result.systemError, wxSysErrorMsgStr(result.systemError), aside);
}
