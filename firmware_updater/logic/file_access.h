#pragma once
// The updater's files written whole (eeprom.dat, drevlin-cli's output
// files), never seen half written and with nothing planted beside them able
// to redirect the write, and why a file could not be read or written, found out after the failure
// for the user's message: the reading and writing code reports only that it
// failed. The words are the system's own (as strerror gives them) where it
// has words for the cause.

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

// "Is a directory", "No such file or directory", "Permission denied", ...;
// empty when the file can be read now (it changed meanwhile, or its content
// was the trouble).
wxString FileReadFailureReason(const wxString& path);

// The same for a file to be replaced: a folder standing at `path`, something
// that is no regular file (a device, a pipe), a file or a folder the user may
// not write, a folder on the way that does not exist. Empty when no cause is
// found.
wxString FileWriteFailureReason(const wxString& path);

// The same after a write that failed with `failed`: the cause found at
// `path` when there is one, otherwise the system's words for the error the
// write met (a medium pulled out or full, a file size limit), which leaves
// no trace at the path. A replacement that left the new bytes aside (the old
// file gone) names the file that holds them.
wxString FileWriteFailureReason(const wxString& path, const FileWriteResult& failed);
