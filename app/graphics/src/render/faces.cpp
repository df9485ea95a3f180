// Faces through the GLU tessellator: the face drawers of the player (3D and
// 2D), the edges of faces, and the tessellator callbacks shared with the
// text drawers.
//
// Small faces go to the batch (agpl2pl) or to own drawing (ajtria, ajtria2);
// the others to one of two tessellators kept for the program (odd winding,
// no combine callback, so a face whose edges cross is an error). A face the
// tessellator rejects is repaired in a copy (vertices welded, planarity
// fixed by the expansion engine) and tessellated again, and as a last
// resort triangulated in fill mode 4; a face that still fails is dumped
// under "エラーの面" and its status returned.
//
// A face bounded by a curve (circle, ellipse, composite curve) is drawn as
// the face of its outline's closed polyline at the view's tolerance: by own
// drawing when that is convex, else tessellated, where the bridges that join
// a composite curve's holes to its outer boundary cancel out.
//
// Invariants
//  - A tessellator's vertex callback is installed again only when the
//    vertex layout (its marker) changes.
//  - The kernel tolerance, expansion option 18, FillMode and GL_NORMALIZE
//    are given back on every path, error exits included; the work level of
//    a call closes on every exit.
//  - The caller's stream is never written: repairs work on copies.
//  - Faces drawn before a failing face stay in the list.
//  - A 3D face's own normal goes inside the tessellator's brackets, and
//    GL_NORMALIZE and the closing edge flag are settled only before anything
//    else draws: each state set outside a bracket while a display list is
//    compiled closes the list's vertex block, and one block per face made
//    lists of many faces slow to play. What each primitive is drawn with
//    stays as it was.
//  - Every polygon is checked for finite locations before GLU sees it
//    (finitePoints); a face that fails ends the run with 2 (3D) or 3 (2D).
#include <algorithm>

#include "graphics/facerepairhooks.h"
#include "graphics/playerhooks.h"
#include "hlwa6/loop.h"
#include "hlwa6/plane.h"
#include "hlwad/heap.h"
#include "hlwad/takes.h"
#include "hlwaz/status.h"
#include "render/faces.h"

using namespace kvrender;

namespace {

// One of the two face tessellators and the marker of its vertex callback.
struct FaceTess {
    GLUtesselator* tess = nullptr;
    int32_t marker = 0;
};
FaceTess& solidTess() {
    static FaceTess t;
    return t;
}
FaceTess& flatTess() {
    static FaceTess t;
    return t;
}

template <class F> _GLUfuncptr callback(F f) { return reinterpret_cast<_GLUfuncptr>(f); }

// The normal the brackets of the polygon being fed open with, and whether
// one was opened.
struct BracketNormal {
    const double* normal = nullptr;
    bool opened = false;
};
BracketNormal& bracketNormal() {
    static BracketNormal b;
    return b;
}

void beginBracket(GLenum mode) {
    glBegin(mode);
    BracketNormal& b = bracketNormal();
    b.opened = true;
    if (b.normal) glNormal3dv(b.normal);
}

bool ready(FaceTess& t) {
    if (t.tess) return true;
    t.tess = gluNewTess();
    if (!t.tess) return false;
    gluTessCallback(t.tess, GLU_TESS_BEGIN, callback(beginBracket));
    gluTessCallback(t.tess, GLU_TESS_END, callback(glEnd));
    gluTessCallback(t.tess, GLU_TESS_EDGE_FLAG, callback(glEdgeFlag));
    gluTessCallback(t.tess, GLU_TESS_ERROR, callback(ajTessError));
    t.marker = 0;
    return true;
}

void install(FaceTess& t, int32_t marker, _GLUfuncptr vertex) {
    if (t.marker == marker) return;
    gluTessCallback(t.tess, GLU_TESS_VERTEX, vertex);
    t.marker = marker;
}

// The vertex callback of a 3D stride (3 also serves 2D copies at a depth, 5
// their textured form).
_GLUfuncptr vertexCallback(int32_t stride) {
    switch (stride) {
    case 5: return callback(ajTessVertexTexture);
    case 6: return callback(ajTessVertexNormal);
    case 8: return callback(ajTessVertexNormalTexture);
    default: return callback(glVertex3dv);
    }
}

// One polygon of n vertices stride doubles apart, fed from where they lie;
// false (nothing fed) when a location is not finite.
bool feed(GLUtesselator* tess, const double* first, int32_t n, int32_t stride) {
    if (!finitePoints(first, n, stride, 3)) return false;
    gluBeginPolygon(tess);
    for (int32_t i = 0; i < n; ++i) {
        double* p = const_cast<double*>(first + int64_t{i} * stride);
        gluTessVertex(tess, p, p);
    }
    gluEndPolygon(tess);
    return true;
}

// One polygon fed with `normal` (when not null) set inside each bracket; a
// polygon that opens no bracket still leaves the normal current. false
// (nothing fed) when a location is not finite.
bool feedWithNormal(GLUtesselator* tess, const double* first, int32_t n, int32_t stride, const double* normal) {
    BracketNormal& b = bracketNormal();
    b = {normal, false};
    const bool fed = feed(tess, first, n, stride);
    const bool opened = b.opened;
    b = {};
    if (fed && normal && !opened) glNormal3dv(normal);
    return fed;
}

// The face's vertex list drawn as a line record while text faces are drawn.
void textOutline(const Face& f) {
    if (R().TextFaceMode == 0) return;
    int32_t used = 0;
    kv::graphics::playerDrawHooks().ajdLines(f.pointList(), f.values + 1, &used);
}

void setHeader(double* at, int32_t code, int32_t count) {
    const int32_t head[2] = {code, count};
    std::memcpy(at, head, 8);
}

// A work area taken in the caller's work level, taken anew and larger when
// a later need exceeds it (the old one goes with the level).
struct GrowingArea {
    double* at = nullptr;
    int32_t room = 0;

    bool ensure(int64_t doubles)
    {
        if (room >= doubles) return true;
        constexpr int64_t kMost = int64_t{1} << 28;
        if (doubles > kMost) return false;
        const int32_t want = static_cast<int32_t>(std::max(doubles, std::min(2 * int64_t{room}, kMost)));
        double* area = nullptr;
        if (m_adgwbd(want, &area) != 0) return false;
        at = area;
        room = want;
        return true;
    }
};

// The boundary curve of f flattened at the view's tolerance into `area`: one
// closed polyline element from the area's second double (the first is left
// for a face header) with `tail` doubles free behind it; count = the
// polyline's words. A circle's or an ellipse's outline gets `room` words; a
// composite curve's, which grows with its members, as many as it needs. An
// open composite curve is closed as every face boundary is. 0; 1 when the
// boundary cannot be flattened; 10 without memory. azerr is left as it was:
// a face that is skipped, or fits at a retry, is no failure of the run.
int32_t flattenBoundary(const Face& f, bool twoD, int32_t room, int32_t tail, GrowingArea& area, int32_t* count)
{
    const int64_t base = int64_t{f.kind} - (twoD ? 10000 : 0);
    const bool grows = base == 22 || base == 23;
    if (grows) room = std::max(room, area.room - 1 - tail);
    const auto convert = twoD ? E().agOutlineToPolyline2d : E().agOutlineToPolyline;
    const int32_t kept = azerr;
    int32_t result = 0;
    for (;;) {
        if (!area.ensure(int64_t{1} + room + tail)) {
            result = 10;
            break;
        }
        *count = 0;
        const int32_t status =
            convert(static_cast<const double*>(f.pointList()), f.values + 1, area.at + 1, room, count);
        if (status == 0 && *count >= 1 && *count <= room) break;
        if (status != 1 || !grows) {
            result = 1;
            break;
        }
        room *= 2;
    }
    azerr = kept;
    if (result == 0) setHeader(area.at + 1, twoD ? 10008 : 8, *count - 1);
    return result;
}

// What the drawers of both dimensions share: the work level, the outline
// area of faces bounded by curves and the copy area of repairs.
class FaceRun {
protected:
    FaceRun(const char* level, const void* stream, int32_t words)
        : level_(level), s_(stream), n_(stream ? words : 0) {}

    // An area of at least `doubles`, grown when a later face needs more.
    bool copyRoom(int32_t doubles) {
        if (copyRoom_ >= doubles) return true;
        level_.open();
        double* area = nullptr;
        if (m_adgwbd(doubles, &area) != 0) return false;
        copy_ = area;
        copyRoom_ = doubles;
        return true;
    }
    // Runs the planarity repair on the copy (length in / out, in words);
    // the tolerance and option 18 are given back at once.
    int32_t planarityRepair(int32_t* length) {
        ToleranceScope tolerance(1e-11);
        OptionScope split(18, 2);
        return kv::graphics::faceRepairHooks().agpchkEntry(copy_, copyRoom_, length);
    }
    // Hands each face of the repaired copy (length words, containers
    // entered) to feedFace; false as soon as feedFace answers false.
    template <class F> bool eachRepairedFace(int32_t length, bool twoD, F feedFace) {
        for (int32_t pos = 0; pos < length;) {
            const void* at = wordAt(copy_, pos);
            const int32_t code = word(at, 0).lo(), count = word(at, 0).hi();
            if (count < 0 || count >= length - pos) break;
            if (twoD ? code == 10035 || code == 10038 : code == 35 || code == 38 || code == 39) {
                ++pos;
                continue;
            }
            Face g;
            const FaceRead read =
                twoD ? readFace(at, length - pos, {10026}, &g) : readFace(at, length - pos, {25, 26, 65}, &g);
            if (read == FaceRead::Ok && !feedFace(g)) return false;
            pos += count + 1;
        }
        return true;
    }
    // The last resort for a face the tessellator still rejects: own
    // triangulation in fill mode 4; 9 when that fails or draws nothing.
    static int32_t ownTriangulation(const Face& f, AjRunDrawer draw) {
        R().LastGlError = 0;
        int32_t used = 0, status;
        {
            WordScope<int32_t> fill(D().fill[0], 4);
            status = draw(f.at, f.words(), &used);
        }
        return status != 0 || used == 0 ? 9 : 0;
    }
    // The element heads of a run: 0 code, count; false past the end.
    bool head(int32_t pos, int32_t* code, int32_t* count) const {
        const Word w = word(s_, pos);
        *code = w.lo();
        *count = w.hi();
        return *count >= 0 && *count < n_ - pos;
    }

    LazyLevel level_;
    const void* s_;
    int32_t n_;
    GrowingArea outline_;
    double* copy_ = nullptr;
    int32_t copyRoom_ = 0;
    bool normalizing_ = false, edgeFlagOwed_ = false;
};

// ---- 3D faces ---------------------------------------------------------------------

class SolidFaces : FaceRun {
public:
    SolidFaces(const void* stream, int32_t words) : FaceRun("ajdpln", stream, words) {}
    int32_t run(int32_t* out);

private:
    int32_t outline(const Face& f);
    int32_t tessellate(const Face& f, int32_t stride, int32_t n);
    int32_t repair(const Face& f, const double* normal);
    // GL_NORMALIZE on for a face whose normal is computed, off for the
    // others (as the face before left it).
    void normalize(bool on) {
        if (on == normalizing_) return;
        if (on) {
            glEnable(GL_NORMALIZE);
        } else {
            glDisable(GL_NORMALIZE);
        }
        normalizing_ = on;
    }
    // The edge flag each tessellated face closes with; the tessellator sets
    // it before its first vertex, so it is owed only to other drawing.
    void settleEdgeFlag() {
        if (!edgeFlagOwed_) return;
        glEdgeFlag(GL_TRUE);
        edgeFlagOwed_ = false;
    }
    // Before any drawing but the next tessellated face, and on every exit.
    void settle() {
        settleEdgeFlag();
        normalize(false);
    }
    int32_t errorEnd(int32_t pos, const void* face, int32_t words, int32_t status, int32_t* out) {
        settle();
        *out = pos + words;
        dumpFailingFace(face, words);
        return kv::fail(status);
    }
};

int32_t SolidFaces::run(int32_t* out) {
    R().LastGlError = 0;
    R().TexGenState = 0;
    int32_t pos = 0;
    while (pos < n_) {
        int32_t code = 0, count = 0;
        if (!head(pos, &code, &count)) break;
        if (code == 35 || code == 38 || code == 39) {
            ++pos;
            continue;
        }
        const void* at = wordAt(s_, pos);
        Face f;
        const FaceRead read = readFace(at, n_ - pos, {25, 26, 65}, &f);
        if (read == FaceRead::NotAFace) break;
        if (read == FaceRead::Damaged) return errorEnd(pos, at, count + 1, 2, out);
        if (outlineKind(f.kind, false)) {
            settle();
            if (const int32_t status = outline(f)) return errorEnd(pos, at, f.words(), status, out);
            pos += f.words();
            continue;
        }
        const int32_t stride = stride3d(f.kind);
        if (stride == 0) return errorEnd(pos, at, f.words(), 2, out);
        const int32_t n = f.values / stride;
        if (n <= 4) {
            settle();
            int32_t used = 0;
            agpl2pl(at, n_ - pos, &used);
            if (used > 0) {
                pos += used;
                continue;
            }
            if (const int32_t status = ajtria(at, n_ - pos, &used)) return errorEnd(pos, at, f.words(), status, out);
            if (used > 0) {
                pos += used;
                continue;
            }
        }
        if (const int32_t status = tessellate(f, stride, n)) return errorEnd(pos, at, f.words(), status, out);
        pos += f.words();
    }
    settle();
    *out = pos;
    return 0;
}

// A face bounded by a curve, drawn as the face of its outline's closed
// polyline with the face's own code and normal.
int32_t SolidFaces::outline(const Face& f)
{
    constexpr int32_t kRoom = 3000;
    level_.open();
    int32_t count = 0;
    if (const int32_t status = flattenBoundary(f, false, kRoom, 3, outline_, &count)) {
        if (status != 1) return status;
        dumpFailingFace(f.at, f.words());  // skipped
        return 0;
    }
    const int32_t normalWords = hasStoredNormal(f.code) ? 3 : 0;
    double* at = outline_.at;
    if (normalWords) std::memcpy(at + 1 + count, f.storedNormal(), 3 * sizeof(double));
    setHeader(at, f.code, count + normalWords);
    const int32_t words = 1 + count + normalWords;
    int32_t used = 0;
    if (const int32_t status = ajtria(at, words, &used)) return status;
    Face g;
    if (used > 0 || readFace(at, words, {f.code}, &g) != FaceRead::Ok || g.values < 9) return 0;
    return tessellate(g, 3, g.values / 3);
}

int32_t SolidFaces::tessellate(const Face& f, int32_t stride, int32_t n) {
    const double* p = f.points();
    FaceTess& t = solidTess();
    if (!ready(t)) return 10;
    double normal[3];
    const bool computed = f.code == 26;
    normalize(computed);
    if (computed) {
        m_a6parx(p, n, stride, normal);
    } else {
        std::memcpy(normal, f.storedNormal(), sizeof normal);
    }
    const int32_t last = stride == 3 && n > 1 && sameXYZ(p, p + int64_t{n - 1} * 3) ? n - 1 : n;
    install(t, stride, vertexCallback(stride));
    const double* faceNormal = stride == 3 || stride == 5 ? normal : nullptr;
    faceTexturing(f, stride == 5 || stride == 8, false);
    if (!feedWithNormal(t.tess, p, last, stride, faceNormal)) return 2;
    edgeFlagOwed_ = true;
    if (R().LastGlError) return repair(f, faceNormal);
    if (R().TextFaceMode != 0) {
        settleEdgeFlag();
        textOutline(f);
    }
    return 0;
}

int32_t SolidFaces::repair(const Face& f, const double* normal) {
    R().LastGlError = 0;
    const int32_t words = f.words();
    if (!copyRoom(3 * words)) return 10;
    std::memcpy(copy_, f.at, sizeof(double) * words);
    kv::graphics::faceRepairHooks().agFaceWeldVertices(copy_, words);
    int32_t length = words;
    if (const int32_t r = planarityRepair(&length)) {
        if (length >= 0 && length < copyRoom_) {
            const int32_t count = word(copy_, length).hi();
            const int32_t shown = count >= 0 && count < copyRoom_ - length ? count + 1 : 1;
            dumpFailingFace(wordAt(copy_, length), shown);
        }
        return r + 100;
    }
    FaceTess& t = solidTess();
    const bool fed = eachRepairedFace(std::clamp(length, 0, copyRoom_), false, [&](const Face& g) {
        if (const int32_t stride = stride3d(g.kind)) {
            install(t, stride, vertexCallback(stride));
            if (!feedWithNormal(t.tess, g.points(), g.values / stride, stride, normal)) return false;
            edgeFlagOwed_ = true;
        }
        return true;
    });
    settleEdgeFlag();
    if (!fed) return 2;
    if (R().LastGlError) return ownTriangulation(f, ajtria);
    textOutline(f);
    return 0;
}

// ---- 2D faces ---------------------------------------------------------------------

class FlatFaces : FaceRun {
public:
    FlatFaces(const void* stream, int32_t words)
        : FaceRun("ajdplv", stream, words), depth_(ajwGetDrawDepth()) {}
    int32_t run(int32_t* out);

private:
    int32_t outline(const Face& f);
    int32_t tessellate(const Face& f, int32_t stride, int32_t n);
    // Feeds one polygon at the depth: 0, 3 a location not finite (nothing
    // fed) or 10 no memory for the copies.
    int32_t feedFlat(const double* points, int32_t n, int32_t stride);
    int32_t errorEnd(const void* face, int32_t words, int32_t status) {
        dumpFailingFace(face, words);
        return kv::fail(status);
    }

    double depth_;
    double* scratch_ = nullptr;
    int32_t scratchRoom_ = 0;
};

int32_t FlatFaces::run(int32_t* out) {
    R().LastGlError = 0;
    int32_t pos = 0;
    bool flatAtZero = false;
    while (pos < n_) {
        int32_t code = 0, count = 0;
        if (!head(pos, &code, &count)) break;
        if (code == 10035 || code == 10038) {
            ++pos;
            continue;
        }
        const void* at = wordAt(s_, pos);
        Face f;
        const FaceRead read = readFace(at, n_ - pos, {10026}, &f);
        if (read == FaceRead::NotAFace) break;
        if (read == FaceRead::Damaged) return errorEnd(at, count + 1, 3);
        if (outlineKind(f.kind, true)) {
            if (const int32_t status = outline(f)) return errorEnd(at, f.words(), status);
            flatAtZero = depth_ == 0;
            pos += f.words();
            continue;
        }
        const int32_t stride = stride2d(f.kind);
        if (stride == 0) return errorEnd(at, f.words(), 3);
        flatAtZero = depth_ == 0 && stride == 2;
        const int32_t n = f.values / stride;
        if (n <= 5 || D().fill[0] == 4) {
            int32_t used = 0;
            if (const int32_t status = ajtria2(at, n_ - pos, &used)) return errorEnd(at, f.words(), status);
            if (used > 0) {
                pos += used;
                continue;
            }
        }
        if (const int32_t status = tessellate(f, stride, n)) return errorEnd(at, f.words(), status);
        pos += f.words();
    }
    *out = pos;
    if (flatAtZero && R().FaceEdgeMode == 1) {
        int32_t used = 0;
        ajdple(s_, pos, &used);
    }
    return 0;
}

int32_t FlatFaces::outline(const Face& f)
{
    constexpr int32_t kRoom = 2000;
    level_.open();
    int32_t count = 0;
    if (const int32_t status = flattenBoundary(f, true, kRoom, 0, outline_, &count)) {
        if (status != 1) return status;
        dumpFailingFace(f.at, f.words());  // skipped
        return 0;
    }
    double* at = outline_.at;
    setHeader(at, 10026, count);
    int32_t used = 0;
    if (const int32_t status = ajtria2(at, 1 + count, &used)) return status;
    Face g;
    if (used > 0 || readFace(at, 1 + count, {10026}, &g) != FaceRead::Ok || g.values < 6) return 0;
    return tessellate(g, 2, g.values / 2);
}

int32_t FlatFaces::feedFlat(const double* points, int32_t n, int32_t stride) {
    FaceTess& t = flatTess();
    if (!finitePoints(points, n, stride, 2) || !finitePoints(&depth_, 1, 1, 1)) return 3;
    if (depth_ == 0) {
        install(t, stride, stride == 2 ? callback(glVertex2dv) : callback(ajTessVertexTexture2d));
        gluBeginPolygon(t.tess);
        for (int32_t i = 0; i < n; ++i) {
            const double* p = points + int64_t{i} * stride;
            double location[3] = {p[0], p[1], 0};
            gluTessVertex(t.tess, location, const_cast<double*>(p));
        }
        gluEndPolygon(t.tess);
        return 0;
    }
    // Copies (x, y, depth) or (x, y, depth, u, v), alive until the polygon ends.
    const int32_t width = stride + 1;
    if (scratchRoom_ < n * width) {
        level_.open();
        double* area = nullptr;
        if (m_adgwbd(n * width, &area) != 0) return 10;
        scratch_ = area;
        scratchRoom_ = n * width;
    }
    for (int32_t i = 0; i < n; ++i) {
        const double* p = points + int64_t{i} * stride;
        double* c = scratch_ + int64_t{i} * width;
        c[0] = p[0], c[1] = p[1], c[2] = depth_;
        if (stride == 4) c[3] = p[2], c[4] = p[3];
    }
    install(t, width, vertexCallback(width));
    feed(t.tess, scratch_, n, width);
    return 0;
}

int32_t FlatFaces::tessellate(const Face& f, int32_t stride, int32_t n) {
    const double* p = f.points();
    if (!ready(flatTess())) return 10;
    auto withoutClosingCopy = [](const double* points, int32_t count, int32_t step) {
        return count > 1 && sameXY(points, points + int64_t{count - 1} * step) ? count - 1 : count;
    };
    faceTexturing(f, stride == 4, true);
    if (const int32_t s = feedFlat(p, stride == 2 ? withoutClosingCopy(p, n, 2) : n, stride)) return s;
    if (!R().LastGlError) {
        textOutline(f);
        return 0;
    }
    // First retry: the face's vertices welded, in a copy.
    R().LastGlError = 0;
    const int32_t words = f.words();
    if (!copyRoom(4 * words)) return 10;
    std::memcpy(copy_, f.at, sizeof(double) * words);
    kv::graphics::faceRepairHooks().agFaceWeldVertices(copy_, words);
    const double* welded = copy_ + 2;
    if (const int32_t s = feedFlat(welded, stride == 2 ? withoutClosingCopy(welded, n, 2) : n, stride)) return s;
    if (!R().LastGlError) {
        textOutline(f);
        return 0;
    }
    // Second retry: planarity repaired, each resulting face fed.
    R().LastGlError = 0;
    int32_t length = words;
    if (planarityRepair(&length) != 0) return 9;
    int32_t refused = 0;
    eachRepairedFace(std::clamp(length, 0, copyRoom_), true, [&](const Face& g) {
        const int32_t s = stride2d(g.kind);
        if (s != 0) refused = feedFlat(g.points(), withoutClosingCopy(g.points(), g.values / s, s), s);
        return refused == 0;
    });
    if (refused) return refused;
    if (R().LastGlError) return ownTriangulation(f, ajtria2);
    textOutline(f);
    return 0;
}

// The combined vertices of the text tessellators: 8 doubles each, the last
// holding the link to the next.
double*& combinedVertices() {
    static double* head = nullptr;
    return head;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t ajdpln(const void* stream, int32_t words, int32_t* out) {
    int32_t ignored = 0;
    return SolidFaces(stream, words).run(out ? out : &ignored);
}

KV_EXPORT int32_t ajdplv(const void* stream, int32_t words, int32_t* out) {
    int32_t ignored = 0;
    return FlatFaces(stream, words).run(out ? out : &ignored);
}

KV_EXPORT void ajdple(const void* stream, int32_t words, int32_t* out) {
    int32_t ignored = 0;
    if (!out) out = &ignored;
    *out = 0;
    if (!stream || words <= 0) return;
    kv::WorkLevel level("ajdple");
    const int32_t room = words + 100;
    double* area = nullptr;
    if (m_adgwbd(room, &area) != 0) return;
    GrowingArea boundary, edges;
    int32_t pos = 0;
    while (pos < words) {
        const void* at = wordAt(stream, pos);
        const int32_t code = word(at, 0).lo(), count = word(at, 0).hi();
        if (count < 0 || count >= words - pos) break;
        if (code == 35 || code == 38 || code == 10035 || code == 10038) {
            ++pos;
            continue;
        }
        if (code != 25 && code != 10026 && code != 65) break;
        Face f;
        if (readFace(at, words - pos, {25, 10026, 65}, &f) == FaceRead::Ok) {
            int32_t written = 0, used = 0;
            if (code == 65) {
                kv::graphics::playerDrawHooks().ajdLines(f.pointList(), f.values + 1, &used);
            } else if (code == 25) {
                const auto& outline = kv::graphics::faceRepairHooks().a8gtl;
                if (outline(static_cast<const double*>(at), f.words(), area, room, &written) == 0 && written > 0)
                    kv::graphics::playerDrawHooks().ajdLines(area, written, &used);
            } else if (outlineKind(f.kind, true)) {
                // The kernel reads point lists only: the outline's polyline,
                // whose bridges to holes it drops like any face's.
                int32_t count = 0;
                if (flattenBoundary(f, true, 2000, 0, boundary, &count) == 0 &&
                    edges.ensure(2 * int64_t{count} + 100) &&
                    m_a6gtl(reinterpret_cast<const uint64_t*>(boundary.at + 1), count,
                            reinterpret_cast<uint64_t*>(edges.at), edges.room, &written) == 0 &&
                    written > 0)
                    kv::graphics::playerDrawHooks().ajdLines(edges.at, written, &used);
            } else if (m_a6gtl(static_cast<const uint64_t*>(f.pointList()), f.values + 1,
                               reinterpret_cast<uint64_t*>(area), room, &written) == 0 &&
                       written > 0) {
                kv::graphics::playerDrawHooks().ajdLines(area, written, &used);
            }
        }
        pos += count + 1;
    }
    *out = pos;
}

KV_EXPORT void ajTessError(uint32_t) { R().LastGlError = 1; }

KV_EXPORT void ajTessVertexNormal(void* vertex) {
    const double* p = static_cast<const double*>(vertex);
    glNormal3dv(p + 3);
    glVertex3dv(p);
}

KV_EXPORT void ajTessVertexTexture(void* vertex) {
    const double* p = static_cast<const double*>(vertex);
    glTexCoord2dv(p + 3);
    glVertex3dv(p);
}

KV_EXPORT void ajTessVertexTexture2d(void* vertex) {
    const double* p = static_cast<const double*>(vertex);
    glTexCoord2dv(p + 2);
    glVertex2dv(p);
}

KV_EXPORT void ajTessVertexNormalTexture(void* vertex) {
    const double* p = static_cast<const double*>(vertex);
    glTexCoord2dv(p + 6);
    glNormal3dv(p + 3);
    glVertex3dv(p);
}

KV_EXPORT void ajTessCombine(const double* coords, void* const* neighbours, const float* weights, void** out) {
    double* record = nullptr;
    if (m_adallocd(8, &record) != 0) {
        *out = nullptr;  // GLU then reports the crossing as an error
        return;
    }
    for (int k = 0; k < 3; ++k) record[k] = coords[k];
    for (int k = 3; k < 7; ++k) {
        double sum = 0;
        for (int i = 0; i < 4; ++i)
            if (neighbours[i]) sum += static_cast<double>(weights[i]) * static_cast<const double*>(neighbours[i])[k];
        record[k] = sum;
    }
    double*& head = combinedVertices();
    std::memcpy(record + 7, &head, sizeof head);
    head = record;
    *out = record;
}

KV_EXPORT void ajFreeCombinedVertices(void) {
    double*& head = combinedVertices();
    while (head) {
        double* next = nullptr;
        std::memcpy(&next, head + 7, sizeof next);
        m_adfree(head);
        head = next;
    }
}

}  // extern "C"
