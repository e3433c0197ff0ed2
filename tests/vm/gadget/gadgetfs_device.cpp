#include "gadgetfs_device.h"

#include "usb_descriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/usb/ch9.h>
#include <linux/usb/gadgetfs.h>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

namespace boot_gadget {

namespace {

// The mount holds one file for the controller ("dummy_udc.1") and, once it is
// bound, one per endpoint ("ep1in-bulk", "ep1out-bulk", ...).
std::string FindFile(const std::string& dir, bool controller, const std::string& prefix) {
    std::string found;
    if (DIR* listing = opendir(dir.c_str())) {
        while (const dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            const bool isEndpoint = name.compare(0, 2, "ep") == 0;
            if (controller ? !isEndpoint : name.compare(0, prefix.size(), prefix) == 0) {
                found = dir + "/" + name;
                break;
            }
        }
        closedir(listing);
    }
    return found;
}

bool WriteBlob(int fd, const std::vector<std::uint8_t>& blob, const std::string& what) {
    if (write(fd, blob.data(), blob.size()) == static_cast<ssize_t>(blob.size())) return true;
    std::fprintf(stderr, "bootloader gadget: configuring %s: %s\n", what.c_str(), std::strerror(errno));
    return false;
}

// Opens an endpoint file and enables it with its descriptor; -1 on failure.
int OpenEndpoint(const std::string& mountDir, const char* prefix, std::uint8_t address) {
    const std::string path = FindFile(mountDir, false, prefix);
    if (path.empty()) {
        std::fprintf(stderr, "bootloader gadget: no endpoint %s* in %s\n", prefix, mountDir.c_str());
        return -1;
    }
    const int fd = open(path.c_str(), O_RDWR);
    if (fd < 0) {
        std::fprintf(stderr, "bootloader gadget: %s: %s\n", path.c_str(), std::strerror(errno));
        return -1;
    }
    if (!WriteBlob(fd, EndpointConfigurationBlob(address), path)) {
        close(fd);
        return -1;
    }
    return fd;
}

constexpr int WAKE_SIGNAL = SIGURG;  // interrupts the command loop's transfers

// What an endpoint transfer fails with once the device is unplugged or reset.
bool Unplugged(int error) {
    return error == ESHUTDOWN || error == ENODEV || error == EBADF;
}

}  // namespace

GadgetfsDevice::GadgetfsDevice(std::string mountDir, BootSession& session)
    : m_mountDir(std::move(mountDir)), m_session(session) {}

GadgetfsDevice::~GadgetfsDevice() {
    Unplug();
    if (m_commandThread.joinable()) m_commandThread.detach();
}

bool GadgetfsDevice::Plug() {
    const std::string path = FindFile(m_mountDir, true, "");
    if (path.empty()) {
        std::fprintf(stderr, "bootloader gadget: no controller file in %s (gadgetfs mounted?)\n",
                     m_mountDir.c_str());
        return false;
    }
    m_controlFd = open(path.c_str(), O_RDWR);
    if (m_controlFd < 0) {
        std::fprintf(stderr, "bootloader gadget: %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    return WriteBlob(m_controlFd, DeviceConfigurationBlob(), path);
}

void GadgetfsDevice::Unplug() {
    if (m_controlFd < 0) return;
    // Closing the controller's file unbinds the gadget and the host sees the
    // device go; it waits for the endpoint files, so the command loop ends first.
    if (!StopCommandLoop()) std::fprintf(stderr, "bootloader gadget: the command loop did not end\n");
    close(m_controlFd);
    m_controlFd = -1;
}

int GadgetfsDevice::Run(int signalFd) {
    for (;;) {
        pollfd watched[2] = {{signalFd, POLLIN, 0}, {m_controlFd, POLLIN, 0}};
        if (poll(watched, m_controlFd < 0 ? 1 : 2, -1) < 0) {
            if (errno == EINTR) continue;
            std::fprintf(stderr, "bootloader gadget: poll: %s\n", std::strerror(errno));
            return 1;
        }
        if (watched[0].revents & POLLIN) {
            signalfd_siginfo signal{};
            if (read(signalFd, &signal, sizeof signal) != sizeof signal) continue;
            if (signal.ssi_signo == SIGUSR1) Unplug();
            if (signal.ssi_signo == SIGUSR2 && m_controlFd < 0 && !Plug()) return 1;
            if (signal.ssi_signo == SIGTERM || signal.ssi_signo == SIGINT) {
                Unplug();
                return 0;
            }
            continue;
        }
        if (m_controlFd < 0 || !(watched[1].revents & (POLLIN | POLLERR | POLLHUP))) continue;
        usb_gadgetfs_event events[4];
        const ssize_t got = read(m_controlFd, events, sizeof events);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            std::fprintf(stderr, "bootloader gadget: control events: %s\n", std::strerror(errno));
            return 1;
        }
        for (ssize_t i = 0; i < got / static_cast<ssize_t>(sizeof events[0]); ++i) {
            switch (events[i].type) {
                case GADGETFS_SETUP:
                    if (!HandleSetup(&events[i].u.setup)) return 1;
                    break;
                case GADGETFS_DISCONNECT:
                    StopCommandLoop();
                    break;
                default:
                    break;
            }
        }
    }
}

bool GadgetfsDevice::HandleSetup(const void* request) {
    usb_ctrlrequest setup;
    std::memcpy(&setup, request, sizeof setup);
    const bool standard = (setup.bRequestType & USB_TYPE_MASK) == USB_TYPE_STANDARD;
    if (standard && setup.bRequest == USB_REQ_SET_CONFIGURATION) {
        if (!StopCommandLoop()) {
            std::fprintf(stderr, "bootloader gadget: the command loop did not end\n");
            return false;
        }
        if ((setup.wValue & 0xFF) == CONFIGURATION_VALUE && !StartCommandLoop()) return false;
        return Acknowledge();
    }
    if (standard && setup.bRequest == USB_REQ_SET_INTERFACE) return Acknowledge();
    Stall((setup.bRequestType & USB_DIR_IN) != 0);
    return true;
}

bool GadgetfsDevice::StartCommandLoop() {
    struct sigaction wake {};
    wake.sa_handler = [](int) {};  // no SA_RESTART: the transfer fails with EINTR
    sigaction(WAKE_SIGNAL, &wake, nullptr);
    if (const int error = m_session.Begin()) {
        std::fprintf(stderr, "bootloader gadget: cannot load the state: %s\n", std::strerror(error));
        return false;
    }
    const int outFd = OpenEndpoint(m_mountDir, "ep1out", OUT_ENDPOINT);
    const int inFd = outFd < 0 ? -1 : OpenEndpoint(m_mountDir, "ep1in", IN_ENDPOINT);
    if (inFd < 0) {
        if (outFd >= 0) close(outFd);
        return false;
    }
    m_loopRunning = true;
    m_commandThread = std::thread(&GadgetfsDevice::CommandLoop, this, outFd, inFd);
    return true;
}

bool GadgetfsDevice::StopCommandLoop() {
    if (!m_commandThread.joinable()) return true;
    // A transfer waits in the kernel until the host moves data or a signal
    // interrupts it (gadgetfs then cancels it); an unplug alone does not end
    // it, and closing the controller's file waits for it. So the loop is told
    // to stop and woken until it has.
    m_stopLoop = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (m_loopRunning && std::chrono::steady_clock::now() < deadline) {
        pthread_kill(m_commandThread.native_handle(), WAKE_SIGNAL);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (m_loopRunning) return false;
    m_commandThread.join();
    m_stopLoop = false;
    return true;
}

void GadgetfsDevice::CommandLoop(int outFd, int inFd) {
    std::uint8_t packet[PACKET_SIZE];
    while (!m_stopLoop) {
        const ssize_t size = read(outFd, packet, sizeof packet);
        if (size < 0 && (errno == EINTR || errno == EOVERFLOW)) continue;  // EOVERFLOW: over 64 bytes
        if (size < 0) break;                                               // unplugged or reset
        const auto answer = m_session.Handle(packet, static_cast<std::size_t>(size));
        // The write returns once the host has read the answer; an answer the
        // host refused (a buffer too small for it) is lost, as on the device.
        if (answer && !answer->empty() && write(inFd, answer->data(), answer->size()) < 0 && Unplugged(errno))
            break;
        if (m_session.UnplugDue()) {
            // No command after this one is run: the loop ends here, and the
            // main thread (which handles the signal) pulls the plug.
            std::printf("bootloader gadget: unplugging itself after command %lu\n", m_session.CommandsRun());
            std::fflush(stdout);
            kill(getpid(), SIGUSR1);
            break;
        }
    }
    close(inFd);
    close(outFd);
    m_loopRunning = false;
}

bool GadgetfsDevice::Acknowledge() {
    char none = 0;
    if (read(m_controlFd, &none, 0) == 0) return true;
    std::fprintf(stderr, "bootloader gadget: acknowledging a request: %s\n", std::strerror(errno));
    return false;
}

void GadgetfsDevice::Stall(bool hostReads) {
    // gadgetfs stalls a request when the program moves data the wrong way.
    char none = 0;
    const ssize_t ignored = hostReads ? read(m_controlFd, &none, 0) : write(m_controlFd, &none, 0);
    (void)ignored;
}

}  // namespace boot_gadget
