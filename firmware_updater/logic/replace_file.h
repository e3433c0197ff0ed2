#pragma once
// TEMPORARY STAND-IN, replaced at merge by the window program's file
// replacement (same name and signature).

#include <wx/string.h>

#include <cstddef>

// Temporary file beside `path`, flushed, renamed over it. False and the old
// file untouched on failure.
bool ReplaceFileWith(const wxString& path, const void* data, std::size_t size);
