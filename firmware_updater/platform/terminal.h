#pragma once
// Whether a standard stream is an interactive terminal (a console window on
// Windows), where progress can be drawn in place.

#include <cstdio>

bool IsTerminal(std::FILE* stream);
