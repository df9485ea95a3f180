// The parallel sweep (28 surface, 32 solid): a profile carried along a path
// without turning. Every path point receives a copy of the profile moved
// by its offset from the path's first point; the side surface is the grid
// of those copies, a solid is closed by the profile and its copy at the
// path's end.
//
// Invariants
//  - Only words inside the element's own count are read; the element is
//    never written.
//  - Options, GlDirectDraw and the attribute depth are as on entry on
//    every exit (SavedModes).
#include <cmath>
#include <vector>

#include "db/transform.h"
#include "graphics/boxes.h"
#include "graphics/meshout.h"
#include "graphics/solids.h"
#include "graphics/sweepcore.h"
#include "graphics/texcoords.h"
#include "hlwa6/plane.h"
#include "hlwaz/status.h"
#include "gensupport.h"

namespace kv::solidgen {
namespace {

// The path's points with tangents, without retry: 5 on any failure.
int32_t pathPoints(const double* path, int32_t words, PointList& p)
{
    // One entry more than there are records is kept for the sizes and kinds, and the same number
    // is passed on as their limit.
    const int32_t n = recordCount(path, words);
    p.sizes.assign(size_t(n) + 1, 0);
    p.kinds.assign(size_t(n) + 1, 0);
    if (p.points.take(kPathStep) || p.tangents.take(kPathStep)) return 10;
    if (agPathToPoints(path, words, p.points.data(), p.tangents.data(), kPathStep, &p.used, p.sizes.data(),
                       p.kinds.data(), n + 1, &p.pieces) != 0)
        return 5;
    // Six words are two 3D points, the least that gives a direction; turnsBack relies on that.
    return p.used >= 6 ? 0 : 5;
}

// Code 32 refuses a path that turns back against its first step.
bool turnsBack(PointList& path)
{
    // Needs at least two points, which pathPoints has already ensured.
    const double* q = path.points.data();
    double d0[3];
    sub3(q + 3, q, d0);
    int32_t at = 0;
    for (int32_t k = 0; k < path.pieces; ++k) {
        const int32_t size = path.sizes[size_t(k)];
        // Steps are taken within a piece only; the jump from one piece to the next is not tested.
        // Sizes count words, three to a point.
        for (int32_t i = at; i + 3 < at + size; i += 3) {
            double step[3];
            sub3(q + i + 3, q + i, step);
            // With a first step of (1,0,0), a step of (0,1,0) gives 0 and is accepted, while
            // (-0.1,1,0) gives -0.1 and is refused.
            if (dot3(d0, step) < 0) return true;
        }
        at += size;
    }
    return false;
}

// Holds one sweep: converts profile and path to points, builds the grid of moved profiles, writes
// the side mesh and, for a solid, the caps. An object serves a single run.
class ParallelSweep {
public:
    ParallelSweep(const double* e, double* out, int32_t room) : e_(e), out_(out), room_(room) {}

    int32_t run(int32_t* written)
    {
        *written = 0;
        const int32_t code = code32(e_);
        const bool solid = code == 32;
        profileWords_ = partWords(e_, 1);
        if (profileWords_ == 0) return 5;
        // The path stands directly behind the profile, so its place depends on the profile's
        // length.
        pathWords_ = partWords(e_, 1 + int64_t{profileWords_});
        if (pathWords_ == 0) return 5;
        const double* profile = e_ + 1;
        const double* pathElement = e_ + 1 + profileWords_;
        double normal[3];
        if (isText(profile) && !textNormal(profile, normal)) return 5;  // its normal lies past it

        int32_t profileStream = 0, pathStream = 0;
        if (const int32_t s = shapeToPath(profile, profileText_, &profileStream)) return s;
        if (profileStream == 0) return 6;
        if (const int32_t s = shapeToPath(pathElement, pathText_, &pathStream)) return s;
        PointList path;
        if (const int32_t s = pathPoints(pathText_.data(), pathStream, path)) return s;
        if (solid && outlineMode() == 0 && turnsBack(path)) return 6;

        // Tangents serve only to build normals, so they are left out for outlines, box-only calls
        // and picking. Later steps receive a null pointer in their place.
        const bool tangents = outlineMode() == 0 && boxMode() != 2 && PickWindowNumber == 0;
        PointList prof;
        if (const int32_t s = profilePoints(profileText_.data(), profileStream, tangents, prof, 5)) return s;

        // The start direction is taken whatever happens below: the caps of a
        // text profile need it too.
        double start[3] = {0, 0, 0}, direction[3] = {0, 0, 0};
        agrdGetS(pathText_.data(), pathStream, start, direction);
        double s = 0;
        if (solid && outlineMode() == 0 && boxMode() != 2) {
            double area[3];
            // The profile's area vector is compared with the start direction. If they oppose, as
            // (0,0,4) and (0,0,-1) with s = -4, the points are reversed so that the side normals
            // face outwards. s keeps its sign for the caps, which use the profile as it stands in
            // the element.
            if (m_a6par3(prof.points.data(), prof.used / 3, area) == 0) s = dot3(area, direction);
            if (s < 0)
                reversePoints(prof.points.data(), tangents ? prof.tangents.data() : nullptr, prof.used,
                              prof.sizes.data(), prof.kinds.data(), prof.pieces);
        }
        if (boxMode() != 2 &&
            agrmsrlv(prof.points.data(), tangents ? prof.tangents.data() : nullptr, prof.sizes.data(),
                     prof.kinds.data(), &prof.used, static_cast<int32_t>(prof.sizes.size()), &prof.pieces) != 0)
            return 5;
        // The step above may change the number of points, so it is checked here that at least one
        // is left.
        if (prof.used < 3) return 6;

        // The grid: row j is the profile moved by path point j - path point 0.
        const int64_t cols = prof.used / 3, rows = path.used / 3;
        const int64_t total = 3 * cols * rows;
        // Tested in 64 bits before the sizes are narrowed to int32 below. A profile of 4 points on
        // a path of 3 needs 36 values.
        if (total > kStackDoubles) return 10;
        WorkArray vertices, normals;
        if (vertices.takeRaw(size_t(total)) || (tangents && normals.takeRaw(size_t(total)))) return 10;
        const double* q = path.points.data();
        for (int64_t j = 0; j < rows; ++j) {
            double o[3];
            // The offset of row 0 is zero, so the first copy lies exactly on the profile.
            sub3(q + 3 * j, q, o);
            const double* tq = path.tangents.data() + 3 * j;
            for (int64_t i = 0; i < cols; ++i) {
                // Row by row, three values to a point: with 4 columns, point 2 of row 1 starts at
                // 3 * (1 * 4 + 2) = 18.
                double* v = vertices.data() + 3 * (j * cols + i);
                const double* p = prof.points.data() + 3 * i;
                v[0] = p[0] + o[0], v[1] = p[1] + o[1], v[2] = p[2] + o[2];
                if (tangents) {
                    double* nv = normals.data() + 3 * (j * cols + i);
                    // Normal to both the profile and the path. A profile tangent (1,0,0) and a
                    // path tangent (0,0,1) give (0,-1,0), which points out of a counter-clockwise
                    // profile's lower edge.
                    cross3(prof.tangents.data() + 3 * i, tq, nv);
                    unit3(nv);
                }
            }
        }
        if (boxMode() != 0) {
            double box[6];
            if (const int32_t st = agBoxOfPoints(vertices.data(), static_cast<int32_t>(cols * rows), box, 1))
                return st;
        }

        if (room_ < 1) return 1;
        // The first word is kept for the header, which can be written only when the final length
        // is known.
        int32_t used = 1;
        // Taken before the steps below change the modes, because the caps need the values on
        // entry.
        const int32_t entryDirect = directDraw(), entry26 = opt(26);
        bool textured = false;
        if (boxMode() != 2) {
            WorkArray tex;
            if (outlineMode() != 0) {
                // Not put back here; SavedModes in agsmv does that.
                opt(27) = 1;
            } else if (texturing()) {
                // Two texture values for each grid point, in the same order as the vertices.
                if (tex.takeRaw(size_t(2 * cols * rows))) return 10;
                const AgTextureState& t = TextureMapState;
                if (t.variant != 0) {
                    agPlaneTexCoords(vertices.data(), static_cast<int32_t>(cols * rows), 3, t.frame, t.uScale,
                                     t.vScale, tex.data());
                } else if (const int32_t st = agsmtexvv(vertices.data(), static_cast<int32_t>(3 * cols),
                                                        static_cast<int32_t>(total), profileText_.data(),
                                                        profileStream, pathText_.data(), pathStream, t.frame,
                                                        t.uScale, t.vScale, tex.data())) {
                    return st;
                }
                textured = true;
            }
            int32_t w = 0;
            if (const int32_t st = agamsmtv(vertices.data(), tangents ? normals.data() : nullptr,
                                            textured ? tex.data() : nullptr, static_cast<int32_t>(3 * cols),
                                            static_cast<int32_t>(total), prof.sizes.data(), prof.kinds.data(),
                                            prof.pieces, path.sizes.data(), path.kinds.data(), path.pieces, out_ + 1,
                                            room_ - 1, &w))
                return st;
            used += w;
        }

        if (solid) {
            WorkArray end;
            if (end.take(size_t(profileWords_))) return 10;
            double o[3];
            // The far cap lies at the path's last point, so it gets the offset of the last grid
            // row.
            sub3(q + 3 * (rows - 1), q, o);
            a7Translate(o, profile, profileWords_, end.data());
            double n[3];
            if (outlineMode() == 0 && textNormal(profile, n)) {
                // A text profile brings its own normal, which decides the cap's side in place of
                // the area found above.
                s = dot3(direction, n);
                directDraw() = 0;
            }
            const CapJob job{profile, profileWords_, end.data(), profileWords_, s, textured, entryDirect, entry26};
            if (const int32_t st = writeCaps(job, out_, room_, &used)) return st;
        }
        // In box-only mode, or when nothing follows the header word, written stays 0.
        if (boxMode() == 2 || used < 2) return 0;
        // The code tells an outline, a closed solid and an open surface apart. The count leaves
        // out the header itself.
        out_[0] = header(outlineMode() != 0 ? 35 : solid ? 39 : 38, used - 1);
        *written = used;
        return 0;
    }

private:
    const double* e_;
    double* out_;
    int32_t room_;
    int32_t profileWords_ = 0, pathWords_ = 0;
    // Members, because the texture step and the start direction still read these streams after the
    // conversion.
    WorkArray profileText_, pathText_;
};

}  // namespace
}  // namespace kv::solidgen

using namespace kv::solidgen;

int32_t agsmv(const double* element, double* out, int32_t capacity, int32_t* written)
{
    // Tested before any mode is saved or changed, so a refused element needs nothing undone.
    if (!finiteElement(element)) {
        *written = 0;
        return kv::fail(2);
    }
    // Must be made before the run, which changes options and direct drawing; its destructor then
    // covers success and failure alike.
    SavedModes keep;
    kv::WorkLevel level("agsmv");
    const int32_t s = ParallelSweep(element, out, capacity).run(written);
    if (s != 0) *written = 0;
    return s ? kv::fail(s) : 0;
}
