// The hide regions of views on sheets: loaded from the drawing, extended,
// and merged and carried into the view's own coordinates for output.
//
// Invariants
//  - Stored sizes are checked before any buffer is sized from them, and
//    every element read is checked against the words it came in.
//  - The attribute stack is put back after the merge.
#include "view/hideregion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <numeric>
#include <vector>

#include "../internal.h"
#include "db/attrstack.h"
#include "db/figureread.h"
#include "db/projection.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "solid/facebool.h"
#include "view/projection.h"
#include "view/subview.h"

namespace kv::view {
namespace {

constexpr int32_t kFrameRelation = 8, kOutlineRelation = 5;
constexpr int32_t kFace2d = 10026, kClosedLine = 8;
constexpr int32_t kFirstCapacity = 300;
// More than any sheet's hide frames need: a larger stored size is damage.
constexpr int64_t kMaxRegionWords = 4'000'000;
constexpr double kIdentity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

struct Head {
    int32_t code, count;
};
Head headOf(double w)
{
    Head h{};
    std::memcpy(&h, &w, sizeof h);
    return h;
}
double wordOf(int32_t code, int32_t count)
{
    const Head h{code, count};
    double w = 0;
    std::memcpy(&w, &h, sizeof w);
    return w;
}

std::vector<double>& bufferOf(int32_t n) { return T().hideRegion[static_cast<size_t>(n - 1)]; }

// The outline figures of the view record's hide frames.
std::vector<int32_t> outlineFigures(int32_t view)
{
    std::vector<int32_t> figures;
    int32_t ids[64], got = 0, cursor = 0;
    do {
        m_a4sf(view, kFrameRelation, ids, 64, &got, &cursor);
        for (int32_t k = 0; k < std::clamp(got, 0, 64); ++k)
            if (const int32_t figure = ids[k] > 0 ? m_a4sf1(ids[k], kOutlineRelation) : 0; figure > 0)
                figures.push_back(figure);
    } while (cursor != 0 && got > 0);
    return figures;
}

// The elements of a stream as (start, words) pairs; false when one runs past
// the end.
bool elementsOf(const std::vector<double>& s, std::vector<std::pair<size_t, size_t>>* out)
{
    out->clear();
    for (size_t at = 0; at < s.size();) {
        const Head h = headOf(s[at]);
        if (h.count < 0 || at + 1 + static_cast<size_t>(h.count) > s.size()) return false;
        out->emplace_back(at, 1 + static_cast<size_t>(h.count));
        at += 1 + static_cast<size_t>(h.count);
    }
    return true;
}

// A region while the merge runs: its words, the first region it holds
// (the order the merged ones come out in) and the box of its first loop.
struct Region {
    std::vector<double> words;
    size_t first = 0;
    std::array<double, 4> box{};
};

// The box of a 2D face's first loop, widened a little: regions whose boxes
// keep apart cannot cross. A face of another form gets an endless box (the
// union refuses it as before).
std::array<double, 4> boxOf(const std::vector<double>& f)
{
    constexpr double kEndless = 1e300;
    std::array<double, 4> b{kEndless, kEndless, -kEndless, -kEndless};
    const std::array<double, 4> all{-kEndless, -kEndless, kEndless, kEndless};
    if (f.size() < 2 || headOf(f[0]).code != kFace2d || headOf(f[1]).code != kClosedLine) return all;
    const int32_t n = headOf(f[1]).count;
    if (n < 2 || 2 + static_cast<size_t>(n) > f.size()) return all;
    for (int32_t k = 0; k + 1 < n; k += 2) {
        const double x = f[2 + static_cast<size_t>(k)], y = f[3 + static_cast<size_t>(k)];
        if (!std::isfinite(x) || !std::isfinite(y)) return all;
        b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
    }
    const double pad = 1e-9 * std::max({1.0, std::fabs(b[0]), std::fabs(b[1]), std::fabs(b[2]), std::fabs(b[3])});
    return {b[0] - pad, b[1] - pad, b[2] + pad, b[3] + pad};
}

bool apart(const std::array<double, 4>& a, const std::array<double, 4>& b)
{
    return a[0] > b[2] || b[0] > a[2] || a[1] > b[3] || b[1] > a[3];
}

// The union of two regions when it is one region (their loops cross and
// leave no hole), as the Boolean of 2D faces gives it.
bool unite(const Region& a, const Region& b, std::vector<double>& out, Region* into)
{
    if (apart(a.box, b.box)) return false;
    out.assign(4 * (a.words.size() + b.words.size()) + 100, 0.0);
    int32_t written = 0, state = 0;
    if (a8llopc(1, a.words.data(), b.words.data(), out.data(), static_cast<int32_t>(out.size()), &written, &state) !=
            0 ||
        state == 2 || written <= 0 || headOf(out[0]).count + 1 != written)
        return false;
    into->words.assign(out.begin(), out.begin() + written);
    into->first = std::min(a.first, b.first);
    into->box = boxOf(into->words);
    return true;
}

// The regions of two merged runs merged: each region of the second is
// united with every region of the first it crosses, again while it grows.
std::vector<Region> combine(std::vector<Region> left, std::vector<Region> right, std::vector<double>& out)
{
    for (Region& r : right) {
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t k = 0; k < left.size(); ++k) {
                Region merged;
                if (!unite(left[k], r, out, &merged)) continue;
                r = std::move(merged);
                left.erase(left.begin() + static_cast<std::ptrdiff_t>(k));
                grew = true;
                break;
            }
        }
        left.push_back(std::move(r));
    }
    return left;
}

// The regions of members[from, to) merged, halves first: a chain of n
// regions costs n log n in their points, not the n squared of uniting each
// with the growing whole.
std::vector<Region> mergeRun(std::vector<Region>& regions, const std::vector<size_t>& members, size_t from, size_t to,
                             std::vector<double>& out)
{
    if (to - from == 1) return {std::move(regions[members[from]])};
    const size_t mid = from + (to - from) / 2;
    return combine(mergeRun(regions, members, from, mid, out), mergeRun(regions, members, mid, to, out), out);
}

// Overlapping regions merged in place, each merged region where the first
// region it holds stood; false when the stream is damaged. The regions
// linked by meeting boxes are united in one pass of the kernel, and what it
// hands back as more than one face is merged two at a time, halves first:
// the same area as uniting them two at a time with the growing whole,
// which cost n squared in their points.
bool mergeRegions(std::vector<double>& buffer)
{
    std::vector<std::pair<size_t, size_t>> parts;
    if (!elementsOf(buffer, &parts)) return false;
    if (parts.size() < 2) return true;
    std::vector<Region> regions(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        const auto [at, words] = parts[i];
        regions[i].words.assign(buffer.begin() + static_cast<std::ptrdiff_t>(at),
                                buffer.begin() + static_cast<std::ptrdiff_t>(at + words));
        regions[i].first = i;
        regions[i].box = boxOf(regions[i].words);
    }
    // Groups of regions whose boxes meet, directly or through others: a
    // sweep over the boxes by their left sides.
    std::vector<size_t> group(regions.size()), byLeft(regions.size());
    std::iota(group.begin(), group.end(), size_t{0});
    std::iota(byLeft.begin(), byLeft.end(), size_t{0});
    auto root = [&](size_t i) {
        while (group[i] != i) i = group[i] = group[group[i]];
        return i;
    };
    std::sort(byLeft.begin(), byLeft.end(), [&](size_t a, size_t b) {
        return regions[a].box[0] < regions[b].box[0] || (regions[a].box[0] == regions[b].box[0] && a < b);
    });
    std::vector<size_t> open;  // by left side; dropped once passed
    for (const size_t i : byLeft) {
        const auto& b = regions[i].box;
        std::erase_if(open, [&](size_t j) { return regions[j].box[2] < b[0]; });
        for (const size_t j : open)
            if (!apart(regions[j].box, b)) group[root(i)] = root(j);
        open.push_back(i);
    }
    std::vector<std::vector<size_t>> members(regions.size());
    for (size_t i = 0; i < regions.size(); ++i) members[root(i)].push_back(i);
    int32_t attrs[200], attrCount = 0;
    const int32_t saved = azerr;
    const bool kept = a7AttrSave(attrs, 200, &attrCount) == 0;
    std::vector<Region> merged;
    std::vector<double> out, faces;
    for (const std::vector<size_t>& m : members) {
        if (m.empty()) continue;
        if (m.size() == 1) {
            merged.push_back(std::move(regions[m[0]]));
            continue;
        }
        // The group in one union; a union the kernel refuses is made two
        // regions at a time.
        faces.clear();
        for (const size_t i : m) faces.insert(faces.end(), regions[i].words.begin(), regions[i].words.end());
        out.assign(4 * faces.size() + 100, 0.0);
        int32_t written = 0;
        std::vector<std::pair<size_t, size_t>> pieces;
        if (a8llopcAll(faces.data(), static_cast<int32_t>(faces.size()), out.data(), static_cast<int32_t>(out.size()),
                       &written) == 0 &&
            written > 0) {
            const std::vector<double> made(out.begin(), out.begin() + written);
            if (elementsOf(made, &pieces)) {
                // Faces the first did not meet come back unmerged: what is
                // left of them is merged two at a time.
                std::vector<Region> left(pieces.size());
                std::vector<size_t> order(pieces.size());
                for (size_t k = 0; k < pieces.size(); ++k) {
                    const auto [at, words] = pieces[k];
                    left[k].words.assign(made.begin() + static_cast<std::ptrdiff_t>(at),
                                         made.begin() + static_cast<std::ptrdiff_t>(at + words));
                    left[k].first = m[0];
                    left[k].box = boxOf(left[k].words);
                    order[k] = k;
                }
                std::vector<Region> done =
                    left.size() > 1 ? mergeRun(left, order, 0, left.size(), out) : std::move(left);
                for (Region& r : done) merged.push_back(std::move(r));
                continue;
            }
        }
        std::vector<Region> done = mergeRun(regions, m, 0, m.size(), out);
        for (Region& r : done) merged.push_back(std::move(r));
    }
    if (kept) a7AttrRestore(attrs, attrCount);
    azerr = saved;
    std::stable_sort(merged.begin(), merged.end(), [](const Region& a, const Region& b) { return a.first < b.first; });
    std::vector<double> words;
    for (const Region& r : merged) words.insert(words.end(), r.words.begin(), r.words.end());
    buffer.swap(words);
    return true;
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

int32_t awClipCap(int32_t n) { return exists(n) ? static_cast<int32_t>(bufferOf(n).capacity()) : 0; }
int32_t awClipCount(int32_t n) { return exists(n) ? static_cast<int32_t>(bufferOf(n).size()) : 0; }

int32_t awLoadHideRegions(int32_t n)
{
    if (!exists(n)) return 0;
    const int32_t view = awGetViewRecord(n);
    if (view <= 0) return 0;
    const std::vector<int32_t> figures = outlineFigures(view);
    int64_t size = 0;
    for (const int32_t figure : figures) {
        const int32_t words = m_a4gdsz(figure);
        if (words < 0) return kv::fail(3);
        size += words / 2 + 1;
        if (size > kMaxRegionWords) return kv::fail(3);
    }
    std::vector<double>& buffer = bufferOf(n);
    buffer.clear();
    if (size == 0) return 0;
    try {
        if (static_cast<int64_t>(buffer.capacity()) < size) {
            std::vector<double>().swap(buffer);
            buffer.reserve(static_cast<size_t>(std::max<int64_t>(3 * size, kFirstCapacity)));
        }
    } catch (const std::bad_alloc&) {
        return kv::fail(3);
    }
    std::vector<double> read(static_cast<size_t>(size));
    for (const int32_t figure : figures) {
        int32_t length = 0, cursor = 0;
        const int32_t room = static_cast<int32_t>(buffer.capacity() - buffer.size()) - 1;
        if (room <= 0 || a7ReadFigure(figure, read.data(), std::min(room, static_cast<int32_t>(read.size())),
                                      &length, &cursor) != 0 ||
            cursor != 0 || length <= 0 || length > room)
            return kv::fail(3);
        const double* data = read.data();
        // A figure stored as a whole 2D face brings its own header.
        if (const Head h = headOf(read[0]); h.code == kFace2d) {
            if (h.count < 1 || h.count > length - 1) return kv::fail(3);
            data = read.data() + 1;
            length = h.count;
        }
        buffer.push_back(wordOf(kFace2d, length));
        buffer.insert(buffer.end(), data, data + length);
    }
    return 0;
}

int32_t awAddHideRegion(int32_t n, const double* element)
{
    if (!exists(n) || !element) return 0;
    std::vector<double>& buffer = bufferOf(n);
    const Head h = headOf(element[0]);
    if (buffer.capacity() > 0 && h.count >= 0 &&
        buffer.size() + static_cast<size_t>(h.count) + 1 <= buffer.capacity()) {
        buffer.insert(buffer.end(), element, element + 1 + h.count);
        return 0;
    }
    return awLoadHideRegions(n);
}

int32_t awHide(int32_t n)
{
    if (!exists(n)) return 0;
    const int32_t sheet = T().parentWin[n - 1];
    std::vector<double>& buffer = bufferOf(n);
    if (sheet <= 0 || !exists(sheet) || buffer.empty()) return 0;
    if (!mergeRegions(buffer)) return kv::fail(2);
    const int32_t count = static_cast<int32_t>(buffer.size());
    std::vector<double> lifted(10 * static_cast<size_t>(count) + 100), back;
    int32_t words = 0;
    if (a7Transform2d(kIdentity, buffer.data(), count, lifted.data(), static_cast<int32_t>(lifted.size()), &words) !=
            0 ||
        words <= 0)
        return kv::fail(2);
    lifted.resize(static_cast<size_t>(words));
    // Every face whose vertex list is closed has its points carried from the
    // sheet's view into the window's (a face's normal follows its list).
    std::vector<std::pair<size_t, size_t>> parts;
    if (!elementsOf(lifted, &parts)) return kv::fail(2);
    for (const auto& [at, size] : parts) {
        if (size < 2) continue;
        const Head m = headOf(lifted[at + 1]);
        if (m.code != kClosedLine) continue;
        if (m.count < 0 || 2 + static_cast<size_t>(m.count) > size) return kv::fail(2);
        double* points = lifted.data() + at + 2;
        const std::vector<double> from(points, points + 3 * (m.count / 3));
        if (m.count >= 3) awSheetToSubView(sheet, from.data(), m.count / 3, n, points);
    }
    back.assign(lifted.size() + 100, 0.0);
    int32_t written = 0;
    if (a7TransformStream(kIdentity, lifted.data(), words, back.data(), static_cast<int32_t>(back.size()), &written) !=
        0)
        return kv::fail(3);
    if (written != count) return kv::fail(4);
    buffer.assign(back.begin(), back.begin() + written);
    return 0;
}

int32_t awSheetHideRegions(int32_t a, int32_t mode)
{
    int32_t result = 0;
    int32_t list[kWindows], count = 0, cursor = 0;
    do {
        awEnumSubViews(a, list, kWindows, &count, &cursor);
        for (int32_t k = 0; k < count; ++k) {
            const int32_t r = mode == 1 ? awHide(list[k]) : awLoadHideRegions(list[k]);
            if (r != 0) result = r;
        }
    } while (cursor != 0 && count > 0);
    return result;
}
