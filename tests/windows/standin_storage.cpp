// Stand-in storage operations for plintar under wine, which shows no USB
// drives: drive E: is a removable USB drive whose vendor reads "QLM", so the
// real drive scan finds one device there. The test maps E: to a folder of its
// own. Linked only into the test build, never into plintar.exe. With
// STANDIN_DEVICE_GONE_AT=N the N-th look at E: and every later one find it
// gone, as after the device is pulled out.

#include "platform/windows/system_storage.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr char DEVICE_LETTER = 'E';
constexpr char VENDOR[] = "QLM";
constexpr std::uint32_t VENDOR_TEXT_OFFSET = 40;

void PutUint32(std::uint8_t* buffer, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) buffer[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The look at E: from which on it is gone; 0: never.
int GoneAt() {
    const char* text = std::getenv("STANDIN_DEVICE_GONE_AT");
    return text ? std::atoi(text) : 0;
}

class StandInStorage : public StorageOperations {
public:
    std::uint32_t LogicalDriveMask() override { return (1u << ('C' - 'A')) | (1u << (DEVICE_LETTER - 'A')); }
    DriveKind DriveTypeOf(char letter) override {
        return letter == DEVICE_LETTER ? DriveKind::Removable : DriveKind::Fixed;
    }
    bool OpenVolume(char letter, VolumeHandle& volume) override {
        volume = this;
        if (letter != DEVICE_LETTER) return false;
        ++m_looks;
        return m_goneAt == 0 || m_looks < m_goneAt;
    }
    // A descriptor as Windows fills it for a USB stick: bus USB, the vendor
    // text after the fixed part, when the buffer has room for it.
    bool QueryStorageDescriptor(VolumeHandle, std::uint8_t* buffer, std::size_t size) override {
        if (size < DESCRIPTOR_BUS_TYPE_OFFSET + 4) return false;
        std::memset(buffer, 0, size);
        PutUint32(buffer, DESCRIPTOR_SIZE_OFFSET, static_cast<std::uint32_t>(size));
        PutUint32(buffer, DESCRIPTOR_BUS_TYPE_OFFSET, BUS_TYPE_USB);
        if (size >= VENDOR_TEXT_OFFSET + sizeof VENDOR) {
            PutUint32(buffer, DESCRIPTOR_VENDOR_ID_OFFSET, VENDOR_TEXT_OFFSET);
            std::memcpy(buffer + VENDOR_TEXT_OFFSET, VENDOR, sizeof VENDOR);
        }
        return true;
    }
    void CloseVolume(VolumeHandle) override {}

private:
    const int m_goneAt = GoneAt();
    int m_looks = 0;
};

}  // namespace

StorageOperations& SystemStorageOperations() {
    static StandInStorage storage;
    return storage;
}
