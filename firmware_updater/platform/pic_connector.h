#pragma once
// One connection to the device's USB bootloader through the mpusbapi library,
// loaded by name at run time. Failures the user must know of are told
// through the update's messages (UpdateMessages::ShowInformation, caption
// "Message"; the window program shows them in boxes).

#include "logic/ports/mpusb_link.h"
#include "logic/ports/update_environment.h"

#include <wx/string.h>

#include <cstdint>

class wxDynamicLibrary;

using MpusbHandle = void*;
#define MPUSB_INVALID_HANDLE (reinterpret_cast<MpusbHandle>(~static_cast<std::uintptr_t>(0)))

class PICConnector : public MpusbLink {
public:
    // Binds the library: by default the platform's "mpusbapi" through the
    // system's library search; tests may name another library. A bare name is
    // completed to the platform's file name, a path is loaded as it stands.
    // Open on a connector that could not bind fails without a further message.
    // `messages` must outlive the connector.
    explicit PICConnector(UpdateMessages& messages);
    PICConnector(UpdateMessages& messages, const wxString& libraryName);
    ~PICConnector() override;
    PICConnector(const PICConnector&) = delete;
    PICConnector& operator=(const PICConnector&) = delete;

    bool Open() override;
    int SendReceive(const std::uint8_t* packet, std::uint32_t bytesToSend, std::uint8_t* answer,
                    std::uint32_t* answerLength, std::uint32_t sendTimeoutMs,
                    std::uint32_t receiveTimeoutMs) override;
    void ClosePipes() override;

    bool IsBound() const { return m_bound; }
    // False when the library itself could not be loaded ("Error loading
    // mpusbapi.dll"), true when it was, even if it lacks entry points.
    bool IsLibraryLoaded() const { return library != nullptr; }
    // When the library could not be loaded: the platform's reason, the second
    // line of that message (on Windows a library of the other bitness, none
    // in the folders searched, or not a library); empty when it has none.
    const wxString& LibraryFailureReason() const { return m_libraryFailure; }

    // For drevlin-cli's probe, which tells what each step saw: the loaded
    // library's file; its version (_MPUSBGetDLLVersion) and the count of
    // bootloader devices, both 0 unless bound; which pipes the last Open
    // opened and the system's error of the first that did not.
    wxString LibraryPath() const;
    std::uint32_t LibraryVersion() const;
    std::uint32_t DeviceCount() const;
    bool IsWritePipeOpen() const { return writePipe != MPUSB_INVALID_HANDLE; }
    bool IsReadPipeOpen() const { return readPipe != MPUSB_INVALID_HANDLE; }
    unsigned long PipeOpenError() const { return m_openError; }

private:
    void BindLibrary(const wxString& libraryName);
    void ShowMessage(const wxString& text);
    void OnTransferError();

    UpdateMessages& m_messages;
    // These three fields keep their documented names, without the m_ prefix.
    wxDynamicLibrary* library = nullptr;           // NOLINT(readability-identifier-naming)
    MpusbHandle writePipe = MPUSB_INVALID_HANDLE;  // NOLINT(readability-identifier-naming)
    MpusbHandle readPipe = MPUSB_INVALID_HANDLE;   // NOLINT(readability-identifier-naming)
    bool m_bound = false;                          // all seven entry points resolved
    unsigned long m_openError = 0;
    wxString m_libraryFailure;
};
