// The firmware file into the program image, as the update does it before
// it erases anything: read, decoded and checked for damaged lines in one
// pass, then built from what that pass kept.

#include "firmware_file.h"

#include "logic/hex_file.h"

#include <benchmark/benchmark.h>

#include <wx/filename.h>

#include <cstdio>
#include <memory>

namespace {

std::string BenchFirmwarePath() {
    static const std::string PATH = [] {
        const std::string p = wxFileName::CreateTempFileName("drevlin-bench").ToStdString();
        WriteFile(p, FullSizeFirmwareText());
        return p;
    }();
    return PATH;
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
    DecodedFirmware decoded;
    DecodeFirmwareText(FullSizeFirmwareText(), decoded);
    std::uint8_t record[RECORD_BUFFER_SIZE];
    auto image = std::make_unique<ProgramImage>();
    for (auto _ : state) {
        const std::size_t placed = BuildProgramImage(decoded, record, sizeof record, *image);
        if (placed != IMAGE_SIZE) state.SkipWithError("the file did not fill the image");
        benchmark::DoNotOptimize(image->data());
    }
}
BENCHMARK(BM_BuildProgramImage)->Unit(benchmark::kMicrosecond);

void BM_CheckFirmwareText(benchmark::State& state) {
    const wxString text = FullSizeFirmwareText();
    DecodedFirmware decoded;
    for (auto _ : state) {
        if (CheckFirmwareText(text, decoded).status != FirmwareFileStatus::Clean)
            state.SkipWithError("the generated file is not clean");
    }
}
BENCHMARK(BM_CheckFirmwareText)->Unit(benchmark::kMicrosecond);

// What the update does with the file: read, decode and check it, then build
// the image from what the check kept.
void BM_FirmwareFileToImage(benchmark::State& state) {
    const wxString path = BenchFirmwarePath();
    std::uint8_t record[RECORD_BUFFER_SIZE];
    auto image = std::make_unique<ProgramImage>();
    DecodedFirmware decoded;
    for (auto _ : state) {
        if (CheckFirmwareFile(path, decoded).status != FirmwareFileStatus::Clean)
            state.SkipWithError("the firmware file is not read as clean");
        if (BuildProgramImage(decoded, record, sizeof record, *image) != IMAGE_SIZE)
            state.SkipWithError("the file did not fill the image");
        benchmark::DoNotOptimize(image->data());
    }
}
BENCHMARK(BM_FirmwareFileToImage)->Unit(benchmark::kMicrosecond);

}  // namespace
