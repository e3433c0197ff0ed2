/*
 * Walks two equally long images in step; without a mismatch the iterator is end(), which gives
 * IMAGE_SIZE.
 */
#include "image_compare.h"

#include <algorithm>

std::size_t FirstDifference(const ProgramImage& expected, const ProgramImage& readBack) {
    const auto difference = std::mismatch(expected.begin(), expected.end(), readBack.begin());
    return static_cast<std::size_t>(difference.first - expected.begin());
}
