#pragma once
// The POSIX form of the all-or-nothing file write, working inside a folder
// that the caller has opened: a device's folder stays the one that was
// checked, even when something is mounted over its path meanwhile.

#include "platform/atomic_file.h"

#include <string>

// Puts `bytes` in the place of the file `name` in the open folder `folderFd`
// (see ReplaceFileAtomically) and flushes the folder's entry to the medium.
FileWriteResult ReplaceFileInFolder(int folderFd, const std::string& name, const std::string& bytes);
