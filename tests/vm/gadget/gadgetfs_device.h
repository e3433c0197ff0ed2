#pragma once
// The emulated bootloader on a gadgetfs mount: writes the descriptors to the
// controller's file (which plugs the device in), answers the host's control
// requests there, and while the host has the device configured runs the
// command loop on the two bulk endpoints in a thread of its own. Closing the
// controller's file pulls the plug.

#include "boot_session.h"

#include <atomic>
#include <string>
#include <thread>

namespace boot_gadget {

class GadgetfsDevice {
public:
    GadgetfsDevice(std::string mountDir, BootSession& session);
    ~GadgetfsDevice();

    // Opens the controller's file and plugs the device in. Prints why on failure.
    bool Plug();
    // Handles control events, and on `signalFd` (a signalfd) SIGUSR1 to
    // unplug the device, SIGUSR2 to plug it in again, SIGTERM or SIGINT to
    // unplug and end. Returns the exit status for the program.
    int Run(int signalFd);

private:
    void Unplug();
    bool HandleSetup(const void* request);
    bool StartCommandLoop();
    // Ends the command loop; false when it is still running after a few seconds.
    bool StopCommandLoop();
    void CommandLoop(int outFd, int inFd);
    bool Acknowledge();
    void Stall(bool hostReads);

    std::string m_mountDir;
    BootSession& m_session;
    int m_controlFd = -1;
    std::thread m_commandThread;
    std::atomic<bool> m_loopRunning{false};
    std::atomic<bool> m_stopLoop{false};
};

}  // namespace boot_gadget
