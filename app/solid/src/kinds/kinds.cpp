// Point-list kinds and the curve / surface test of a figure.
#include <array>

#include "common/solid_internal.h"
#include "solid/kinds.h"

namespace kv::solid {
namespace {

// Class membership of the figure kind test, by 3D kind.
constexpr std::array kCurveKinds = {5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 20, 22, 23, 47, 124};
// Kind 47 is in both tables and so passes in either mode of a8KindsOnly.
constexpr std::array kSurfaceKinds = {25, 27, 28, 29, 36, 38, 40, 47, 65, 104, 107};

template <class Table>
constexpr bool inTable(const Table& t, int32_t kind)
{
    for (int32_t k : t)
        if (k == kind) return true;
    return false;
}

}  // namespace
}  // namespace kv::solid

using namespace kv::solid;

// Either output may be null. The dimension is set even when the code is then refused with 5; the
// stride is written only on success.
extern "C" KV_EXPORT int32_t a8StrideOf(int32_t code, int32_t* dimension, int32_t* stride)
{
    const bool flat = code > EC::Plane2D;
    if (dimension) *dimension = flat ? 2 : 3;
    const int32_t kind = flat ? code - EC::Plane2D : code;
    int32_t doubles = 0;
    // A value left at 0 marks a kind without a stride: the unlisted kinds and the 2D forms with
    // vectors. A textured loop gives 4 in 2D and 5 in 3D.
    switch (kind) {
    case EC::Point: case EC::Line: case EC::Segment: case EC::OpenPolyline: case EC::ClosedPolyline:
        doubles = flat ? 2 : 3;
        break;
    case EC::TexturedLoop:
        doubles = flat ? 4 : 5;
        break;
    case EC::PointVec: case EC::OpenPolylineVec: case EC::ClosedPolylineVec:
        doubles = flat ? 0 : 6;
        break;
    case EC::TexturedLoopVec:
        doubles = flat ? 0 : 8;
        break;
    default:
        break;
    }
    if (doubles == 0) return kv::fail(5);
    if (stride) *stride = doubles;
    return 0;
}

// Returns 1 at the first kind outside the chosen table, 2 for a damaged stream and 0 otherwise,
// also for an empty stream.
extern "C" KV_EXPORT int32_t a8KindsOnly(int32_t mode, const double* stream, int32_t words)
{
    const SolidServices& sv = services();
    const bool pointsAdmitted = sv.figPointsAdmitted() == 1;
    const bool flatForms = sv.figDimMode() == 2;
    int64_t pos = 0;
    while (pos < words) {
        const double* h = stream + pos;
        // Read before the step, because stepElement moves pos on; the loop has no other advance.
        int32_t code = codeAt(h);
        if (!kv::db::stepElement(stream, words, pos, kv::db::StepRule::SkipBrackets)) return kv::fail(2);
        if (kv::db::isBracketCode(code) || kv::db::isAttributeCode(code)) continue;
        if (flatForms) {
            if (code < EC::Plane2D) return 0;
            code -= EC::Plane2D;
        }
        // Any mode other than 2 tests against the surface kinds. Admitted points pass in both.
        bool member = mode == 2 ? inTable(kCurveKinds, code) : inTable(kSurfaceKinds, code);
        if (code == EC::Point && pointsAdmitted) member = true;
        if (!member) return 1;
    }
    return 0;
}
