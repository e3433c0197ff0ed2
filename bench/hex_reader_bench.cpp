// The firmware file into the program image, as the update does it before
// it erases anything: read and checked for damaged lines, then built.

#include "firmware_file.h"

#include "logic/firmware_file_check.h"
#include "logic/hex_reader.h"

#include <benchmark/benchmark.h>

#include <wx/filename.h>

#include <cstdio>
#include <memory>

namespace {

std::string BenchFirmwarePath() {
    static const std::string path = [] {
        const std::string p = wxFileName::CreateTempFileName("drevlin-bench").ToStdString();
        WriteFile(p, FullSizeFirmwareText());
        return p;
    }();
    return path;
}

void BM_ReadFirmwareFile(benchmark::State& state) {
    const wxString path = BenchFirmwarePath();
    wxString text;
    for (auto _ : state) {
        if (ReadFirmwareFile(path, FIRMWARE_FILE_SIZE_LIMIT, text) != FirmwareReadResult::Read)
            state.SkipWithError("cannot read the firmware file");
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.length()));
}
BENCHMARK(BM_ReadFirmwareFile)->Unit(benchmark::kMicrosecond);

void BM_BuildProgramImage(benchmark::State& state) {
    const wxString text = FullSizeFirmwareText();
    std::uint8_t record[RECORD_BUFFER_SIZE];
    auto image = std::make_unique<ProgramImage>();
    for (auto _ : state) {
        const std::size_t placed = BuildProgramImage(text, record, sizeof record, *image);
        if (placed != IMAGE_SIZE) state.SkipWithError("the file did not fill the image");
        benchmark::DoNotOptimize(image->data());
    }
}
BENCHMARK(BM_BuildProgramImage)->Unit(benchmark::kMicrosecond);

void BM_CheckFirmwareText(benchmark::State& state) {
    const wxString text = FullSizeFirmwareText();
    for (auto _ : state) {
        if (CheckFirmwareText(text).status != FirmwareFileStatus::Clean)
            state.SkipWithError("the generated file is not clean");
    }
}
BENCHMARK(BM_CheckFirmwareText)->Unit(benchmark::kMicrosecond);

// What the update does with the file: read and check it, then build the image.
void BM_FirmwareFileToImage(benchmark::State& state) {
    const wxString path = BenchFirmwarePath();
    std::uint8_t record[RECORD_BUFFER_SIZE];
    auto image = std::make_unique<ProgramImage>();
    wxString text;
    for (auto _ : state) {
        if (CheckFirmwareFile(path, text).status != FirmwareFileStatus::Clean)
            state.SkipWithError("the firmware file is not read as clean");
        if (BuildProgramImage(text, record, sizeof record, *image) != IMAGE_SIZE)
            state.SkipWithError("the file did not fill the image");
        benchmark::DoNotOptimize(image->data());
    }
}
BENCHMARK(BM_FirmwareFileToImage)->Unit(benchmark::kMicrosecond);

}  // namespace
