// TEMPORARY STAND-IN, replaced at merge (see replace_file.h).

#include "replace_file.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/log.h>

bool ReplaceFileWith(const wxString& path, const void* data, std::size_t size) {
    wxLogNull quiet;
    const wxString partial = path + ".new";
    wxFFile file;
    bool ok = file.Open(partial, "wb");
    if (ok) {
        ok = file.Write(data, size) == size && file.Flush();
        ok = file.Close() && ok;
    }
    if (ok && wxRenameFile(partial, path, true)) return true;
    if (wxFileExists(partial)) wxRemoveFile(partial);
    return false;
}
