// Rendering tests compare a picture with a reference PNG within a stated
// tolerance. On a failure the picture and a difference image (differing
// pixels red over a faded copy of the reference) are written to the
// temporary folder and named in the message. With KV_UPDATE_REFERENCE=1 the
// picture is written as the new reference instead (review it before
// committing). Tests using this link kvui.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kvui/headless.h"

namespace kvtest {

// Whether two pixels differ by more than tolerance in a channel.
inline bool pixelsDiffer(uint32_t p, uint32_t q, int tolerance) {
    for (int k = 0; k < 24; k += 8)
        if (std::abs(static_cast<int>((p >> k) & 0xFF) - static_cast<int>((q >> k) & 0xFF)) > tolerance) return true;
    return false;
}

// How many pixels differ by more than tolerance; -1 for pictures of different sizes.
inline int differingPixels(const kvui::Surface& a, const kvui::Surface& b, int tolerance) {
    if (a.width != b.width || a.height != b.height) return -1;
    int bad = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) bad += pixelsDiffer(a.at(x, y), b.at(x, y), tolerance);
    return bad;
}

inline bool updatingReferences() {
    const char* update = std::getenv("KV_UPDATE_REFERENCE");
    return update && std::string(update) == "1";
}

// At most maxBad pixels may differ by more than tolerance in a channel.
inline ::testing::AssertionResult matchesReference(const kvui::Surface& actual, const std::string& referencePath,
                                                   int tolerance, int maxBad) {
    if (updatingReferences()) {
        if (!kvui::headless::savePng(actual, referencePath))
            return ::testing::AssertionFailure() << "cannot write " << referencePath;
        return ::testing::AssertionSuccess();
    }
    kvui::Surface expected;
    if (!kvui::headless::loadPng(referencePath, &expected))
        return ::testing::AssertionFailure() << "cannot read reference " << referencePath;
    if (expected.width != actual.width || expected.height != actual.height)
        return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << ", reference "
                                             << expected.width << "x" << expected.height;
    const int bad = differingPixels(actual, expected, tolerance);
    if (bad <= maxBad) return ::testing::AssertionSuccess();
    kvui::Surface diff(actual.width, actual.height);
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) {
            const uint32_t e = expected.at(x, y);
            const uint32_t g = ((e >> 16 & 0xFF) + (e >> 8 & 0xFF) + (e & 0xFF)) / 6 + 128;
            diff.set(x, y, pixelsDiffer(actual.at(x, y), e, tolerance) ? 0xFF0000u : (g << 16) | (g << 8) | g);
        }
    const std::string name = std::filesystem::path(referencePath).stem().string() + "-" + std::to_string(getpid());
    const auto dir = std::filesystem::temp_directory_path();
    const std::string diffPath = (dir / (name + "-diff.png")).string(), actualPath = (dir / (name + "-actual.png")).string();
    kvui::headless::savePng(diff, diffPath);
    kvui::headless::savePng(actual, actualPath);
    return ::testing::AssertionFailure() << bad << " pixels differ by more than " << tolerance << " (allowed " << maxBad
                                         << "); difference image " << diffPath << ", actual " << actualPath;
}

}  // namespace kvtest
