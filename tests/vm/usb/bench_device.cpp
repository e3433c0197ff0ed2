/*
 * Gives the bench's tests control of the emulated bootloader: its memory file is read and written
 * directly, while its plug is worked by signals to the program. Signals bring no answer, so Unplug
 * and Plug poll sysfs until the host's view has changed. File and process are found through
 * environment settings.
 */
#include "bench_device.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace bench {

namespace fs = std::filesystem;

namespace {

constexpr auto ENUMERATION_LIMIT = std::chrono::seconds(60);

// First line only, without its newline; empty when the file cannot be opened, so sysfs folders
// without an idVendor simply do not match.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
}

// The bootloader's folder in sysfs and its configuration ("" while the host
// has not configured it); false while the host does not see it.
bool FindBootloader(std::string& configuration) {
    std::error_code ec;
    for (fs::directory_iterator it("/sys/bus/usb/devices", ec), end; !ec && it != end; it.increment(ec)) {
        if (ReadText(it->path() / "idVendor") == "04d8" && ReadText(it->path() / "idProduct") == "000b") {
            configuration = ReadText(it->path() / "bConfigurationValue");
            return true;
        }
    }
    return false;
}

// Tests the condition before looking at the clock, so it runs at least once, then about every 50
// ms for up to 60 s.
template <typename Condition>
bool WaitFor(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + ENUMERATION_LIMIT;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The bootloader program pulls its plug on SIGUSR1 and plugs in on SIGUSR2.
bool SignalBootloader(int signal) {
    const pid_t pid = static_cast<pid_t>(std::atol(ReadText(BenchSetting("BOOTLOADER_PID_FILE")).c_str()));
    // An unset or unreadable pid file gives 0, and kill with 0 would signal the caller's own
    // process group.
    return pid > 0 && kill(pid, signal) == 0;
}

}  // namespace

std::string BenchSetting(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

bool ReadDeviceImage(DeviceImage& image) {
    std::ifstream in(BenchSetting("BOOTLOADER_STATE"), std::ios::binary);
    in.read(reinterpret_cast<char*>(image.program.data()), PROGRAM_SIZE);
    in.read(reinterpret_cast<char*>(image.eeprom.data()), EEPROM_SIZE);
    // A file shorter than both memories fails the read and gives false, with the image possibly
    // partly overwritten.
    return static_cast<bool>(in);
}

bool WriteDeviceImage(const DeviceImage& image) {
    std::ofstream out(BenchSetting("BOOTLOADER_STATE"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.program.data()), PROGRAM_SIZE);
    out.write(reinterpret_cast<const char*>(image.eeprom.data()), EEPROM_SIZE);
    // Flushed before the stream is tested, so a failed write of buffered bytes shows in the
    // result.
    out.flush();
    return static_cast<bool>(out);
}

std::string Unplug() {
    if (!SignalBootloader(SIGUSR1)) return "cannot signal the bootloader program";
    std::string configuration;
    if (!WaitFor([&] { return !FindBootloader(configuration); })) return "the host still sees the device";
    return {};
}

std::string Plug() {
    if (!SignalBootloader(SIGUSR2)) return "cannot signal the bootloader program";
    std::string configuration;
    // The device appears in sysfs before it is configured, so being found is not enough. A device
    // still plugged in would pass at once, so Unplug has to finish first.
    if (!WaitFor([&] { return FindBootloader(configuration) && configuration == "1"; }))
        return "the host did not configure the device again";
    return {};
}

DeviceImage RandomImage(unsigned seed) {
    // One generator fills program memory, then EEPROM; swapping the loops would change the image a
    // seed gives.
    std::mt19937 random(seed);
    DeviceImage image;
    for (auto& byte : image.program) byte = static_cast<std::uint8_t>(random());
    for (auto& byte : image.eeprom) byte = static_cast<std::uint8_t>(random());
    return image;
}

}  // namespace bench
