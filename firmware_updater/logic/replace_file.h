#pragma once
// Replacing a whole file so that it is never seen half written, and so that
// nothing planted beside it can redirect the write.

#include <wx/string.h>

#include <cstddef>

// Replaces the file at `path` with `size` bytes: a temporary file beside it
// created exclusively with an unpredictable name, flushed, then renamed over
// it; a symbolic link is written through to its target, an existing file
// keeps its permissions. False (and the old file untouched) on any failure:
// the file or its folder cannot be written, or something that is not a
// regular file stands at `path`. Logs nothing; the caller reports.
bool ReplaceFileWith(const wxString& path, const void* data, std::size_t size);
