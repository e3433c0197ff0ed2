// A whole update against the simulated device at 0, 1 and 2 ms per command,
// from "Program..." to the end of the progress dialog (file check, EEPROM
// copy, erase, write, read back, compare: 1794 commands): once through the
// procedure alone (no windows), once through the real main window and
// progress dialog. The simulated device measures its own time (latency and
// bookkeeping); what is left of the wall time is the updater's own cost.
// Counters: wall and device time per update, own_ms = wall - device, and
// ratio = wall / device.

#include "firmware_file.h"

#include "logic/update_run.h"
#include "platform/pic_connector.h"
#include "ui/dialog_update_environment.h"
#include "ui/main_window.h"

#include <benchmark/benchmark.h>

#include <wx/filename.h>
#include <wx/filepicker.h>
#include <wx/modalhook.h>

#include <dlfcn.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The simulated device's own clock, read through its extra entry point.
// Holding the library open keeps its totals while connectors come and go.
class SimulatedDevice {
public:
    SimulatedDevice() {
        m_handle = dlopen(SIM_LIBRARY_PATH, RTLD_NOW);
        if (m_handle) m_deviceTime = reinterpret_cast<DeviceTimeFn>(dlsym(m_handle, "_MPUSBSimDeviceTime"));
    }
    bool IsOk() const { return m_deviceTime != nullptr; }
    // Seconds spent in latency plus bookkeeping since the library was loaded.
    double Seconds() const {
        std::uint64_t latency = 0, bookkeeping = 0;
        m_deviceTime(&latency, &bookkeeping);
        return static_cast<double>(latency + bookkeeping) * 1e-9;
    }

private:
    using DeviceTimeFn = void (*)(std::uint64_t*, std::uint64_t*);
    void* m_handle = nullptr;
    DeviceTimeFn m_deviceTime = nullptr;
};

SimulatedDevice& Device() {
    static SimulatedDevice device;
    return device;
}

// A working folder with the firmware file and the device's state file; the
// simulated device's latency for this run.
struct UpdateSetup {
    explicit UpdateSetup(int latencyMs) {
        folder = wxFileName::CreateTempFileName("drevlin-bench");
        wxRemoveFile(folder);
        wxMkdir(folder);
        wxSetWorkingDirectory(folder);
        firmwarePath = folder + "/firmware.hex";
        WriteFile(firmwarePath.ToStdString(), FullSizeFirmwareText());
        setenv("MPUSB_SIM_STATE", (folder + "/sim-state.bin").ToStdString().c_str(), 1);
        setenv("MPUSB_SIM_LATENCY_MS", std::to_string(latencyMs).c_str(), 1);
        for (const char* name : {"MPUSB_SIM_LOG", "MPUSB_SIM_FAULTS", "MPUSB_SIM_DEVICES",
                                 "MPUSB_SIM_FAIL_OPEN", "MPUSB_SIM_CORRUPT_READ"})
            unsetenv(name);
    }
    ~UpdateSetup() { wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE); }

    wxString folder;
    wxString firmwarePath;
};

// Times one update and adds it to the totals.
class UpdateTimes {
public:
    template <typename Update>
    void Measure(Update&& update) {
        const double deviceBefore = Device().Seconds();
        const Clock::time_point start = Clock::now();
        update();
        m_wall += std::chrono::duration<double>(Clock::now() - start).count();
        m_device += Device().Seconds() - deviceBefore;
    }

    void Report(benchmark::State& state) const {
        const double n = static_cast<double>(state.iterations());
        state.counters["wall_s"] = m_wall / n;
        state.counters["device_s"] = m_device / n;
        state.counters["own_ms"] = (m_wall - m_device) / n * 1e3;
        state.counters["ratio"] = m_device > 0 ? m_wall / m_device : 0;
    }

private:
    double m_wall = 0;
    double m_device = 0;
};

class QuietProgress : public UpdateProgress {
public:
    void SetGauge(UpdateGauge, int) override {}
    void RefreshWindow() override {}
    void Yield() override {}
};

class WindowlessEnvironment : public UpdateEnvironment {
public:
    std::unique_ptr<MpusbLink> MakeConnector() override {
        return std::make_unique<PICConnector>(*this, SIM_LIBRARY_PATH);
    }
    void TraceTransferError(const wxString&) override {}
    std::unique_ptr<UpdateProgress> ShowProgress() override { return std::make_unique<QuietProgress>(); }
    void ShowInformation(const wxString& message, const wxString&) override { failure = message; }
    void ShowError(const wxString& message, const wxString&) override { failure = message; }
    bool AskYesNo(const wxString& question, const wxString&) override {
        failure = question;
        return false;
    }

    wxString failure;
};

void BM_UpdateWithoutWindows(benchmark::State& state) {
    if (!Device().IsOk()) return state.SkipWithError("the simulated device library cannot be loaded");
    UpdateSetup setup(static_cast<int>(state.range(0)));
    WindowlessEnvironment environment;
    auto data = std::make_unique<UpdateData>();
    UpdateTimes times;
    for (auto _ : state) {
        times.Measure([&] { ProgramFirmware(setup.firmwarePath, environment, *data); });
        if (!environment.failure.empty())
            return state.SkipWithError(environment.failure.ToStdString().c_str());
    }
    times.Report(state);
}
BENCHMARK(BM_UpdateWithoutWindows)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Any message box during the update is a failure: answered at once and kept.
class MessageBoxCatcher : public wxModalDialogHook {
public:
    MessageBoxCatcher() { Register(); }
    ~MessageBoxCatcher() override { Unregister(); }
    wxString failure;

protected:
    int Enter(wxDialog* dialog) override {
        failure = "a message box came up: " + dialog->GetTitle();
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

void BM_UpdateInDialog(benchmark::State& state) {
    if (!Device().IsOk()) return state.SkipWithError("the simulated device library cannot be loaded");
    UpdateSetup setup(static_cast<int>(state.range(0)));
    SetMpusbLibraryName(SIM_LIBRARY_PATH);
    MessageBoxCatcher boxes;
    auto* window = new MainWindow(nullptr);
    window->Show();
    window->m_filePicker->SetPath(setup.firmwarePath);
    wxYield();
    UpdateTimes times;
    for (auto _ : state) {
        wxCommandEvent click(wxEVT_BUTTON, ID_PROGRAM_BUTTON);
        times.Measure([&] { window->OnProgram(click); });
        if (!boxes.failure.empty()) {
            state.SkipWithError(boxes.failure.ToStdString().c_str());
            break;
        }
    }
    times.Report(state);
    window->Destroy();
    wxYield();
    SetMpusbLibraryName(wxString());
}
BENCHMARK(BM_UpdateInDialog)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
