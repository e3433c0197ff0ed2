/*
 * Joins drive names in list order, separators only between them; no drives gives an empty string.
 */
#include "device_drives.h"

wxString JoinDriveNames(const DeviceDriveList& drives, const wxString& separator) {
    wxString joined;
    for (std::size_t i = 0; i < drives.size(); ++i) {
        if (i > 0) joined += separator;
        joined += drives[i].name;
    }
    return joined;
}
