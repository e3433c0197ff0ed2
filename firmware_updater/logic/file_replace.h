#pragma once
// Replacing a whole file so that it is never seen half written, and so that
// nothing planted beside it can redirect the write.

#include "file_writer.h"

#include <wx/string.h>

#include <cstddef>

// Replaces the file at `path` with `size` bytes through the shared file writer
// (file_writer.h): a temporary file beside it created exclusively with an
// unpredictable name, flushed, put in its place in one step and flushed again
// under its name; a symbolic link is written through to its target, an
// existing file keeps its owner and permissions where the system allows.
// Fails (the step and the system's error in the result) when the file or its
// folder cannot be written, something that is not a regular file stands at
// `path` (the old file then stays untouched), or the new file is in place but
// could not be flushed to the medium. Logs nothing; the caller reports.
FileWriteResult ReplaceFileContents(const wxString& path, const void* data, std::size_t size);
