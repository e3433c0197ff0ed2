/*
 * Judges by the environment alone: the first variable with a value settles the answer, so
 * LC_ALL=de_DE.UTF-8 gives false even when LANG=C.
 */
#include "platform/system_locale.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

bool SystemLocaleIsC() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        return std::strcmp(value, "C") == 0 || std::strcmp(value, "POSIX") == 0 ||
               std::strncmp(value, "C.", 2) == 0;
    }
    return true;
}
