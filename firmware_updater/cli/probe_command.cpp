#include "probe_command.h"

#include "cli_hints.h"

#include "logic/boot_protocol.h"
#include "platform/pic_connector.h"

namespace {

// The connector's messages, kept to be told on the probe's own lines. The
// probe asks nothing and shows no error of its own: whatever comes is kept.
class KeptMessages : public UpdateMessages {
public:
    wxString text;

    void ShowInformation(const wxString& message, const wxString&) override { Keep(message); }
    void ShowError(const wxString& message, const wxString&) override { Keep(message); }
    bool AskYesNo(const wxString& question, const wxString&) override {
        Keep(question);
        return false;
    }
    void TraceTransferError(const wxString& line) override { Keep(line); }

private:
    void Keep(const wxString& message) {
        if (!text.empty()) text += " ";
        text += wxString(message).Trim();
    }
};

wxString HexBytes(const std::uint8_t* bytes, std::uint32_t count) {
    wxString text;
    for (std::uint32_t i = 0; i < count; ++i) text += wxString::Format(i == 0 ? "%02x" : " %02x", bytes[i]);
    return text;
}

// The version as the library packs it: major in the high 16 bits, minor in the low.
wxString VersionText(std::uint32_t version) {
    return wxString::Format("%u.%u (0x%08x)", version >> 16, version & 0xFFFFu, version);
}

}  // namespace

CliExitCode ProbeCommand(CliConsole& console, const wxString& libraryName) {
    KeptMessages messages;
    PICConnector connector(messages, libraryName);
    if (!connector.IsLibraryLoaded()) {
        // The message's first line here; its second, the platform's reason
        // (a library of the other bitness, say), on standard error before
        // where the library was looked for.
        console.Result("library: not loaded (" + messages.text.BeforeFirst('\n') + ")");
        const wxString reason = LibraryFailureLine(connector.LibraryFailureReason());
        if (!reason.empty()) console.Message(reason);
        console.Message(LibraryNotFoundLine());
        return CliExitCode::NoDevice;
    }
    const wxString path =
        connector.LibraryPath().empty() ? wxString("(path unknown)") : connector.LibraryPath();
    if (!connector.IsBound()) {
        console.Result("library: " + path + ": an entry point is missing (" + messages.text + ")");
        return CliExitCode::NoDevice;
    }
    console.Result("library: " + path + ", version " + VersionText(connector.LibraryVersion()));

    const std::uint32_t count = connector.DeviceCount();
    console.Result(wxString::Format("bootloader devices (vid_04d8&pid_000b): %u", count));
    if (count == 0) {
        console.Message(NoBootloaderLine());
        return CliExitCode::NoDevice;
    }

    const bool open = connector.Open();
    console.Result(wxString("pipes: write (OUT) ") + (connector.IsWritePipeOpen() ? "open" : "not open") +
                   ", read (IN) " + (connector.IsReadPipeOpen() ? "open" : "not open"));
    if (!open) {
        console.Message(PipeOpenFailureLine(connector.PipeOpenError()));
        return CliExitCode::NoDevice;
    }

    // The update's Identify, which asks for the whole answer.
    const BootPacket identify = MakeIdentify(IDENTIFY_FULL_ANSWER);
    std::uint8_t answer[BOOT_PACKET_SIZE] = {};
    std::uint32_t answerLength = identify.expectedAnswer;
    const int result = connector.SendReceive(identify.bytes, identify.bytesToSend, answer, &answerLength,
                                             BOOT_TIMEOUT_MS, BOOT_TIMEOUT_MS);
    console.Result("identify sent: " + HexBytes(identify.bytes, identify.bytesToSend));
    if (result == SR_FAILED) {
        console.Result("identify answer: none" +
                       (messages.text.empty() ? wxString() : " (" + messages.text + ")"));
        return CliExitCode::TransferFailed;
    }
    console.Result(
        wxString::Format("identify answer (%u of %u bytes): ", answerLength, identify.expectedAnswer) +
        HexBytes(answer, answerLength));
    return result == SR_EXACT ? CliExitCode::Done : CliExitCode::TransferFailed;
}
