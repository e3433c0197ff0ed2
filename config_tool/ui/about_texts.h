#pragma once
// What the About box says about the configuration tool and its maker. Shown
// as written in every language (not translated).

namespace about_texts {
inline const char* const AUTHOR = "Vaskor Engineering";
inline const char* const COPYRIGHT = "(C) 2026 Vaskor";
inline const char* const DESCRIPTION = "Vaskor Zorbix/Quenta Configuration utility";
inline const char* const NAME = "Vaskor Config";
inline const char* const LICENCE_FIRST_LINE = "Vaskor Config is free software developed by Vaskor.";
inline const char* const SUPPORT_ADDRESS = "support@vaskor.example";
}  // namespace about_texts
