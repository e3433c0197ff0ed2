#pragma once
// What the About box says about the configuration tool and its maker. Shown
// as written in every language (not translated).

namespace about_texts {
inline const char* const kAuthor = "Vaskor Engineering";
inline const char* const kCopyright = "(C) 2026 Vaskor";
inline const char* const kDescription = "Vaskor Zorbix/Quenta Configuration utility";
inline const char* const kName = "Vaskor Config";
inline const char* const kLicenceFirstLine = "Vaskor Config is free software developed by Vaskor.";
inline const char* const kSupportAddress = "support@vaskor.example";
}  // namespace about_texts
