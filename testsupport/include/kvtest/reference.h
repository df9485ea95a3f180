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

// At most maxBad pixels may differ by more than tolerance in a channel.
inline ::testing::AssertionResult matchesReference(const kvui::Surface& actual, const std::string& referencePath,
                                                   int tolerance, int maxBad) {
    const char* update = std::getenv("KV_UPDATE_REFERENCE");
    if (update && std::string(update) == "1") {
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
    kvui::Surface diff(actual.width, actual.height);
    int bad = 0;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) {
            const uint32_t a = actual.at(x, y), e = expected.at(x, y);
            int worst = 0;
            for (int k = 0; k < 24; k += 8)
                worst = std::max(worst, std::abs(static_cast<int>((a >> k) & 0xFF) - static_cast<int>((e >> k) & 0xFF)));
            const bool off = worst > tolerance;
            bad += off;
            const uint32_t g = ((e >> 16 & 0xFF) + (e >> 8 & 0xFF) + (e & 0xFF)) / 6 + 128;
            diff.set(x, y, off ? 0xFF0000u : (g << 16) | (g << 8) | g);
        }
    if (bad <= maxBad) return ::testing::AssertionSuccess();
    const std::string name = std::filesystem::path(referencePath).stem().string() + "-" + std::to_string(getpid());
    const auto dir = std::filesystem::temp_directory_path();
    const std::string diffPath = (dir / (name + "-diff.png")).string(), actualPath = (dir / (name + "-actual.png")).string();
    kvui::headless::savePng(diff, diffPath);
    kvui::headless::savePng(actual, actualPath);
    return ::testing::AssertionFailure() << bad << " pixels differ by more than " << tolerance << " (allowed " << maxBad
                                         << "); difference image " << diffPath << ", actual " << actualPath;
}

}  // namespace kvtest
