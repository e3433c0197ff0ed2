#include "cli_environment.h"

#include "cli_hints.h"
#include "logic/hex_file.h"
#include "platform/pic_connector.h"

#include <wx/intl.h>

namespace {

wxString PassName(UpdatePass pass) {
    switch (pass) {
        case UpdatePass::Erase:
            return "Erase";
        case UpdatePass::Write:
            return "Write";
        case UpdatePass::Read:
            return "Read";
        case UpdatePass::Compare:
            return "Verify";
    }
    return wxString();
}

// Gauge values are image offsets, and the range itself once a pass is full.
int PercentOf(int gaugeValue) {
    if (gaugeValue >= GAUGE_RANGE) return 100;
    return static_cast<int>(static_cast<long>(gaugeValue) * 100 / static_cast<long>(IMAGE_SIZE));
}

class CliProgress : public UpdateProgress {
public:
    explicit CliProgress(CliConsole& console) : m_console(console) {}
    ~CliProgress() override { m_console.EndPass(); }

    void BeginPass(UpdatePass pass) override { m_console.BeginPass(PassName(pass)); }
    // Whichever gauge a pass drives, it is the pass's progress.
    void SetGauge(UpdateGauge, int value) override { m_console.SetPercent(PercentOf(value)); }
    void RefreshWindow() override {}
    void Yield() override {}

private:
    CliConsole& m_console;
};

}  // namespace

std::unique_ptr<MpusbLink> CliEnvironment::MakeConnector() {
    auto connector = std::make_unique<PICConnector>(*this);
    // Below the window program's "Error loading mpusbapi.dll": where it was
    // looked for and how to point the program at it.
    if (!connector->IsLibraryLoaded()) m_console.Message(LibraryNotFoundLine());
    return connector;
}

std::unique_ptr<UpdateProgress> CliEnvironment::ShowProgress() {
    return std::make_unique<CliProgress>(m_console);
}

void CliEnvironment::ShowInformation(const wxString& message, const wxString&) {
    m_console.Message(message);
}

void CliEnvironment::ShowError(const wxString& message, const wxString&) {
    m_console.Message(message);
}

// The one question an update asks is whether to use a damaged firmware file.
bool CliEnvironment::AskYesNo(const wxString& question, const wxString&) {
    m_console.Message(question);
    if (m_force) {
        m_console.Message(_("Yes: --force was given."));
        return true;
    }
    m_console.Message(_("No: the file is refused. Give --force to use it anyway."));
    return false;
}

void CliEnvironment::TraceTransferError(const wxString& line) {
    m_console.Message(line);
}
