#include "platform/system_error.h"

#include <cerrno>

unsigned long LastSystemError() {
    return static_cast<unsigned long>(errno);
}

bool IsDeviceGoneError(unsigned long error) {
    return error == static_cast<unsigned long>(ENODEV);
}
