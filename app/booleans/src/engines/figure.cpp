// The preparation the engines share: expansion, face tables, contexts, near
// faces, plain faces and frame stores.
#include "engines_internal.h"
#include "graphics/expand.h"
#include "hlwad/takes.h"
#include "solid/kinds.h"
#include "solid/solidtables.h"
#include "view/repr.h"

namespace kv::booleans::engines {
namespace {

// Never more doubles than the work buffer holds.
constexpr int64_t kMaxArea = 20480000;

void giveBack(int64_t units)
{
    if (units > 0) m_adfwb(static_cast<int32_t>(units));
}

}  // namespace

int32_t expandFigure(const double* stream, int32_t words, int32_t room, Figure& f)
{
    for (int64_t size = room;; size *= 2) {
        if (size > kMaxArea) return 2;
        const int32_t n = static_cast<int32_t>(size);
        if (m_adgwbd(n, &f.expanded) != 0) return 2;
        aoTexAngle(stream, words);
        int32_t length = 0;
        const int32_t st = agExpand(stream, words, f.expanded, n, &length);
        if (st == 1) {
            giveBack(2 * int64_t{n});
            continue;
        }
        if (st != 0) return int32_t(std::min<int64_t>(int64_t{azerr} * 1000 + 4, 2147483006));
        length = std::clamp(length, 0, n);
        giveBack(2 * int64_t{n - length});
        f.set.expandedLength = length;
        return 0;
    }
}

int32_t faceTables(Figure& f, int32_t divisor)
{
    const int32_t capacity = std::max(f.set.expandedLength / divisor, 1);
    if (takeAddresses(capacity, &f.faces) != 0) return 2;
    int32_t n = 0;
    if (f.set.expandedLength > 0 && a8FaceTable(f.expanded, f.set.expandedLength, f.faces, capacity, &n) != 0)
        return int32_t(std::min<int64_t>(int64_t{azerr} * 1000 + 5, 2147483006));
    n = std::clamp(n, 0, capacity);
    giveBack(2 * int64_t{capacity - std::max(n, 1)});
    f.set.faceCount = n;
    double* store = nullptr;
    if (takeAddresses(std::max(n, 1), &f.boxes) != 0 || m_adgwbd(6 * std::max(n, 1), &store) != 0) return 2;
    for (int32_t i = 0; i < n; ++i)
        if (!finiteFace(f.faces[i])) return avDamagedFigure;
    if (n > 0) a8ElemBoxes(f.faces, n, store, f.boxes);
    for (int k = 0; k < 3; ++k) f.box[k] = 1e300, f.box[k + 3] = -1e300;
    for (int32_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            f.box[k] = std::min(f.box[k], f.boxes[i][k]);
            f.box[k + 3] = std::max(f.box[k + 3], f.boxes[i][k + 3]);
        }
    return 0;
}

int32_t contextTables(Figure& a, int32_t baseA, Figure& b, int32_t baseB)
{
    const int32_t na = a.set.faceCount, nb = b.set.faceCount;
    if (takeAddresses(std::max(na, 1), &a.contexts) != 0 || takeAddresses(std::max(nb, 1), &b.contexts) != 0) return 2;
    std::fill(a.contexts, a.contexts + na, nullptr);
    std::fill(b.contexts, b.contexts + nb, nullptr);
    const int64_t room64 = (int64_t{na} + nb) * 100;
    const int32_t room = static_cast<int32_t>(std::clamp<int64_t>(room64, 100, kMaxArea));
    double* store = nullptr;
    if (m_adgwbd(room, &store) != 0) return 2;
    int32_t usedA = 0, usedB = 0;
    if (baseA >= 0 && na > 0 &&
        a8FaceContexts(baseA, a.expanded, a.set.expandedLength, a.contexts, na, store, room, &usedA) != 0)
        return int32_t(std::min<int64_t>(int64_t{azerr} * 1000 + 7, 2147483006));
    usedA = std::clamp(usedA, 0, room);
    if (baseB >= 0 && nb > 0 &&
        a8FaceContexts(baseB, b.expanded, b.set.expandedLength, b.contexts, nb, store + usedA, room - usedA, &usedB) !=
            0)
        return int32_t(std::min<int64_t>(int64_t{azerr} * 1000 + 7, 2147483006));
    usedB = std::clamp(usedB, 0, room - usedA);
    giveBack(2 * int64_t{room - usedA - usedB});
    return 0;
}

int32_t nearAndPlain(Figure& a, Figure& b)
{
    a.set.nearEnd = b.set.nearEnd = 0;
    if (a.set.faceCount > 0 && b.set.faceCount > 0) {
        avNearFaces(&a.set, a.faces, a.boxes, a.contexts, b.box);
        avNearFaces(&b.set, b.faces, b.boxes, b.contexts, a.box);
    }
    for (Figure* f : {&a, &b}) {
        const int32_t n = std::max(f->set.faceCount, 1);
        double* buffer = nullptr;
        const int32_t words = std::max(f->set.expandedLength, 1);
        if (takeAddresses(n, &f->plain) != 0 || m_adgwbd(words, &buffer) != 0) return 2;
        int32_t used = 0;
        if (f->set.faceCount > 0) avPlainFaces(f->faces, f->set.faceCount, buffer, f->plain, &used);
        giveBack(2 * int64_t{words - std::clamp(used, 0, words)});
    }
    for (Figure* f : {&a, &b}) {
        const int32_t n = std::max(f->set.faceCount, 1);
        if (takeAddresses(n, &f->frames) != 0 || m_adgwbd(12 * n, &f->set.frameStore) != 0) return 2;
        std::fill(f->frames, f->frames + n, nullptr);
        f->set.firstUnsettled = 0;
        f->set.onSurfaceStart = f->set.nearEnd;
    }
    return 0;
}

bool put(double* out, int64_t room, int64_t* w, const double* from, int64_t words)
{
    if (words < 0 || *w + words > room) return false;
    std::memcpy(out + *w, from, size_t(words) * sizeof(double));
    *w += words;
    return true;
}

}  // namespace kv::booleans::engines
