#pragma once
// Why a file could not be read or written, found out after the failure for
// the user's message: the reading and writing code reports only that it
// failed. The words are the system's own (as strerror gives them) where it
// has words for the cause.

#include "file_writer.h"

#include <wx/string.h>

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
