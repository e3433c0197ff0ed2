#pragma once
// File names between the toolkit's text and the standard library's paths:
// wide strings on Windows, bytes in the file-name encoding elsewhere.

#include <wx/string.h>

#include <filesystem>

// Empty when the text has no form in the file-name encoding.
std::filesystem::path FileSystemPath(const wxString& path);

// A path the standard library gave as the toolkit's text.
wxString PathText(const std::filesystem::path& path);
