#pragma once
// One step of the progress window during a pass over program memory.

#include "ports/update_environment.h"

#include <cstddef>

// Progress steps come at the image offsets that are multiples of 328: every
// 41st command of a pass.
constexpr std::size_t PROGRESS_STRIDE = 328;

// Sets the gauge, marks it for repainting and lets the screen catch up.
inline void ProgressStep(UpdateProgress& progress, UpdateGauge gauge, std::size_t value) {
    progress.SetGauge(gauge, static_cast<int>(value));
    progress.RefreshWindow();
    progress.Yield();
}
