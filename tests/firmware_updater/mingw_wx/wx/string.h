#pragma once
// Stand-in for the toolkit's string header, for compiling Windows-only files
// with the MinGW-w64 cross compiler where no Windows build of the toolkit is
// installed: only what those files use.

#include <string>

class wxString {
public:
    std::wstring ToStdWstring() const { return m_text; }

private:
    std::wstring m_text;
};
