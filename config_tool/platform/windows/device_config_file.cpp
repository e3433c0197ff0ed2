#include "platform/device_config_file.h"

#include <wx/ffile.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <io.h>
#include <stdio.h>

bool WriteDeviceConfigFile(const wxString& path, const DeviceConfigRecord& record) {
    wxFFile file;
    if (!file.Open(path, "wb")) return false;  // the toolkit reports why

    bool ok = file.Write(record.data(), record.size()) == record.size();
    ok = ok && file.Flush();
    // Down to the medium, before the user is told to pull the device out.
    if (ok && _commit(_fileno(file.fp())) != 0) {
        wxLogSysError(_("Could not flush the file '%s' to the medium"), path);
        ok = false;
    }
    return file.Close() && ok;
}
