#pragma once
// Rewriting a whole file so that a failure half way never leaves it cut short.

#include <wx/string.h>

#include <string>

// Replaces the content of the file at `path` with `bytes`, all or nothing:
// written to a new file beside it, flushed to the medium and put in its place
// in one step. A symbolic link is written through to its target (on Linux
// only where the kernel's rule for sticky shared folders would follow it;
// another user's link there is refused). What is not a regular file (a
// device, a pipe) is refused without being opened. An existing
// file whose folder takes no new file is written in place and, when that
// fails, gets its old bytes back. A file that cannot be opened for writing (a
// folder, no rights) is left untouched. Every failure is reported through the
// toolkit's error log; returns false then.
bool ReplaceFileContents(const wxString& path, const std::string& bytes);
