#include "sim_client.h"

#include <dlfcn.h>
#include <cerrno>

void* const INVALID_HANDLE = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));
const char SELECTOR[] = "vid_04d8&pid_000b";
const char ENDPOINT[] = "\\MCHP_EP1";

namespace {

// F is taken from the member passed in, so the cast follows the signature declared in MpusbApi;
// nothing compares that with the library.
template <typename F>
void Resolve(void* library, const char* name, F& target) {
    target = reinterpret_cast<F>(dlsym(library, name));
    if (!target) ADD_FAILURE() << "missing entry point " << name;
}

MpusbApi Load() {
    MpusbApi api{};
    // RTLD_NOW makes unresolved functions fail here and not in the middle of a test. The library
    // stays loaded because the pointers are used until the process ends.
    void* library = dlopen(SIM_LIB_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        ADD_FAILURE() << "cannot load " << SIM_LIB_PATH << ": " << dlerror();
        return api;
    }
    Resolve(library, "_MPUSBGetDLLVersion", api.getDllVersion);
    Resolve(library, "_MPUSBGetDeviceCount", api.getDeviceCount);
    Resolve(library, "_MPUSBOpen", api.open);
    Resolve(library, "_MPUSBWrite", api.write);
    Resolve(library, "_MPUSBRead", api.read);
    Resolve(library, "_MPUSBReadInt", api.readInt);
    Resolve(library, "_MPUSBClose", api.close);
    return api;
}

}  // namespace

const MpusbApi& MpusbApi::Get() {
    static const MpusbApi API = Load();
    return API;
}

// The length decides the size: extra data is dropped. Command(0x02, 48, 0x10700) starts with 02 30
// 00 07 01 and is 53 bytes long.
Bytes Command(std::uint8_t code, std::uint8_t length, std::uint32_t address, const Bytes& data) {
    Bytes packet{code, length, static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8),
                 static_cast<std::uint8_t>(address >> 16)};
    for (std::size_t i = 0; i < length; ++i) packet.push_back(i < data.size() ? data[i] : 0);
    return packet;
}

Bytes IdentifyPacket(const std::string& text) {
    return Command(0x7A, 9, 0, Bytes(text.begin(), text.end()));
}
Bytes EepromPacket(std::uint32_t address) {
    return Command(0x04, 16, address);
}
Bytes ErasePacket(std::uint32_t address) {
    return Command(0x03, 2, address);
}
Bytes WritePacket(std::uint32_t address, const Bytes& data) {
    return Command(0x02, 48, address, data);
}
// The 48 zero bytes sent along make this packet 53 bytes too, the count that tests writing it
// directly pass.
Bytes ReadPacket(std::uint32_t address) {
    return Command(0x01, 48, address);
}

SimDeviceTest::SimDeviceTest() : m_statePath(m_dir.File("state.bin")) {
    // Nothing from the surrounding environment may reach the device.
    for (const char* name : {"MPUSB_SIM_DEVICES", "MPUSB_SIM_FAIL_OPEN", "MPUSB_SIM_FAULTS",
                             "MPUSB_SIM_CORRUPT_READ", "MPUSB_SIM_LATENCY_MS", "MPUSB_SIM_LOG"})
        m_env.push_back(std::make_unique<ScopedEnv>(name, nullptr));
    m_env.push_back(std::make_unique<ScopedEnv>("MPUSB_SIM_STATE", m_statePath.c_str()));
}

// The body runs before the members are destroyed, so the pipes close while the environment
// settings and the folder still exist.
SimDeviceTest::~SimDeviceTest() {
    Disconnect();
}

bool SimDeviceTest::Connect() {
    if (m_api.getDeviceCount(SELECTOR) == 0) return false;
    m_out = m_api.open(0, SELECTOR, ENDPOINT, 0, 0);
    m_in = m_api.open(0, SELECTOR, ENDPOINT, 1, 0);
    return m_out != INVALID_HANDLE && m_in != INVALID_HANDLE;
}

void SimDeviceTest::Disconnect() {
    if (m_out != INVALID_HANDLE) m_api.close(m_out);
    if (m_in != INVALID_HANDLE) m_api.close(m_in);
    m_out = m_in = INVALID_HANDLE;
}

Reply SimDeviceTest::ReadAnswer(std::uint32_t length) {
    Reply reply;
    reply.written = true;
    Bytes buffer(64, 0xEE);
    std::uint32_t received = 12345;
    errno = 0;
    reply.read = m_api.read(m_in, buffer.data(), length, &received, 1000) != 0;
    if (!reply.read) {
        reply.error = errno;
        return reply;
    }
    reply.answer.assign(buffer.begin(), buffer.begin() + received);
    return reply;
}

Reply SimDeviceTest::Send(const Bytes& packet, std::uint32_t answerLength) {
    std::uint32_t written = 0;
    errno = 0;
    if (!m_api.write(m_out, packet.data(), static_cast<std::uint32_t>(packet.size()), &written, 1000)) {
        Reply reply;
        reply.error = errno;
        return reply;
    }
    return ReadAnswer(answerLength);
}

bool SimDeviceTest::Identify() {
    return Send(IdentifyPacket(), 14).answer.size() == 14;
}

Bytes PatternState() {
    Bytes state(STATE_SIZE);
    for (std::size_t i = 0; i < state.size(); ++i)
        state[i] = static_cast<std::uint8_t>((i * 7 + i / 256) % 251);
    return state;
}

Bytes ErasedState() {
    return Bytes(STATE_SIZE, 0xFF);
}
