#pragma once
// Whether the user's system language is the plain C (POSIX) locale, which
// asks for no language at all (one file per platform).

// POSIX: the locale for messages, by the usual precedence (LC_ALL, then
// LC_MESSAGES, then LANG; the first that is set and not empty), is "C",
// "C.<charset>" or "POSIX", or none is set. Windows: never.
bool SystemLocaleIsC();
