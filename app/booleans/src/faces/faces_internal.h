// Reading face records and the small geometry the face services share.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "booleans/faceset.h"

#include "db/stream.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/plane.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwaz/status.h"

// The piece records a piece list owns.
struct avPieceStore {
    std::vector<std::unique_ptr<double[]>> records;
};

namespace kv::booleans::faces {

// A record of `words` doubles held by the list's store; null when the heap
// refuses.
inline double* newPieceRecord(avPieceList* list, int64_t words)
{
    if (!list->store) {
        list->store = new (std::nothrow) avPieceStore;
        if (!list->store) return nullptr;
    }
    std::unique_ptr<double[]> r(new (std::nothrow) double[size_t(words)]);
    if (!r) return nullptr;
    try {
        list->store->records.push_back(std::move(r));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return list->store->records.back().get();
}

using kv::db::headerCode16;
using kv::db::headerCount;
using EC = kv::db::ElementCodeTable;
inline bool is2D(const double* h) { return kv::db::is2DCode(headerCode16(h)); }

// The sine of the angle past which a piece within the band of a face is no
// part of it (a sliver cut where the faces meet steeply), and past which an
// edge from a corner within eps of a plane crosses the plane rather than
// touching it at the corner; faces nearer parallel cut slivers that are.
constexpr double kSteep = 0.25;

inline double eps()
{
    double e = 0;
    m_a6z7eg(&e);
    return e;
}

// A plain face read: its points (dim doubles each) and, in 3D, its normal:
// the one stored after the points, or for a 26 the kernel's over its points.
struct Face {
    const double* points = nullptr;
    int32_t n = 0;
    double normal[3] = {0, 0, 0};
};

// The values count of the point list; never more than the record holds.
inline int32_t valuesOf(const double* f)
{
    // A face of its header alone has no vertex block to read.
    if (headerCount(f) < 1) return 0;
    const int32_t values = kv::db::highInt(f + 1);
    const int32_t room = headerCount(f) - 1;
    return values < 0 ? 0 : (values > room ? room : values);
}

inline Face readFace(const double* f)
{
    Face r;
    const int dim = is2D(f) ? 2 : 3;
    const int32_t values = valuesOf(f);
    r.points = f + 2;
    r.n = values / dim;
    if (dim == 3) {
        if (headerCode16(f) != 26 && values + 3 <= headerCount(f) - 1)
            std::memcpy(r.normal, f + 2 + values, sizeof r.normal);
        else if (r.n >= 3) m_a6pnr3(r.points, r.n, r.normal);
    }
    return r;
}

// false when a coordinate or the normal of the face is not finite.
inline bool finiteFace(const double* f)
{
    const Face r = readFace(f);
    const int32_t values = r.n * (is2D(f) ? 2 : 3);
    for (int32_t i = 0; i < values; ++i)
        if (!std::isfinite(r.points[i])) return false;
    return std::isfinite(r.normal[0]) && std::isfinite(r.normal[1]) && std::isfinite(r.normal[2]);
}

inline double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The face's plane frame, made into the next slot of the set's store when it
// has none yet.
inline const double* frameOf(const Face& f, double*& store, double*& entry)
{
    if (!entry) {
        m_a6tmlz(f.points, f.n, f.normal, store);
        entry = store;
        store += 12;
    }
    return entry;
}

// n addresses from the current work level into *out; the taker's status.
template <class T>
int32_t takeAddresses(int32_t n, T*** out)
{
    void** area = nullptr;
    const int32_t st = m_adgwba(n, &area);
    *out = static_cast<T**>(static_cast<void*>(area));
    return st;
}

// Room in a piece table of `columns` addresses a piece for `pieces` pieces,
// 1000 pieces more a step; 20 when the work area cannot grow behind it.
inline int32_t growPieceTable(avPieceList* list, const double** table, int64_t pieces, int32_t columns)
{
    constexpr int32_t kStep = 1000;
    while (list->pieceCapacity < pieces) {
        void** more = nullptr;
        if (m_adgwba(columns * kStep, &more) != 0) return 20;
        if (static_cast<void*>(more) != static_cast<void*>(table + int64_t{columns} * list->pieceCapacity)) {
            // Not behind the table: the area cannot grow in place.
            m_adfwb(2 * columns * kStep);
            return 20;
        }
        list->pieceCapacity += kStep;
    }
    return 0;
}

// Keeps azerr as it was across kernel calls whose status is not looked at.
class StatusKeeper {
public:
    StatusKeeper() : saved_(azerr) {}
    ~StatusKeeper() { azerr = saved_; }
    StatusKeeper(const StatusKeeper&) = delete;
    StatusKeeper& operator=(const StatusKeeper&) = delete;

private:
    int32_t saved_;
};

// While one stands, the point tests against the face set it names take
// their candidate faces from a grid of the faces' boxes, built here once,
// instead of a scan of every face: the faces tested, and their order,
// stay those of the scan. The tables must not change while it stands; a
// set or tables other than these (or a larger eps) take the scan.
class FaceBoxIndex {
public:
    FaceBoxIndex(const avFaceSet* set, const double* const* faces, double* const* boxes);
    ~FaceBoxIndex();
    FaceBoxIndex(const FaceBoxIndex&) = delete;
    FaceBoxIndex& operator=(const FaceBoxIndex&) = delete;

    struct Grids;

private:
    Grids* grids_ = nullptr;
    FaceBoxIndex* outer_ = nullptr;
};

}  // namespace kv::booleans::faces
