#include "platform/system_locale.h"

// The language comes from the user's Windows settings, never a C locale.
bool SystemLocaleIsC() {
    return false;
}
