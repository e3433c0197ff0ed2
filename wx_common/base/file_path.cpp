/*
 * Converts file names between wxString and std::filesystem::path in the platform's native form.
 */
#include "file_path.h"

#include <wx/strconv.h>

std::filesystem::path FileSystemPath(const wxString& path) {
#ifdef __WINDOWS__
    return std::filesystem::path(path.ToStdWstring());
#else
    const wxCharBuffer name = path.fn_str();
    // A failed conversion leaves a null pointer, from which no path may be built.
    return name.data() ? std::filesystem::path(name.data()) : std::filesystem::path();
#endif
}

wxString PathText(const std::filesystem::path& path) {
    return wxString(path.c_str(), *wxConvFileName);
}
