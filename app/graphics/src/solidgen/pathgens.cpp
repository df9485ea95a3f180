// The generators of sweeps along paths: axis-fixed sweeps (40 surface, 41
// solid) and boards (105), rotating sweeps (36, 37), scaled sweeps (116,
// 123), prisms (125), pyramids (126) and frustums (127). The profile is
// placed along the path by the path sweeps, the side surface goes out as a
// sweep mesh, and a solid on an open path (or a tapered one) is closed by
// the profile and its copy carried onto the path's end, that copy scaled
// to the end scale.
//
// Invariants
//  - Only words inside the element's own count are read; the element is
//    never written (the fixed axis is swept from a copy).
//  - Options (box mode among them), GlDirectDraw and the attribute depth
//    are as on entry on every exit (SavedModes).
//  - A closed path never gets caps unless the sweep tapers.
#include <cmath>
#include <vector>

#include "db/transform.h"
#include "graphics/boxes.h"
#include "graphics/meshout.h"
#include "graphics/pathsweep.h"
#include "graphics/services.h"
#include "graphics/shapes.h"
#include "graphics/solids.h"
#include "graphics/sweepcore.h"
#include "graphics/texcoords.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/plane.h"
#include "hlwaz/status.h"
#include "solid/measure.h"
#include "solid/streamtools.h"
#include "gensupport.h"

namespace kv::solidgen {
namespace {

// The system whose world-to-local map carries frame A onto frame B.
void carry(const double* A, const double* B, double* C)
{
    // M_C = M_B^T M_A; O_C = O_A - M_C^T O_B.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The axes are the rows of each frame, so this sends axis k of A to axis k of B, given
            // orthonormal frames. For the origin, M_C (O_A - O_C) = M_C M_C^T O_B = O_B. The
            // origin needs the finished matrix, hence the second loop, and C must not overlap A or
            // B.
            double v = 0;
            for (int k = 0; k < 3; ++k) v += B[3 + 3 * k + i] * A[3 + 3 * k + j];
            C[3 + 3 * i + j] = v;
        }
    for (int j = 0; j < 3; ++j) {
        double v = 0;
        for (int i = 0; i < 3; ++i) v += C[3 + 3 * i + j] * B[i];
        C[j] = A[j] - v;
    }
}

// Fixed sweeps through agsmnb with an axis read from the element, Turning through agsmnav with a
// length and an end scale. The family also decides which status a failed sweep reports.
enum class Family { Fixed, Turning };

// Handles one element in one call of run: it finds the parts, turns profile and path into streams,
// sweeps them into a vertex grid, writes the side mesh behind a reserved header word and then adds
// the caps. The element and the output belong to the caller.
class PathSweepGen {
public:
    PathSweepGen(const double* e, double* out, int32_t room, Family f) : e_(e), out_(out), room_(room), family_(f) {}

    int32_t run(int32_t* written)
    {
        *written = 0;
        code_ = code32(e_);
        // Every code other than these three counts as a solid, which turns on both the winding
        // test and the caps.
        solid_ = code_ != 40 && code_ != 36 && code_ != 116;
        profileWords_ = partWords(e_, 1);
        if (profileWords_ == 0) return 5;
        pathWords_ = partWords(e_, 1 + int64_t{profileWords_});
        if (pathWords_ == 0) return 5;
        // Index of the first parameter word, behind the header, the profile and the path. The
        // count excludes the header, so the last readable index equals the count. With 17 profile
        // words and 7 path words, after is 25 and an axis needs a count of at least 27.
        const int64_t after = 1 + int64_t{profileWords_} + pathWords_;
        const int64_t count = countOf(e_);
        const double* profile = e_ + 1;
        const double* pathElement = e_ + 1 + profileWords_;
        double axis[3] = {0, 0, 1};
        double parameter = 0;
        if (family_ == Family::Fixed) {
            if (after + 2 > count) return 5;
            std::copy_n(e_ + after, 3, axis);
        } else if (code_ == 116 || code_ == 123 || code_ == 127) {
            if (after > count) return 5;
            parameter = e_[after];
        }
        double normal[3];
        if (isText(profile) && !textNormal(profile, normal)) return 5;

        int32_t profileStream = 0, pathStream = 0;
        if (const int32_t s = shapeToPath(profile, profileText_, &profileStream)) return s;
        if (profileStream == 0) return 6;
        if (const int32_t s = shapeToPath(pathElement, pathText_, &pathStream)) return s;

        // With an end scale of 1 the profile keeps its size, which is what the fixed family and
        // codes 36 and 37 use. Code 125 keeps that scale too but passes its real path length.
        double L = 0, b = 1;
        if (family_ == Family::Turning && code_ != 36 && code_ != 37) {
            double length = 0;
            if (a8clen(pathText_.data(), pathStream, &length) != 0) return 2;
            L = length;
            if (code_ == 116 || code_ == 123) b = parameter;
            if (code_ == 126) b = 0;
            if (code_ == 127) {
                const double h = parameter;
                // The negated comparison turns away a height that is too small and a NaN alike.
                if (!(h > lengthTolerance())) return 6;
                if (h < length) {
                    // The scale falls evenly to 0 over the full path length. With length 10 and h
                    // = 4, b is 0.6 and the path is cut at 4.
                    b = (length - h) / length;
                    L = h;
                    // The stream is shortened in place and pathStream updated, so the end point
                    // and end direction read further down are those of the cut.
                    if (const int32_t s = agPathCutAt(h, pathText_.data(), pathStream, &pathStream)) return s;
                } else {
                    b = 0;  // the cut lies at or past the apex: a pyramid
                }
            }
        }

        // This one flag decides whether normals exist at all. Every later choice between a normals
        // array and a null pointer hangs on it, so the two must stay in step.
        const bool tangents = outlineMode() == 0 && boxMode() != 2 && PickWindowNumber == 0;
        PointList prof;
        if (const int32_t s = profilePoints(profileText_.data(), profileStream, tangents, prof, 9)) return s;

        double S[3] = {0, 0, 0}, D[3] = {0, 0, 0}, E[3] = {0, 0, 0}, ED[3] = {0, 0, 0};
        int32_t closed = 0;
        if (const int32_t s = agrdGetSE(pathText_.data(), pathStream, S, D, E, ED, &closed)) return s;
        if (closed) {
            // Carried all the way round, the profile ends as it started.
            std::copy_n(S, 3, E);
            std::copy_n(D, 3, ED);
        }
        double s = 0;
        if (solid_ && outlineMode() == 0 && boxMode() != 2) {
            double area[3];
            // The sign of s tells whether the profile winds with the start direction or against
            // it. The point list is reversed when it is negative, but s keeps its sign on purpose:
            // the caps are made from the element's own profile, which has not been reversed.
            if (m_a6par3(prof.points.data(), prof.used / 3, area) == 0) s = dot3(area, D);
            if (s < 0)
                reversePoints(prof.points.data(), tangents ? prof.tangents.data() : nullptr, prof.used,
                              prof.sizes.data(), prof.kinds.data(), prof.pieces);
        }
        if (boxMode() != 2 &&
            agrmsrlv(prof.points.data(), tangents ? prof.tangents.data() : nullptr, prof.sizes.data(),
                     prof.kinds.data(), &prof.used, static_cast<int32_t>(prof.sizes.size()), &prof.pieces) != 0)
            return 5;
        // The call above can change prof.used, so the test for at least one remaining point comes
        // after it. From here on the station length is fixed.
        if (prof.used < 3) return 6;

        // The mesh, its arrays grown while the sweep finds them short.
        const int32_t a = prof.used;
        // The piece tables are sized once from the path's record count with some slack. The retry
        // loop below enlarges the vertex and normal arrays alone.
        const int32_t pathPieceCap = recordCount(pathText_.data(), pathStream) + 100;
        std::vector<int32_t> pathSizes(size_t(pathPieceCap), 0), pathKinds(size_t(pathPieceCap), 0);
        int32_t meshWritten = 0, pathPieces = 0;
        WorkArray vertices, normals, start, startTangents;
        if (start.takeRaw(size_t(a)) || (tangents && startTangents.takeRaw(size_t(a)))) return 10;
        // The sweeps move the profile in place, so an attempt that ran short leaves it part of the
        // way along the path. Each retry starts again from this copy.
        std::copy_n(prof.points.data(), a, start.data());
        if (tangents) std::copy_n(prof.tangents.data(), a, startTangents.data());
        // The first attempt has room for at least 64 stations. With a = 300 that is 19200 doubles,
        // unless kPathStep is larger.
        size_t size = std::max<size_t>(kPathStep, size_t(a) * 64);
        for (;;) {
            // The fixed family reports every sweep failure as 4, while the turning family passes
            // its own status on. The same split appears at the later checks.
            if (int64_t(size) > kStackDoubles) return family_ == Family::Fixed ? 4 : 10;
            if (vertices.takeRaw(size) || (tangents && normals.takeRaw(size))) return 10;
            std::copy_n(start.data(), a, prof.points.data());
            if (tangents) std::copy_n(startTangents.data(), a, prof.tangents.data());
            int32_t st = 0;
            if (family_ == Family::Fixed) {
                double ax[3] = {axis[0], axis[1], axis[2]};
                st = agsmnb(prof.points.data(), tangents ? prof.tangents.data() : nullptr, a, pathText_.data(),
                            pathStream, ax, vertices.data(), tangents ? normals.data() : nullptr,
                            static_cast<int32_t>(size), &meshWritten, pathSizes.data(), pathKinds.data(),
                            pathPieceCap, &pathPieces);
            } else {
                st = agsmnav(L, b, prof.points.data(), tangents ? prof.tangents.data() : nullptr, a,
                             pathText_.data(), pathStream, vertices.data(), tangents ? normals.data() : nullptr,
                             static_cast<int32_t>(size), &meshWritten, pathSizes.data(), pathKinds.data(),
                             pathPieceCap, &pathPieces);
            }
            if (st == 0) break;
            // Status 1 means the arrays were too short, and the size is doubled. Other failures
            // would repeat at any size, so they end the loop.
            if (st != 1) return family_ == Family::Fixed ? 4 : st;
            size *= 2;
        }
        // A short attempt that was followed by a good one is no error for the caller, so the
        // status it may have left is cleared.
        azerr = 0;
        // A side surface needs two stations at least, and the caps below take the first and the
        // last row as different rows.
        if (meshWritten < 2 * a) return family_ == Family::Fixed ? 4 : 6;
        const int64_t rows = meshWritten / a;
        if (boxMode() != 0) {
            double box[6];
            if (const int32_t st = agBoxOfPoints(vertices.data(), meshWritten / 3, box, 1)) return st;
        }

        if (room_ < 1) return 1;
        // Word 0 is kept for the header, whose count is not known until the caps have been
        // written.
        int32_t used = 1;
        // Both settings are noted before the cap code can change them, because CapJob needs the
        // values that were in force on entry.
        const int32_t entryDirect = directDraw(), entry26 = opt(26);
        bool textured = false;
        if (boxMode() != 2) {
            WorkArray tex;
            if (outlineMode() != 0) {
                opt(27) = 1;
            } else if (texturing()) {
                if (tex.takeRaw(size_t(2 * (meshWritten / 3)))) return 10;
                const AgTextureState& t = TextureMapState;
                // A nonzero variant maps the vertices through the plane of the texture frame.
                // Variant 0 uses the profile and path streams to place the pairs along the sweep.
                if (t.variant != 0) {
                    agPlaneTexCoords(vertices.data(), meshWritten / 3, 3, t.frame, t.uScale, t.vScale, tex.data());
                } else if (const int32_t st = agsmtexvv(vertices.data(), a, meshWritten, profileText_.data(),
                                                        profileStream, pathText_.data(), pathStream, t.frame,
                                                        t.uScale, t.vScale, tex.data())) {
                    return st;
                }
                textured = true;
            }
            int32_t w = 0;
            if (const int32_t st = agamsmtv(vertices.data(), tangents ? normals.data() : nullptr,
                                            textured ? tex.data() : nullptr, a, meshWritten, prof.sizes.data(),
                                            prof.kinds.data(), prof.pieces, pathSizes.data(), pathKinds.data(),
                                            pathPieces, out_ + 1, room_ - 1, &w))
                return family_ == Family::Fixed ? 7 : st;
            used += w;
        }

        // On a closed path without scaling the last row meets the first, so there is no opening to
        // cover. A closed path with b = 0.5 ends in a smaller row and does get caps.
        if (solid_ && !(closed && b == 1.0)) {
            const double* first = vertices.data();
            const double* last = vertices.data() + (rows - 1) * a;
            if (outlineMode() == 0 && textNormal(profile, normal)) {
                // When textNormal supplies a plane normal, the facing is taken from it in place of
                // the area vector of the expanded points.
                s = dot3(D, normal);
                directDraw() = 0;
            }
            // The end cap: the profile carried from the first row's frame to
            // the last row's (none for a pyramid).
            WorkArray end;
            int32_t endWords = 0;
            bool haveEnd = b != 0;
            if (haveEnd) {
                double A[12], B[12], C[12];
                // The frames may find no edge to work from. haveEnd then turns false and the solid
                // gets its start cap alone, as a pyramid does.
                if (const int32_t st = frames(first, last, a, D, ED, A, B, &haveEnd)) return st;
                if (haveEnd) {
                    carry(A, B, C);
                    if (end.take(size_t(profileWords_))) return 10;
                    // The element's own profile is carried, not the vertices of the last row, so
                    // the end cap is expanded from the same shape as the start cap.
                    a7TransformMatrix(C, profile, profileWords_, end.data());
                    endWords = profileWords_;
                    if (b != 1.0)
                        if (const int32_t st = scaleCap(B, b, end, &endWords)) return st;
                }
            }
            if (outlineMode() == 0 && boxMode() != 2) opt(18) = 0;
            if (haveEnd) {
                const CapJob job{profile, profileWords_, end.data(), endWords, s, textured, entryDirect, entry26};
                if (const int32_t st = writeCaps(job, out_, room_, &used)) return st;
            } else if (const int32_t st = startCapOnly(profile, s, &used)) {
                return st;
            }
        }
        // In box mode 2 the box has been taken and no stream is reported, so the written count
        // stays 0 although the caps were run.
        if (boxMode() == 2 || used < 2) return 0;
        // The count excludes the header itself: 120 used words give a count of 119.
        out_[0] = header(outlineMode() != 0 ? 35 : solid_ ? 39 : 38, used - 1);
        *written = used;
        return 0;
    }

private:
    // Frames A (first row) and B (last row) of the caps; *ok false when the
    // first row has no two distinct vertices to give them.
    int32_t frames(const double* first, const double* last, int32_t a, const double* D, const double* ED, double* A,
                   double* B, bool* ok)
    {
        const double eps = lengthTolerance();
        const int32_t np = a / 3;
        *ok = false;
        if (family_ == Family::Fixed) {
            double nA[3], nB[3];
            // A row of a fixed-axis sweep need not be square to the path, so its Z comes from its
            // own vertices and not from D and ED.
            if (m_a6pnr3(first, np, nA) != 0 || m_a6pnr3(last, np, nB) != 0) return 9;
            for (int32_t k = 1; k < np; ++k)
                if (dist2(first + 3 * k, first) > eps * eps) {
                    m_a6tm3z(first, first + 3 * k, nA, A);
                    // The same vertex pair serves both frames. Picking the pair separately in each
                    // row would turn the end cap relative to the mesh.
                    m_a6tm3z(last, last + 3 * k, nB, B);
                    *ok = true;
                    return 0;
                }
            return 0;
        }
        double d0[3] = {D[0], D[1], D[2]}, d1[3] = {ED[0], ED[1], ED[2]};
        // Rows of the turning family take the path's directions at start and end as Z, on unit
        // copies because D and ED belong to the caller.
        unit3(d0);
        unit3(d1);
        for (int32_t k = 0; k + 1 < np; ++k)
            if (dist2(first + 3 * k + 3, first + 3 * k) > eps * eps) {
                m_a6tm3z(first + 3 * k, first + 3 * k + 3, d0, A);
                m_a6tm3z(last + 3 * k, last + 3 * k + 3, d1, B);
                *ok = true;
                return 0;
            }
        return 0;
    }

    // The end cap expanded on its own (box mode 0, no texture pairs, out of
    // drawing mode) and scaled about frame B by the end scale; the caps are
    // written from this primitive stream under the caller's modes.
    int32_t scaleCap(const double* B, double b, WorkArray& end, int32_t* words)
    {
        WorkArray expanded;
        int32_t w = 0;
        {
            // The three modes are switched off just for the expansion and put back before its
            // status is looked at. The early return for a failed allocation leaves them to the
            // SavedModes in generate.
            const int32_t box = opt(12), o26 = opt(26), direct = directDraw();
            opt(12) = 0, opt(26) = 0, directDraw() = 0;
            size_t size = kPathStep;
            int32_t st = 0;
            for (;;) {
                if (expanded.take(size)) return 10;
                st = agpln3(end.data(), *words, expanded.data(), static_cast<int32_t>(size), &w);
                if (st != 1 || int64_t(size) * 2 > kStackDoubles) break;
                size *= 2;
            }
            opt(12) = box, opt(26) = o26, directDraw() = direct;
            if (st) return st;
        }
        // The record is frame B followed by three equal factors. B starts at a vertex of the last
        // row, and the carried profile has its matching vertex there, so scaling leaves that
        // vertex on the mesh. With b = 0.5 a vertex 8 away from it ends 4 away.
        double record[15];
        std::copy_n(B, 12, record);
        record[12] = record[13] = record[14] = b;
        int32_t scaled = 0;
        // The scaled stream is written over its own input, so the room is what expanded already
        // holds.
        if (const int32_t st = agsbs2(record, expanded.data(), w, expanded.data(), static_cast<int32_t>(expanded.size()),
                                      &scaled))
            return st;
        // An empty result still asks for one word, so the request is not for zero.
        if (end.take(size_t(std::max(scaled, 1)))) return 10;
        std::copy_n(expanded.data(), scaled, end.data());
        *words = scaled;
        return 0;
    }

    // A pyramid's base: the profile, turned outward.
    int32_t startCapOnly(const double* profile, double s, int32_t* used)
    {
        int32_t w = 0;
        if (const int32_t st = agpln3(profile, profileWords_, out_ + *used, room_ - *used, &w)) return st;
        // A positive s means the profile faces along the path and so into the solid at its start.
        // Reversing the stream turns it outward; with a negative s it already faces that way.
        if (outlineMode() == 0 && boxMode() != 2 && s > 0) a8RevStream(out_ + *used, w, out_ + *used);
        *used += w;
        return 0;
    }

    const double* e_;
    double* out_;
    int32_t room_;
    Family family_;
    int32_t code_ = 0;
    bool solid_ = false;
    int32_t profileWords_ = 0, pathWords_ = 0;
    // Both hold path streams made by shapeToPath, whatever kind of shape went in. For a frustum
    // pathText_ holds the path after the cut.
    WorkArray profileText_, pathText_;
};

int32_t generate(const char* name, Family f, const double* element, double* out, int32_t capacity, int32_t* written)
{
    // Elements with values that are not finite are refused before any mode is saved or changed.
    if (!finiteElement(element)) {
        *written = 0;
        return kv::fail(2);
    }
    // Must stay alive for the whole run: the run changes options on the way and returns from many
    // places, relying on this object to restore them.
    SavedModes keep;
    kv::WorkLevel level(name);
    const int32_t s = PathSweepGen(element, out, capacity, f).run(written);
    // A failed run may have left part of a stream in out, so the count is set to 0 to keep callers
    // from reading it.
    if (s != 0) *written = 0;
    return s ? kv::fail(s) : 0;
}

}  // namespace
}  // namespace kv::solidgen

using namespace kv::solidgen;

extern "C" KV_EXPORT int32_t agsmv1(const double* element, double* out, int32_t capacity, int32_t* written)
{
    return generate("agsmv1", Family::Fixed, element, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agsmvj(const double* element, double* out, int32_t capacity, int32_t* written)
{
    return generate("agsmvj", Family::Turning, element, out, capacity, written);
}

// Builds a solid of code 41 around the path, with a four-cornered profile standing at the path's
// start and V as the fixed axis, and hands it to agsmv1. The six words after the path are two side
// widths, a height factor and V.
extern "C" KV_EXPORT int32_t agsbv2(const double* element, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    if (!finiteElement(element)) return kv::fail(2);
    const int32_t pathWords = partWords(element, 1);
    // The last of the six parameters sits at index 1 + pathWords + 5, and this must not exceed the
    // count.
    if (pathWords == 0 || 1 + int64_t{pathWords} + 5 > countOf(element)) return kv::fail(5);
    const double* path = element + 1;
    const double* v = path + pathWords;
    const double a = v[0], b = v[1], c = v[2];
    const double V[3] = {v[3], v[4], v[5]};
    kv::WorkLevel level("agsbv2");
    WorkArray stream;
    int32_t words = 0;
    if (const int32_t s = shapeToPath(path, stream, &words)) return kv::fail(s);
    double S[3] = {0, 0, 0}, T[3] = {0, 0, 0};
    if (const int32_t s = agrdGetS(stream.data(), words, S, T)) return kv::fail(s);
    unit3(T);
    double N[3];
    cross3(V, T, N);
    // N points sideways from both V and the path. It vanishes when V is zero or runs along the
    // start tangent, and then the profile has no width direction, hence 9.
    if (!(std::sqrt(dot3(N, N)) > lengthTolerance())) return kv::fail(9);
    unit3(N);
    const int64_t n = pathWords;
    WorkArray e;
    // The words add up as three headers, 12 for the corners, 3 for the normal, n for the path and
    // 3 for the axis, which is n + 21.
    if (e.take(size_t(n + 21))) return kv::fail(10);
    double* w = e.data();
    w[0] = header(41, static_cast<int32_t>(n + 20));
    w[1] = header(25, 16);
    w[2] = header(8, 12);
    double* P = w + 3;
    for (int k = 0; k < 3; ++k) {
        // With S at the origin, N = (1, 0, 0), V = (0, 0, 1), a = 2, b = 1 and c = 5, the corners
        // are (2, 0, 0), (2, 0, 5), (-1, 0, 5) and (-1, 0, 0). V is not made unit length here, so
        // V = (0, 0, 2) would double the height to 10.
        P[k] = S[k] + a * N[k];
        P[3 + k] = P[k] + c * V[k];
        P[6 + k] = P[3 + k] - (a + b) * N[k];
        P[9 + k] = S[k] - b * N[k];
    }
    m_a6pnr3(P, 4, w + 15);
    std::copy_n(path, n, w + 18);
    std::copy_n(V, 3, w + 18 + n);
    // With this option set, the caller gets the built element itself and not its mesh, so the room
    // is checked here.
    if (agOptions.ints[0] == 1) {
        if (capacity < n + 21) return kv::fail(1);
        std::copy_n(w, n + 21, out);
        *written = static_cast<int32_t>(n + 21);
        return 0;
    }
    return agsmv1(w, out, capacity, written);
}

extern "C" KV_EXPORT void agStartPathSweepGenerators(void)
{
    // The current table is read first and written back whole, so entries other than these three
    // keep their bindings.
    AgGenerators g = agGenerators();
    KV_BIND(g, agsmv1, agsmv1);
    KV_BIND(g, agsmvj, agsmvj);
    KV_BIND(g, agsbv2, agsbv2);
    agSetGenerators(&g);
}
