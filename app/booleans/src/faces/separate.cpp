// The connected parts of a result: faces that touch belong to one part, and
// each part of two faces or more becomes one group record.
//
// Invariants
//  - One part: the input comes back word for word, not rebuilt.
//  - A part's faces keep their order in the expanded stream; parts come in
//    label order; each face is preceded by its context change and a part
//    ends with no context current.
//  - The level "avsepax" is closed on every exit.
#include <algorithm>
#include <cmath>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "booleans/faceset.h"
#include "faces_internal.h"
#include "graphics/expand.h"
#include "hlwa4/sort.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "solid/contact.h"
#include "solid/kinds.h"
#include "solid/solidtables.h"
#include "view/repr.h"

extern "C" {
KV_EXPORT int32_t avCurrentOp = 0;
}

namespace kv::booleans::faces {
namespace {

constexpr int32_t kExpansionRoom = 400000;

// The pairs of plain faces that have a corner in common, as f * n + g with
// f < g. Such faces touch, so the sweep takes them without walking their
// edges: a face with many holes would otherwise be walked once for every
// face that meets it.
std::unordered_set<int64_t> cornerSharing(const double* const* plain, int32_t n)
{
    struct Corner {
        std::array<double, 3> at;
        int32_t face;
        bool operator<(const Corner& o) const { return at < o.at || (at == o.at && face < o.face); }
    };
    std::vector<Corner> corners;
    for (int32_t f = 0; f < n; ++f) {
        const double* r = plain[f];
        if (headerCode16(r) != 25 || kv::db::lowInt(r + 1) != 8) continue;
        const int32_t values = valuesOf(r);
        for (int32_t k = 0; k + 3 <= values; k += 3) corners.push_back({{r[2 + k], r[3 + k], r[4 + k]}, f});
    }
    std::sort(corners.begin(), corners.end());
    std::unordered_set<int64_t> pairs;
    constexpr size_t kMostFaces = 64;
    for (size_t i = 0; i < corners.size();) {
        size_t j = i;
        std::vector<int32_t> at;
        for (; j < corners.size() && corners[j].at == corners[i].at; ++j)
            if (at.empty() || at.back() != corners[j].face) at.push_back(corners[j].face);
        if (at.size() <= kMostFaces)
            for (size_t a = 0; a < at.size(); ++a)
                for (size_t b = a + 1; b < at.size(); ++b) pairs.insert(int64_t{at[a]} * n + at[b]);
        i = j;
    }
    return pairs;
}

// Gives back the unused tail of the area taken last (n units of 4 bytes).
void giveBack(int64_t units)
{
    if (units > 0) m_adfwb(static_cast<int32_t>(units));
}

}  // namespace
}  // namespace kv::booleans::faces

using namespace kv::booleans::faces;

extern "C" KV_EXPORT int32_t avsepax(const double* stream, int32_t words, int32_t groupCode, double* out, int32_t room,
                                     int32_t* written)
{
    kv::WorkLevel level("avsepax");
    const double e = eps();
    if (words < 0) words = 0;
    double* expanded = nullptr;
    if (m_adgwbd(kExpansionRoom, &expanded) != 0) return kv::fail(2);
    aoTexAngle(stream, words);
    int32_t length = 0;
    if (agExpand(stream, words, expanded, kExpansionRoom, &length) != 0) return kv::fail(azerr * 1000 + 4);
    length = std::clamp(length, 0, kExpansionRoom);
    giveBack(2 * int64_t{kExpansionRoom - length});
    const int32_t capacity = std::max(length / 4, 1);
    const double** faces = nullptr;
    if (takeAddresses(capacity, &faces) != 0) return kv::fail(2);
    int32_t n = 0;
    if (a8FaceTable(expanded, length, faces, capacity, &n) != 0) return kv::fail(azerr * 1000 + 5);
    n = std::clamp(n, 0, capacity);
    giveBack(2 * int64_t{capacity - n});
    for (int32_t i = 0; i < n; ++i)
        if (!finiteFace(faces[i])) return kv::fail(4);
    double** boxes = nullptr;
    double* boxStore = nullptr;
    if (takeAddresses(std::max(n, 1), &boxes) != 0 || m_adgwbd(6 * std::max(n, 1), &boxStore) != 0) return kv::fail(2);
    a8ElemBoxes(faces, n, boxStore, boxes);
    const double** contexts = nullptr;
    double* contextStore = nullptr;
    const int32_t contextRoom = 100 * std::max(n, 1);
    if (takeAddresses(std::max(n, 1), &contexts) != 0 || m_adgwbd(contextRoom, &contextStore) != 0) return kv::fail(2);
    int32_t used = 0;
    if (n > 0 &&
        a8FaceContexts(avCurrentOp == 1 ? 1 : 0, expanded, length, contexts, n, contextStore, contextRoom, &used) != 0)
        return kv::fail(azerr * 1000 + 7);
    giveBack(2 * int64_t{contextRoom - std::clamp(used, 0, contextRoom)});
    const double** plain = faces;
    if (groupCode < 10000) {
        double* buffer = nullptr;
        if (takeAddresses(std::max(n, 1), &plain) != 0 || m_adgwbd(std::max(length, 1), &buffer) != 0)
            return kv::fail(2);
        int32_t plainWords = 0;
        avPlainFaces(faces, n, buffer, plain, &plainWords);
        giveBack(2 * int64_t{std::max(length, 1) - plainWords});
    }
    const std::unordered_set<int64_t> sharing =
        groupCode < 10000 ? cornerSharing(plain, n) : std::unordered_set<int64_t>{};
    // The sweep along x over the faces' intervals.
    double* keys = nullptr;
    int32_t* index = nullptr;
    int32_t* stack = nullptr;
    int32_t* labels = nullptr;
    if (m_adgwbd(std::max(2 * n, 1), &keys) != 0 || m_adgwbl(std::max(2 * n, 1), &index) != 0 ||
        m_adgwbl(std::max(2 * n, 1), &stack) != 0 || m_adgwbl(std::max(n, 1), &labels) != 0)
        return kv::fail(2);
    // An event names its face and its side: i starts face i, n + i ends it.
    // At coordinates where e vanishes both keys of a face are equal, so the
    // keys cannot tell the sides apart.
    for (int32_t i = n - 1, k = 0; i >= 0; --i) {
        keys[k] = boxes[i][0] - e, index[k++] = i;
        keys[k] = boxes[i][3] + e, index[k++] = n + i;
    }
    {
        StatusKeeper keep;
        m_k0qsd1(keys, index, 2 * n, stack, 2 * n);
    }
    // Intervals that meet at one key overlap: their starts come before
    // their ends.
    for (int32_t a = 0; a < 2 * n;) {
        int32_t b = a + 1;
        while (b < 2 * n && keys[b] == keys[a]) ++b;
        std::stable_partition(index + a, index + b, [n](int32_t event) { return event < n; });
        a = b;
    }
    std::fill(labels, labels + n, -1);
    int32_t lastLabel = -1;
    // Labels that met name one part, the least of them: parts come in label
    // order. joined[l] leads from l towards that least label.
    std::vector<int32_t> joined;
    const auto newLabel = [&] {
        joined.push_back(++lastLabel);
        return lastLabel;
    };
    const auto partOf = [&](int32_t l) {
        while (joined[size_t(l)] != l) l = joined[size_t(l)] = joined[size_t(joined[size_t(l)])];
        return l;
    };
    const auto labelOf = [&](int32_t face) { return labels[face] < 0 ? -1 : partOf(labels[face]); };
    // The faces open at the sweep's place, those of no part yet and those of
    // each part, fewest points first: a face tries one face after another of
    // a part only until it shares that part, and none of its own, so that
    // the faces of one large part cost no more than the part's count. The
    // parts and their order do not depend on the order of these tests.
    using Open = std::set<std::pair<int32_t, int32_t>>;
    Open loose;
    std::map<int32_t, Open> byPart;
    const auto entry = [&](int32_t face) { return std::pair{valuesOf(plain[face]), face}; };
    const auto join = [&](int32_t a, int32_t b) {
        if (a == b) return;
        const int32_t least = std::min(a, b), other = std::max(a, b);
        joined[size_t(other)] = least;
        Open moved = std::move(byPart[other]);
        byPart.erase(other);
        Open& kept = byPart[least];
        if (moved.size() > kept.size()) std::swap(moved, kept);
        kept.insert(moved.begin(), moved.end());
    };
    std::vector<char> ended(size_t(n), 0);
    std::vector<int32_t> open;
    for (int32_t ev = 0; ev < 2 * n; ++ev) {
        const bool ends = index[ev] >= n;
        const int32_t f = ends ? index[ev] - n : index[ev];
        const double* bf = boxes[f];
        if (ends) {
            const int32_t lf = labelOf(f);
            size_t gone = 0;
            if (lf == -1) {
                gone = loose.erase(entry(f));
                labels[f] = newLabel();
            } else if (const auto it = byPart.find(lf); it != byPart.end()) {
                gone = it->second.erase(entry(f));
                if (it->second.empty()) byPart.erase(it);
            }
            // Keys that tie may put the end first: the start then opens nothing.
            if (gone == 0) ended[size_t(f)] = 1;
            continue;
        }
        const auto touching = [&](int32_t g) {
            const double* bg = boxes[g];
            if (bg[1] > bf[4] + e || bf[1] - e > bg[4] || bg[2] > bf[5] + e || bf[2] - e > bg[5]) return false;
            int32_t touch = sharing.count(int64_t{std::min(f, g)} * n + std::max(f, g)) ? 1 : 0;
            if (!touch) {
                StatusKeeper keep;
                if (a8FaceTouch(plain[f], plain[g], &touch) != 0) touch = 0;
            }
            return touch != 0;
        };
        // The open faces of no part that f touches go into f's.
        for (auto it = loose.begin(); it != loose.end();) {
            const int32_t g = it->second;
            if (!touching(g)) {
                ++it;
                continue;
            }
            if (labelOf(f) == -1) labels[f] = newLabel();
            labels[g] = labelOf(f);
            byPart[labels[g]].insert(*it);
            it = loose.erase(it);
        }
        // Every other part: f joins it at the first of its faces f touches.
        open.clear();
        for (const auto& [l, faces] : byPart) open.push_back(l);
        for (const int32_t l : open) {
            const auto it = byPart.find(l);
            if (it == byPart.end() || labelOf(f) == l) continue;
            for (const auto& [values, g] : it->second) {
                if (!touching(g)) continue;
                if (labelOf(f) == -1) labels[f] = l;
                else join(labelOf(f), l);
                break;  // join may have moved the faces iterated
            }
        }
        if (!ended[size_t(f)]) {
            const int32_t lf = labelOf(f);
            if (lf == -1) loose.insert(entry(f));
            else byPart[lf].insert(entry(f));
        }
    }
    for (int32_t i = 0; i < n; ++i) labels[i] = partOf(labels[i]);
    int32_t parts = 0;
    std::vector<int32_t> sizes(size_t(lastLabel + 1), 0);
    for (int32_t i = 0; i < n; ++i) ++sizes[size_t(labels[i])];
    for (const int32_t s : sizes) parts += s > 0;
    if (parts == 1) {
        if (words > room) return kv::fail(1);
        std::memcpy(out, stream, size_t(words) * sizeof(double));
        *written = words;
        return 0;
    }
    int64_t w = 0;
    for (int32_t label = 0; label <= lastLabel; ++label) {
        const int32_t size = sizes[size_t(label)];
        if (size == 0) continue;
        const int64_t head = w;
        if (size >= 2) {
            if (w + 1 > room) return kv::fail(1);
            ++w;
        }
        const double* current = nullptr;
        for (int32_t i = 0; i < n; ++i) {
            if (labels[i] != label) continue;
            int32_t step = 0;
            if (avAttrSwitch(&current, contexts[i], out + w, static_cast<int32_t>(room - w), &step) != 0)
                return kv::fail(1);
            w += step;
            const int64_t recordWords = int64_t{headerCount(faces[i])} + 1;
            if (w + recordWords > room) return kv::fail(1);
            std::memcpy(out + w, faces[i], size_t(recordWords) * sizeof(double));
            w += recordWords;
        }
        if (current) {
            int32_t step = 0;
            if (avAttrSwitch(&current, nullptr, out + w, static_cast<int32_t>(room - w), &step) != 0)
                return kv::fail(1);
            w += step;
        }
        if (size >= 2) out[head] = kv::db::makeHeader(groupCode, static_cast<int32_t>(w - head - 1));
    }
    *written = static_cast<int32_t>(w);
    return 0;
}
