#include "pic_connector.h"

#include "library_loader.h"
#include "mpusb_entry_points.h"
#include "system_error.h"

#include <wx/dynlib.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace {

const char* const DEVICE_SELECTOR = "vid_04d8&pid_000b";  // Microchip 04D8, bootloader 000B
const char* const ENDPOINT_NAME = "\\MCHP_EP1";

constexpr std::uint32_t FIRST_INSTANCE = 0;
constexpr std::uint32_t DIRECTION_OUT = 0;
constexpr std::uint32_t DIRECTION_IN = 1;
constexpr std::uint32_t RESERVED = 0;

// Looks up one function and stores it as type Fn. A missing symbol leaves the entry null and
// returns false.
template <typename Fn>
bool Resolve(const wxDynamicLibrary& library, const char* name, Fn& entry) {
    bool found = false;
    void* symbol = library.GetSymbol(name, &found);
    entry = found ? reinterpret_cast<Fn>(symbol) : nullptr;
    return entry != nullptr;
}

}  // namespace

PICConnector::PICConnector(UpdateMessages& messages) : PICConnector(messages, MPUSB_LIBRARY_NAME) {}

PICConnector::PICConnector(UpdateMessages& messages, const wxString& libraryName) : m_messages(messages) {
    BindLibrary(libraryName);
}

// The pipes are closed first because the close function lives in the library that is unloaded
// next.
PICConnector::~PICConnector() {
    ClosePipes();
    delete library;  // unloads it
    library = nullptr;
}

void PICConnector::BindLibrary(const wxString& libraryName) {
    auto* loaded = new wxDynamicLibrary;
    const LibraryLoad load = LoadMpusbLibrary(*loaded, libraryName);
    if (!load.loaded) {
        delete loaded;
        m_libraryFailure = load.failureReason;
        // The platform's reason on a second line, as for the pipes.
        ShowMessage(wxGetTranslation("Error loading mpusbapi.dll\n") + load.failureReason);
        return;
    }
    library = loaded;

    // Resolved into a copy: the shared table only takes a complete set.
    MpusbEntryPoints entries;
    bool complete = true;
    {
        wxLogNull quiet;  // the toolkit would report each missing symbol on its own
        complete &= Resolve(*library, "_MPUSBGetDLLVersion", entries.getDLLVersion);
        complete &= Resolve(*library, "_MPUSBGetDeviceCount", entries.getDeviceCount);
        complete &= Resolve(*library, "_MPUSBOpen", entries.open);
        complete &= Resolve(*library, "_MPUSBWrite", entries.write);
        complete &= Resolve(*library, "_MPUSBRead", entries.read);
        complete &= Resolve(*library, "_MPUSBReadInt", entries.readInt);
        complete &= Resolve(*library, "_MPUSBClose", entries.close);
    }
    if (!complete) {
        // The library stays loaded until destruction, but nothing is called in it.
        ShowMessage(wxGetTranslation("GetProcAddress Error\n"));
        return;
    }
    MpusbApi() = entries;
    m_bound = true;
}

bool PICConnector::Open() {
    // Without the library the binding has already told the user why.
    if (!m_bound) return false;

    const MpusbEntryPoints& api = MpusbApi();
    if (api.getDeviceCount(DEVICE_SELECTOR) == 0) {
        ShowMessage(wxGetTranslation("No devices connected."));
        return false;
    }
    // The error of the first pipe that fails to open says why.
    unsigned long openError = 0;
    writePipe = api.open(FIRST_INSTANCE, DEVICE_SELECTOR, ENDPOINT_NAME, DIRECTION_OUT, RESERVED);
    if (writePipe == MPUSB_INVALID_HANDLE) openError = LastSystemError();
    readPipe = api.open(FIRST_INSTANCE, DEVICE_SELECTOR, ENDPOINT_NAME, DIRECTION_IN, RESERVED);
    if (readPipe == MPUSB_INVALID_HANDLE && writePipe != MPUSB_INVALID_HANDLE) openError = LastSystemError();
    m_openError = openError;
    if (writePipe == MPUSB_INVALID_HANDLE || readPipe == MPUSB_INVALID_HANDLE) {
        // A pipe that did open stays open until ClosePipes or destruction.
        wxString text = wxGetTranslation("Failed to open data pipes.");
        const wxString hint = PipeOpenFailureHint(openError);
        if (!hint.empty()) text += "\n" + hint;
        ShowMessage(text);
        return false;
    }
    return true;
}

wxString PICConnector::LibraryPath() const {
    return library ? LoadedLibraryPath(*library) : wxString();
}

std::uint32_t PICConnector::LibraryVersion() const {
    return m_bound ? MpusbApi().getDLLVersion() : 0;
}

std::uint32_t PICConnector::DeviceCount() const {
    return m_bound ? MpusbApi().getDeviceCount(DEVICE_SELECTOR) : 0;
}

int PICConnector::SendReceive(const std::uint8_t* packet, std::uint32_t bytesToSend, std::uint8_t* answer,
                              std::uint32_t* answerLength, std::uint32_t sendTimeoutMs,
                              std::uint32_t receiveTimeoutMs) {
    // Saved now because the read stores the received count in the same variable.
    const std::uint32_t expected = *answerLength;
    if (writePipe == MPUSB_INVALID_HANDLE || readPipe == MPUSB_INVALID_HANDLE) return SR_FAILED;

    const MpusbEntryPoints& api = MpusbApi();
    std::uint32_t written = 0;
    std::uint32_t ok = api.write(writePipe, packet, bytesToSend, &written, sendTimeoutMs);
    // The read is skipped when the write failed, so both failures share the branch below and the
    // error code is still that of the failing call.
    if (ok) ok = api.read(readPipe, answer, expected, answerLength, receiveTimeoutMs);
    if (!ok) {
        OnTransferError();
        return SR_FAILED;
    }

    // With 64 bytes expected, 64 received gives SR_EXACT, 10 gives SR_SHORT and 70 gives
    // SR_FAILED. That last case is not a transfer error, so the pipes stay open and nothing is
    // traced.
    if (*answerLength == expected) return SR_EXACT;
    if (*answerLength < expected) return SR_SHORT;
    return SR_FAILED;
}

void PICConnector::ShowMessage(const wxString& text) {
    m_messages.ShowInformation(text, wxGetTranslation("Message"));
}

void PICConnector::OnTransferError() {
    // Read before anything else, since later calls may change the system's last error.
    const unsigned long error = LastSystemError();
    if (IsDeviceGoneError(error)) {
        // For good: every later SendReceive fails at once.
        ClosePipes();
        return;
    }
    m_messages.TraceTransferError(wxString::Format("Error Code %lu", error));
}

// May be called repeatedly, as after a lost device and again on destruction: resetting the handles
// prevents a second close. If the binding failed, both handles are still invalid and the null
// close entry is never called.
void PICConnector::ClosePipes() {
    const MpusbEntryPoints& api = MpusbApi();
    if (writePipe != MPUSB_INVALID_HANDLE) api.close(writePipe);
    if (readPipe != MPUSB_INVALID_HANDLE) api.close(readPipe);
    writePipe = MPUSB_INVALID_HANDLE;
    readPipe = MPUSB_INVALID_HANDLE;
}
