// The hide regions of views on sheets: loaded from the drawing, extended,
// and merged and carried into the view's own coordinates for output.
//
// Invariants
//  - Stored sizes are checked before any buffer is sized from them, and
//    every element read is checked against the words it came in.
//  - The attribute stack is put back after the merge.
#include "view/hideregion.h"

#include <algorithm>
#include <cstring>
#include <new>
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

// Overlapping regions merged in place; false when the stream is damaged.
bool mergeRegions(std::vector<double>& buffer)
{
    std::vector<std::pair<size_t, size_t>> parts;
    if (!elementsOf(buffer, &parts)) return false;
    if (parts.size() < 2) return true;
    std::vector<std::vector<double>> regions;
    for (const auto& [at, words] : parts)
        regions.emplace_back(buffer.begin() + static_cast<std::ptrdiff_t>(at),
                             buffer.begin() + static_cast<std::ptrdiff_t>(at + words));
    int32_t attrs[200], attrCount = 0;
    const int32_t saved = azerr;
    const bool kept = a7AttrSave(attrs, 200, &attrCount) == 0;
    std::vector<bool> taken(regions.size(), false);
    std::vector<double> merged, out;
    for (size_t i = 0; i < regions.size(); ++i) {
        if (taken[i]) continue;
        taken[i] = true;
        std::vector<double> hand = regions[i];
        for (size_t j = i + 1; j < regions.size(); ++j) {
            if (taken[j]) continue;
            out.assign(4 * (hand.size() + regions[j].size()) + 100, 0.0);
            int32_t written = 0, state = 0;
            if (a8llopc(1, hand.data(), regions[j].data(), out.data(), static_cast<int32_t>(out.size()), &written,
                        &state) != 0 ||
                state == 2 || written <= 0 || headOf(out[0]).count + 1 != written)
                continue;
            taken[j] = true;
            hand.assign(out.begin(), out.begin() + written);
            j = i;  // the scan starts again after i
        }
        merged.insert(merged.end(), hand.begin(), hand.end());
    }
    if (kept) a7AttrRestore(attrs, attrCount);
    azerr = saved;
    buffer.swap(merged);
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
