#pragma once
// The "major:minor" of the filesystem a folder lies on, as the Linux drive
// scan records it for a device drive.

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <string>

inline std::string DeviceNumberOf(const std::string& folder) {
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) return "?";
    return std::to_string(major(status.st_dev)) + ":" + std::to_string(minor(status.st_dev));
}
