// plintar reading config.ini: a file of one settings group repeated (each
// repeat's header left out, its keys met again) up to the size given, read
// as plintar-cli check and plintar's start read it. Its time should grow in
// proportion to the size: a 1 MB file in well under 100 ms.

#include "logic/download_settings.h"
#include "settings_fixture.h"

#include <benchmark/benchmark.h>

#include <wx/init.h>
#include <wx/language.h>
#include <wx/log.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// One group of the default file, with Technical off so that a file read
// tells from the defaults.
const std::string GROUP = SettingsFileWith("Technical", "0");

// The reports (thousands of repeated keys) are made but not shown.
class DroppedLog : public wxLog {
protected:
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override {}
};

// Reads a file of `text` as plintar does, once per iteration.
void ReadFileOf(benchmark::State& state, const std::string& text, bool technical) {
    char path[] = "/tmp/plintar-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        state.SkipWithError("cannot write the file");
        return;
    }
    close(fd);
    DroppedLog dropped;
    wxLog* const previous = wxLog::SetActiveTarget(&dropped);
    for (auto _ : state) {
        DownloadSettings settings;
        const bool read = ReadSettingsFile(settings, wxLANGUAGE_ENGLISH_US, path);
        benchmark::DoNotOptimize(read);
        if (!read || settings.Technical != technical) state.SkipWithError("the file was not read as written");
    }
    wxLog::SetActiveTarget(previous);
    unlink(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.SetComplexityN(static_cast<std::int64_t>(text.size()));
}
void RepeatedGroups(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    std::string text;
    while (text.size() + GROUP.size() <= size) text += GROUP;
    ReadFileOf(state, text, false);
}
BENCHMARK(RepeatedGroups)
    ->RangeMultiplier(4)
    ->Range(16 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The same size in groups of other names, each key met once: what the
// toolkit's parse costs without its two reports per repeated key.
void DistinctGroups(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    std::string text;
    for (int group = 0; text.size() < size; ++group) {
        text += "[Other" + std::to_string(group) + "]\r\n";
        for (int key = 0; key < 12; ++key) text += "Key" + std::to_string(key) + "=value\r\n";
    }
    ReadFileOf(state, text, true);
}
BENCHMARK(DistinctGroups)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    wxInitializer toolkit;
    if (!toolkit.IsOk()) return EXIT_FAILURE;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
