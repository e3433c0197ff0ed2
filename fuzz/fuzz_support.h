#pragma once
// What every fuzzer sets up once: the toolkit started without a display, a
// toolkit assertion turned into a crash (so the fuzzer stops and keeps the
// input), and the toolkit's log silenced (malformed input is reported there
// on purpose; the report itself is not a finding).

#include <wx/string.h>

#include <string>

void StartToolkitForFuzzing();

// A file of this process's own under the temporary folder, rewritten with
// `bytes` on every call; returns its path.
wxString WriteScratchFile(const std::string& name, const std::string& bytes);

// Stops the run with `what` on standard error: a property of the reader
// did not hold for the current input.
[[noreturn]] void FuzzFailure(const char* what);
