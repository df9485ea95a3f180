// Rendering tests compare a picture with a reference PNG. On a failure the
// picture and a difference image (red: pixels no edge explains, yellow:
// pixels that moved on an edge, blue: left out, over a faded copy of the
// reference) are written to the temporary folder and named in the message.
// With KV_UPDATE_REFERENCE=1 the picture is written as the new reference
// instead (review it before committing). Tests using this link kvui.
//
// What may differ follows the reference's content, not a count of pixels
// anywhere: a pixel may differ by more than the channel tolerance only where
// an edge explains it, that is
//  - the reference has an edge there (a pixel of its 3 x 3 neighbourhood
//    differs from it by more than the tolerance), and
//  - each picture's pixel lies, channel by channel and within the
//    tolerance, between the least and the greatest values of the other
//    picture's neighbourhood.
// So an edge drawn a pixel further along, or anti-aliased to a blend of its
// two sides, passes; a shape missing or added does not, however thin, unless
// it lies within a pixel of a like edge. How many pixels may move on edges is
// the budget, by default a quarter of the reference's edge pixels: room for
// edges to move a pixel along themselves, not for a line to move across
// itself or a face to grow by a pixel all round (either changes half its edge
// pixels or more). A caller may set its own budget. Regions whose content a
// test does not own (a clock, a blinking caret) can be masked out.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

// Columns x .. x + width - 1 of rows y .. y + height - 1, top-left origin.
struct Region {
    int x = 0, y = 0, width = 0, height = 0;
    bool contains(int px, int py) const { return px >= x && py >= y && px - x < width && py - y < height; }
};

// A budget of a quarter of the reference's edge pixels.
inline constexpr int kEdgeBudget = -1;

// How a picture may differ from its reference.
struct Allowance {
    int tolerance = 0;                // per channel, at every pixel
    int budget = kEdgeBudget;         // most pixels that may differ on edges
    std::vector<Region> masked = {};  // left out of the comparison
};

struct PictureDifference {
    bool sameSize = true;
    int unexplained = 0;  // differ where no edge explains them: none may
    int onEdges = 0;      // differ on an edge of the reference, explained
    int edgePixels = 0;   // the reference's edge pixels outside the mask
    int budget = 0;       // how many may differ on edges
    bool passes() const { return sameSize && unexplained == 0 && onEdges <= budget; }
};

namespace pictures {

inline int channel(uint32_t p, int k) { return static_cast<int>((p >> (8 * k)) & 0xFF); }

// Least and greatest value of each channel over the 3 x 3 neighbourhood of (x, y), cut at the picture's sides.
struct Spread {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    bool holds(uint32_t p, int tolerance) const {
        for (int k = 0; k < 3; ++k)
            if (channel(p, k) < lo[k] - tolerance || channel(p, k) > hi[k] + tolerance) return false;
        return true;
    }
};

inline Spread spreadAround(const kvui::Surface& s, int x, int y) {
    Spread r;
    for (int v = std::max(y - 1, 0); v <= std::min(y + 1, s.height - 1); ++v)
        for (int u = std::max(x - 1, 0); u <= std::min(x + 1, s.width - 1); ++u)
            for (int k = 0; k < 3; ++k) {
                r.lo[k] = std::min(r.lo[k], channel(s.at(u, v), k));
                r.hi[k] = std::max(r.hi[k], channel(s.at(u, v), k));
            }
    return r;
}

inline bool onEdge(const kvui::Surface& s, int x, int y, int tolerance) {
    for (int v = std::max(y - 1, 0); v <= std::min(y + 1, s.height - 1); ++v)
        for (int u = std::max(x - 1, 0); u <= std::min(x + 1, s.width - 1); ++u)
            if (pixelsDiffer(s.at(u, v), s.at(x, y), tolerance)) return true;
    return false;
}

inline bool masked(const Allowance& allow, int x, int y) {
    return std::any_of(allow.masked.begin(), allow.masked.end(), [&](const Region& r) { return r.contains(x, y); });
}

enum class Verdict { same, masked, onEdge, unexplained };

inline Verdict judge(const kvui::Surface& actual, const kvui::Surface& reference, int x, int y,
                     const Allowance& allow) {
    if (masked(allow, x, y)) return Verdict::masked;
    const uint32_t a = actual.at(x, y), r = reference.at(x, y);
    if (!pixelsDiffer(a, r, allow.tolerance)) return Verdict::same;
    const bool explained = onEdge(reference, x, y, allow.tolerance) &&
                           spreadAround(reference, x, y).holds(a, allow.tolerance) &&
                           spreadAround(actual, x, y).holds(r, allow.tolerance);
    return explained ? Verdict::onEdge : Verdict::unexplained;
}

}  // namespace pictures

// How actual differs from reference under allow.
inline PictureDifference comparePictures(const kvui::Surface& actual, const kvui::Surface& reference,
                                         const Allowance& allow) {
    PictureDifference d;
    if (actual.width != reference.width || actual.height != reference.height) {
        d.sameSize = false;
        return d;
    }
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x) {
            if (pictures::masked(allow, x, y)) continue;
            d.edgePixels += pictures::onEdge(reference, x, y, allow.tolerance);
            switch (pictures::judge(actual, reference, x, y, allow)) {
                case pictures::Verdict::onEdge: ++d.onEdges; break;
                case pictures::Verdict::unexplained: ++d.unexplained; break;
                default: break;
            }
        }
    d.budget = allow.budget == kEdgeBudget ? d.edgePixels / 4 : allow.budget;
    return d;
}

inline bool updatingReferences() {
    const char* update = std::getenv("KV_UPDATE_REFERENCE");
    return update && std::string(update) == "1";
}

// The picture against the reference PNG at referencePath, under allow.
// mayRenew false compares even while references are renewed: a reference
// that one run renews and then compares with later pictures.
inline ::testing::AssertionResult matchesReference(const kvui::Surface& actual, const std::string& referencePath,
                                                   const Allowance& allow, bool mayRenew = true)
{
    if (mayRenew && updatingReferences()) {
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
    const PictureDifference d = comparePictures(actual, expected, allow);
    if (d.passes()) return ::testing::AssertionSuccess();
    kvui::Surface diff(actual.width, actual.height);
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) {
            const uint32_t e = expected.at(x, y);
            const uint32_t g = ((e >> 16 & 0xFF) + (e >> 8 & 0xFF) + (e & 0xFF)) / 6 + 128;
            uint32_t shown = (g << 16) | (g << 8) | g;
            switch (pictures::judge(actual, expected, x, y, allow)) {
                case pictures::Verdict::unexplained: shown = 0xFF0000u; break;
                case pictures::Verdict::onEdge: shown = 0xFFD700u; break;
                case pictures::Verdict::masked: shown = (g / 2) | 0x80; break;
                default: break;
            }
            diff.set(x, y, shown);
        }
    const std::string name = std::filesystem::path(referencePath).stem().string() + "-" + std::to_string(getpid());
    const auto dir = std::filesystem::temp_directory_path();
    const std::string diffPath = (dir / (name + "-diff.png")).string(), actualPath = (dir / (name + "-actual.png")).string();
    kvui::headless::savePng(diff, diffPath);
    kvui::headless::savePng(actual, actualPath);
    return ::testing::AssertionFailure() << d.unexplained << " pixels differ by more than " << allow.tolerance
                                         << " where no edge explains them, " << d.onEdges << " on edges (allowed "
                                         << d.budget << " of the reference's " << d.edgePixels
                                         << " edge pixels); difference image " << diffPath << ", actual "
                                         << actualPath;
}

// The older form: within tolerance a channel, at most maxBad pixels differing, all on edges.
inline ::testing::AssertionResult matchesReference(const kvui::Surface& actual, const std::string& referencePath,
                                                   int tolerance, int maxBad) {
    return matchesReference(actual, referencePath, Allowance{tolerance, maxBad, {}});
}

}  // namespace kvtest
