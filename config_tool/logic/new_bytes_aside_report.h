#pragma once
// What the user is told when a replacement stopped half way with the old
// file gone and the new bytes left beside it under another name (only
// Windows ends there: FileWriteStep::NewBytesAside).

#include "file_writer.h"

#include <wx/string.h>

// Reports, through the toolkit's error log, that `target` is gone and names
// the file holding its new content (result.asideFile), with the system's
// error. For settings files and device files alike.
void ReportNewBytesAside(const wxString& target, const FileWriteResult& result);
