// The bootloader of the download device, emulated through gadgetfs for the
// test bench's virtual machine:
//   zorbix_boot_gadget STATE_FILE [GADGETFS_MOUNT]
// STATE_FILE holds program memory then EEPROM (created erased when missing)
// and is read again at every plug-in; GADGETFS_MOUNT defaults to /dev/gadget.
// SIGUSR1 pulls the device's plug, SIGUSR2 plugs it in again. When the
// environment names a file in BOOT_GADGET_UNPLUG_FILE, the number in it (read
// at every plug-in) is the command after which the device unplugs itself.

#include "boot_session.h"
#include "gadgetfs_device.h"

#include <sys/signalfd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s STATE_FILE [GADGETFS_MOUNT]\n", argv[0]);
        return 2;
    }
    // Blocked before any thread starts, so that only the signalfd sees them.
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGUSR1, SIGUSR2, SIGTERM, SIGINT}) sigaddset(&signals, signal);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);
    if (signalFd < 0) {
        std::perror("bootloader gadget: signalfd");
        return 1;
    }

    const char* unplugFile = std::getenv("BOOT_GADGET_UNPLUG_FILE");
    boot_gadget::BootSession session(argv[1], unplugFile ? unplugFile : "");
    boot_gadget::GadgetfsDevice device(argc == 3 ? argv[2] : "/dev/gadget", session);
    if (!device.Plug()) return 1;
    std::printf("bootloader gadget: plugged in\n");
    std::fflush(stdout);
    return device.Run(signalFd);
}
