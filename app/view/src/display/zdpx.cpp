// Elements as one view window shows them, for the pick and snap code and
// the interference check: converted through the single-window slot 200 of
// the display target list and projected with the window's view, without
// any GL list; and the small state readers those callers use.
//
// Invariants
//  - ProjectedMemberFlag, the selected database and the read settings are
//    put back on every way out.
//  - Slot 200 is rewritten before each conversion; nothing else of the
//    target list is touched.
#include "view/viewgeom.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/stream.h"
#include "graphics/viewexpand.h"
#include "graphics/viewproject.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwa6/loopdiv.h"
#include "hlwa6/matrix.h"
#include "hlwa6/tolerance.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "solid/measure.h"
#include "solid/outline.h"
#include "view/convert.h"
#include "view/edgeface.h"
#include "view/geometry.h"
#include "view/keyset.h"
#include "view/members.h"
#include "view/repr.h"
#include "view/services.h"
#include "view/slotconv.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/transform.h"

namespace {

using kv::view::table;

constexpr int32_t kSlot = 200;
// Takes the place of the caller's b when gridAxisOwner accepts the owner, whichever is larger: a b
// of 225000 comes down to 200000 just as a small one goes up.
constexpr int32_t kGridAxisWords = 200000;
// Twelve words to a frame: the origin in 0 to 2, then the three axes from 3, 6 and 9, the layout
// unitAxes reads.
constexpr double kIdentity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

// Nonzero makes aogp3 project kind 3 windows through ae3gmm instead of aegp, and raises the buffer
// sizes of aozdpxSame and aozdpxSized.
int32_t gEvalForm = 0;
int32_t gPartGroupWin = 0;

// Packs code and count as two 32-bit integers into the bits of one stream word. The word is not a
// number to calculate with; memcpy moves the bits without a conversion.
double header(int32_t code, int32_t count)
{
    const int32_t h[2] = {code, count};
    double w;
    std::memcpy(&w, h, 8);
    return w;
}

int32_t typeOf(int32_t rec)
{
    const int32_t t = m_a4gcc(rec);
    // Types above 9999999 carry an offset: 10000002 is treated as 2.
    return t > 9999999 ? t - 10000000 : t;
}

// A figure record: integer field 1 is 1 (the types that carry the fields).
bool figureRecord(int32_t rec)
{
    const int32_t t = typeOf(rec);
    // The type is tested first, so that integer field 1 is read only from records of these four
    // types.
    return (t == 1 || t == 2 || t == 8 || t == 10) && m_a4gci1(rec) == 1;
}

// The owner and the figure record to convert for elem in window w. An
// element key, as the window indexes hand them out, stands for the record
// representing it in w's function; false when it has none.
bool resolve(int32_t w, int32_t elem, int32_t* owner, int32_t* number)
{
    *owner = 0;
    *number = elem > 0 ? elem : -elem;
    // A negative elem names the record itself: -57 gives number 57 and owner 0, with no lookup of
    // a representation.
    if (elem <= 0) return true;
    if (m_a4vc(elem) != 1) return true;
    if (typeOf(elem) == 2) {
        int32_t f = awWinFunc(w);
        // A window function above 1000 counts as the one 1000 lower, so 1003 looks up
        // representation 3.
        if (f > 1000) f -= 1000;
        int32_t used = 0, repr = 0;
        // Having no representation is an ordinary answer here, so whatever the lookup does to
        // azerr is undone. The callers turn the false into status 0 with no words and *more at 0.
        const int32_t saved = azerr;
        aoViewRepr(elem, f, &used, &repr);
        azerr = saved;
        if (repr <= 0) return false;
        *owner = elem;
        *number = repr;
        return true;
    }
    // The element key above a figure, up its default relation.
    if (figureRecord(elem)) *owner = m_a4gokk(elem);
    return true;
}

// Owner 0, which resolve leaves for directly named records, is ruled out before the layer service
// is asked.
bool gridAxisOwner(int32_t owner) { return owner > 0 && awViewServices().layerClass(4, owner) == 1; }

// Holds the projected flag for one scope. With raise set, a flag of 1 becomes 2 and other values
// stay; the destructor writes the saved value back on each return. Copying is barred because a
// second destructor would restore the flag again at the wrong time.
class ProjectedFlagGuard {
public:
    explicit ProjectedFlagGuard(bool raise) : saved_(aoGetProjectedFlag())
    {
        if (raise && saved_ == 1) aoSetProjectedFlag(2);
    }
    ~ProjectedFlagGuard() { aoSetProjectedFlag(saved_); }
    ProjectedFlagGuard(const ProjectedFlagGuard&) = delete;
    ProjectedFlagGuard& operator=(const ProjectedFlagGuard&) = delete;

private:
    int32_t saved_;
};

// Slot 200 made window w's alone for the next conversion.
void setSlot(int32_t w)
{
    DispTarget& t = aoDispTargets()->t[kSlot];
    // The whole entry is assigned, so no setting from an earlier conversion survives into this
    // one.
    t = DispTarget{w, w, 0, 0, 0.0f, 0, 0};
    aoSetStoredDispMark(0);
}

// The transform from a to b into out; 0, or the lookup's status (azerr
// left as it was).
int32_t frameBetween(int32_t a, int32_t b, bool sourceDb, double* out)
{
    int32_t here = 0;
    m_a4qvcb(&here);
    // The lookup runs in the temporary source database when the caller asks for it and one is set.
    // The selection read into here is put back before the status is returned, on failure too.
    if (sourceDb && aoGetTempSourceDb() != 0) m_a4svcb(aoGetTempSourceDb());
    const int32_t saved = azerr;
    const int32_t st = a7FrameTransform(a, b, out);
    azerr = saved;
    m_a4svcb(here);
    return st;
}

bool unitAxes(const double* f)
{
    double tol = 0;
    m_a6z7eg(&tol);
    for (int a = 0; a < 3; ++a) {
        const double* v = f + 3 + 3 * a;
        // The squared length is compared, and near 1 it is off by about twice the error of the
        // length, hence 2 * tol. With tol 0.001, a length of 1.0005 squares to about 1.001 and
        // passes. Only lengths are tested, not whether the axes are perpendicular.
        if (std::fabs(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] - 1) >= 2 * tol) return false;
    }
    return true;
}

// A copy of s placed by the member placement frame; false when no buffer.
bool placedCopy(const double* s, int32_t n, int32_t outMax, std::vector<double>* copy, int32_t* words)
{
    try {
        // Sized to the larger of the stream and the caller's output room, since aotr works in
        // place and is given the copy's full size as its limit.
        copy->assign(static_cast<size_t>(std::max(n, outMax)), 0.0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::copy(s, s + n, copy->begin());
    *words = n;
    return true;
}

// A single polyface of an element on a grid-axis layer whose owner has two
// or more relation-21 records becomes one face when its outline is a
// rectangle. true with face filled; false leaves the element as it is.
bool outlineFace(int32_t owner, const double* s, int32_t n, std::vector<double>* face)
{
    // The header must count exactly the words after it, so a stream holding more than one figure
    // is turned away.
    if (n < 2 || kv::db::headerCount(s) != n - 1) return false;
    const int32_t raw = kv::db::headerCode32(s);
    if (raw != 38 && raw != 10038) return false;
    // Room for two records is enough, as only the question whether there are at least two matters.
    int32_t related[2] = {}, count = 0, cursor = 0;
    m_a4sf(owner, 21, related, 2, &count, &cursor);
    if (count < 2) return false;
    std::vector<double> outline(static_cast<size_t>(n) * 4 + 64);
    int32_t got = 0;
    const int32_t saved = azerr;
    if (a8gtl(s, n, outline.data(), static_cast<int32_t>(outline.size()), &got) != 0 || got < 2) {
        azerr = saved;
        return false;
    }
    // Codes with 10000 added hold two coordinates a point instead of three. The outline must come
    // back in the same form as the polyface, or the point count below would be wrong.
    const bool flat = raw == 10038;
    const int32_t loop = kv::db::headerCode32(outline.data());
    if (loop != (flat ? 10008 : 8) || kv::db::headerCount(outline.data()) != got - 1) return false;
    const int32_t dims = flat ? 2 : 3;
    // The header word is taken off first: got 16 with three coordinates gives 5 points.
    const int32_t points = (got - 1) / dims;
    std::vector<double> kept(static_cast<size_t>(points) * dims + dims);
    int32_t left = 0;
    if (flat)
        m_a6lelns(outline.data() + 1, points, kept.data(), &left);
    else
        m_a63lelns(outline.data() + 1, points, kept.data(), &left);
    if (left < 3) return false;
    std::vector<double> rec;
    // The face is a record within a record. Four points in three dimensions give a loop of
    // header(8, 12) and 12 words, 13 in all; header(26, 13) goes in front, and the face is 14
    // words long.
    rec.push_back(header(flat ? 10008 : 8, left * dims));
    rec.insert(rec.end(), kept.begin(), kept.begin() + left * dims);
    // Starts as "not a rectangle", so the element is replaced only when a8IsRect writes 0.
    int32_t notRect = 1;
    a8IsRect(rec.data(), &notRect);
    if (notRect != 0) return false;
    face->clear();
    face->push_back(header(flat ? 10026 : 26, static_cast<int32_t>(rec.size())));
    face->insert(face->end(), rec.begin(), rec.end());
    return true;
}

}  // namespace

namespace {

// The buffers of one expansion, kept from call to call: an element is
// expanded for every figure a window shows, and taking and zeroing two
// buffers of 200,000 words each time cost more than the expansion. Nested
// expansions (a part's members) take the next level's pair.
struct ScratchPair {
    std::vector<double> display, element;
};
// The pool holds pointers rather than the pairs themselves: when a nested level makes the vector
// grow, the pairs stay where they are and the outer levels' pair_ remains valid.
std::vector<std::unique_ptr<ScratchPair>>& scratchPool()
{
    static std::vector<std::unique_ptr<ScratchPair>> pool;
    return pool;
}
// The number of ScratchLevel objects alive, and so the index of the next pair to hand out.
size_t gScratchDepth = 0;

// Claims the pair at the current depth and gives it back on destruction. Levels must end in the
// reverse order of their creation, which local variables do; otherwise two live levels could share
// a pair.
class ScratchLevel {
public:
    ScratchLevel()
    {
        auto& pool = scratchPool();
        if (pool.size() <= gScratchDepth) pool.push_back(std::make_unique<ScratchPair>());
        pair_ = pool[gScratchDepth++].get();
    }
    ~ScratchLevel() { --gScratchDepth; }
    ScratchLevel(const ScratchLevel&) = delete;
    ScratchLevel& operator=(const ScratchLevel&) = delete;
    std::vector<double>& display() { return pair_->display; }
    std::vector<double>& element() { return pair_->element; }

private:
    ScratchPair* pair_;
};

}  // namespace

extern "C" {

int32_t aoGetEvalForm(void) { return gEvalForm; }
void aoSetEvalForm(int32_t value) { gEvalForm = value; }
void aoSetPartGroupWin(int32_t w) { gPartGroupWin = w; }

// Projects stream s of n words, given in system cs, into window w. The system changes, the member
// placement and the view are joined into one frame where possible, so that the points are
// transformed once. An empty stream succeeds with no words, but only after the window has been
// checked.
int32_t aogp3(int32_t w, int32_t applyFrame, int32_t cs, const double* s, int32_t n, double* out, int32_t outMax,
              int32_t* outWords)
{
    kv::WorkLevel level("aogp3");
    *outWords = 0;
    const int slot = kv::view::slotOf(w);
    if (slot < 0 || !kv::view::exists(w)) return kv::fail(16);
    if (n <= 0) return 0;
    const auto& t = table();
    double view[12], target[3], distance = 0, depth[2] = {0, 0};
    awGetViewFrameEx(w, view, target, &distance, depth);
    // Kind 4 is handled as kind 3 from here on.
    const int32_t kind = t.kind[size_t(slot)] == 4 ? 3 : t.kind[size_t(slot)];
    const int32_t current = a7CurrentCoordSystem();
    const int32_t own = t.viewFrameCs[size_t(slot)];
    const int32_t source = aoGetTempSourceDb();

    // Stream system -> current -> the window's -> its view.
    // A system the figure store cannot give counts as the current one.
    double m[12];
    std::copy(kIdentity, kIdentity + 12, m);
    // m stays the identity when either system is unset, when both are the same, or when the lookup
    // fails; frameBetween comes last so that it runs only for two different systems.
    if (own != 0 && current != 0 && own != current && frameBetween(current, own, true, m) != 0)
        std::copy(kIdentity, kIdentity + 12, m);
    double c[12];
    // The stream's own system has to be applied before m, so c is the first factor. With a
    // temporary source database set, cs is ignored.
    if (source == 0 && cs != 0 && current != 0 && cs != current && frameBetween(cs, current, false, c) == 0)
        m_a6tcm3(c, m, m);
    double frame[12];
    m_a6tcm3(m, view, frame);

    const double* in = s;
    int32_t words = n;
    std::vector<double> copy;
    if (applyFrame != 0 && aoGetUnplacedMemberMark() == 0) {
        double place[12];
        aoGetMemberPlaceFrame(place);
        // Folding the placement into the frame saves the copy, but is done only for kind 3 with
        // the projected flag at 0, a transform mode other than 3 and unit axes. In the other cases
        // the points themselves are placed first, and frame stays free of the placement.
        const bool placeCopy = kind != 3 || aoGetProjectedFlag() != 0 || aoGetPlaceTransformMode() == 3 ||
                               !unitAxes(place);
        if (placeCopy) {
            if (!placedCopy(s, n, outMax, &copy, &words)) return kv::fail(2);
            if (const int32_t st = aotr(place, copy.data(), static_cast<int32_t>(copy.size()), &words); st != 0)
                return kv::fail(st);
            in = copy.data();
        } else {
            m_a6tcm3(place, frame, frame);
        }
    }
    const auto& o = t.viewOptions[size_t(slot)];
    // An unset depth mode counts as 1; likewise a projection other than 2 counts as 1, and a scale
    // that is not positive as 1.0 below.
    const int32_t depthMode = o[kv::view::kOptDepthMode] != 0 ? o[kv::view::kOptDepthMode] : 1;
    const ViewOptions opts{o[kv::view::kOptProjection] == 2 ? 2 : 1, 0, depthMode, 0};
    const DepthRange range{depth[0], depth[1]};
    const double scale = t.viewScale[size_t(slot)] > 0 ? t.viewScale[size_t(slot)] : 1.0;
    const int32_t st = kind == 3 && gEvalForm != 0
                           ? ae3gmm(frame, distance, &range, &opts, scale, in, words, out, outMax, outWords)
                           : aegp(frame, distance, &range, &opts, scale, in, words, out, outMax, outWords);
    if (st != 0) {
        *outWords = 0;
        return kv::fail(st);
    }
    return 0;
}

// The sign of b tells where the figure comes from: negative means src holds -b words, otherwise b
// is the room for reading the record. c is the size of the display buffer.
int32_t aozdpx(int32_t w, int32_t elem, const double* src, int32_t b, int32_t c, double* out, int32_t outMax,
               int32_t* outWords, int32_t* more)
{
    kv::WorkLevel level("aozdpx");
    *outWords = 0;
    ProjectedFlagGuard projected(b < 0);
    if (c <= 0 || (b < 0 && src == nullptr)) return kv::fail(2);
    ScratchLevel scratch;
    std::vector<double>& display = scratch.display();
    std::vector<double>& element = scratch.element();
    int32_t owner = 0, number = 0;
    if (!resolve(w, elem, &owner, &number)) {
        *more = 0;
        return 0;
    }
    if (b >= 0 && gridAxisOwner(owner)) b = kGridAxisWords;
    try {
        // The buffers keep their storage between calls, so resize zeroes only the words it adds;
        // earlier contents may still be there.
        display.resize(static_cast<size_t>(c));
        if (b >= 0) element.resize(static_cast<size_t>(std::max(b, 1)));
    } catch (const std::bad_alloc&) {
        return kv::fail(2);
    }
    // A given figure is only read by the conversion.
    double* source = b < 0 ? const_cast<double*>(src) : element.data();
    setSlot(w);
    int32_t again = 0;
    return aocdp2Project(kSlot, owner, number, source, b, display.data(), c, out, outMax, outWords, more, &again);
}

int32_t aozdpxSame(int32_t w, int32_t elem, double* out, int32_t outMax, int32_t* outWords, int32_t* more)
{
    const int32_t d = gEvalForm != 0 ? 225000 : 200000;
    return aozdpx(w, elem, nullptr, d, d, out, outMax, outWords, more);
}

int32_t aozdpxSized(int32_t w, int32_t elem, double* out, int32_t outMax, int32_t* outWords, int32_t* more)
{
    // In the evaluated form the buffers follow the caller's room up to a ceiling: outMax 50000
    // gives 50000, and 300000 gives 225000.
    const int32_t d = gEvalForm != 0 ? std::min(outMax, 225000) : 200000;
    return aozdpx(w, elem, nullptr, d, d, out, outMax, outWords, more);
}

int32_t aozdpxStream(int32_t w, int32_t elem, const double* src, int32_t n, double* out, int32_t outMax,
                     int32_t* outWords, int32_t* more)
{
    // Zero has to be stopped here: as -n it would no longer be negative, and aozdpx would read the
    // record instead of src.
    if (n <= 0) {
        *outWords = 0;
        return kv::fail(2);
    }
    return aozdpx(w, elem, src, -n, 250000, out, outMax, outWords, more);
}

int32_t aozdpxOutline(int32_t, int32_t w, int32_t elem, const double* src, int32_t b, double* out, int32_t c,
                      int32_t* outWords, float* outBox, int32_t* more)
{
    kv::WorkLevel level("aozdpx");
    *outWords = 0;
    // The box starts inside out, each minimum above its maximum, which marks it as empty until
    // something is added.
    for (int k = 0; k < 3; ++k) outBox[k] = FLT_MAX, outBox[3 + k] = -FLT_MAX;
    ProjectedFlagGuard projected(b < 0);
    if (c <= 0 || (b < 0 && src == nullptr)) return kv::fail(2);
    int32_t owner = 0, number = 0;
    if (!resolve(w, elem, &owner, &number)) {
        *more = 0;
        return 0;
    }
    const bool grid = gridAxisOwner(owner);
    if (b >= 0 && grid) b = kGridAxisWords;
    std::vector<double> element, face;
    try {
        if (b >= 0) element.resize(static_cast<size_t>(std::max(b, 1)));
    } catch (const std::bad_alloc&) {
        return kv::fail(2);
    }
    double* source = b < 0 ? const_cast<double*>(src) : element.data();
    int32_t words = b;
    // *more is read as well as written. The face may replace the element only at the start of an
    // expansion, so the caller must pass 0 on the first call and hand the value back unchanged on
    // later ones.
    if (grid && *more == 0) {
        const double* s = src;
        int32_t n = -b;
        if (b >= 0) {
            int32_t cursor = 0;
            n = 0;
            const int32_t saved = azerr;
            // A figure that does not fit in one read leaves the cursor nonzero. It is dropped by
            // setting n to 0, which outlineFace refuses, and the normal conversion goes on.
            if (a7ReadFigure(number, element.data(), b, &n, &cursor) != 0 || cursor != 0) n = 0;
            azerr = saved;
            s = element.data();
        }
        if (outlineFace(owner, s, n, &face)) {
            source = face.data();
            // The negative count marks the face as a given figure, so the conversion takes it
            // instead of reading the record.
            words = -static_cast<int32_t>(face.size());
        }
    }
    setSlot(w);
    // A conversion may yield no words and still have more to come. The loop goes on to the first
    // output or the end, so the caller does not see empty steps; the pass limit bounds it.
    for (int32_t pass = 0; pass < 1000000; ++pass) {
        const int32_t st = aocdp2(kSlot, owner, number, source, words, out, c, outWords, outBox, more);
        if (st != 0) return st;
        if (*outWords > 0 && aocdp2Placed() != 0 && aoGetUnplacedMemberMark() == 0) {
            double place[12];
            aoGetMemberPlaceFrame(place);
            if (const int32_t r = aotr(place, out, c, outWords); r != 0) return kv::fail(r);
        }
        if (*outWords > 0 || *more == 0) break;
    }
    return 0;
}

int32_t aoIdxBoxScaled(int32_t ks, int32_t key, int32_t dim, double factor, int32_t* rec)
{
    if (aoIdxGet(ks, key, rec) != 0) return kv::fail(1);
    // Without this bit the record goes back as it was read, and no current window is needed.
    if ((rec[7] & 0x4) == 0) return 0;
    if (awCurWin <= 0 || !kv::view::exists(awCurWin) || factor == 0) return kv::fail(1);
    double p[3];
    if (aoKeyRefPoint(awCurWin, key, p) != 0) return kv::fail(1);
    float box[6];
    // Words 1 to 6 of the record hold the bits of six floats, so they are copied out and back, not
    // converted.
    std::memcpy(box, &rec[1], sizeof box);
    for (int i = 0; i < std::clamp(dim, 0, 3); ++i) {
        // Distances from the reference point are divided by factor: with p 10, a minimum of 4 and
        // factor 2, the new minimum is 10 + (4 - 10) / 2 = 7. Axes from dim on keep their values.
        box[i] = static_cast<float>(p[i] + (box[i] - p[i]) / factor);
        box[3 + i] = static_cast<float>(p[i] + (box[3 + i] - p[i]) / factor);
    }
    std::memcpy(&rec[1], box, sizeof box);
    return 0;
}

int32_t aoDispStateOf(int32_t type)
{
    switch (type) {
    case 1: return aoGetDispFigure();
    case 2: return gPartGroupWin;
    case 3: {
        if (gPartGroupWin <= 0) return 0;
        int32_t f = awWinFunc(gPartGroupWin);
        if (f > 1000) f -= 1000;
        // The table is counted from 1: function 1003 becomes 3 and reads entry 2. Numbers outside
        // the table give 0.
        if (f < 1 || f > static_cast<int32_t>(kvview::ViewReprTable.size())) return 0;
        return kvview::ViewReprTable[size_t(f - 1)].relation;
    }
    default: return 0;
    }
}

int32_t aoGetPlaceFrame(int32_t which, double* frame)
{
    const int32_t depth = aoMemberDepth();
    if (which > 0 || depth < 1) return kv::fail(1);
    if (which == 0) {
        aoGetMemberPlaceFrame(frame);
        return 0;
    }
    // which counts upwards from the open member: at depth 3, -1 means level 2 and -3 level 0.
    // Going above level 0 gives the identity and not an error, while a positive which or no open
    // member fails.
    const int32_t level = depth + which;
    if (level < 0) {
        std::copy(kIdentity, kIdentity + 12, frame);
        return 0;
    }
    double saved[12], inverse[12];
    if (aoMemberLevelFrame(level, saved) != 0 || m_a6tim3(saved, inverse) != 0) return kv::fail(1);
    int32_t work = 0;
    a7GetWorkFrame(&work);
    const int32_t current = a7CurrentCoordSystem();
    double toCurrent[12];
    std::copy(kIdentity, kIdentity + 12, toCurrent);
    if (work != 0 && work != current) {
        const int32_t keep = azerr;
        if (a7FrameTransform(work, current, toCurrent) != 0) std::copy(kIdentity, kIdentity + 12, toCurrent);
        azerr = keep;
    }
    // Undoes the placement of that level first, then goes from the work frame to the current
    // system. That second part is the identity if the systems agree or the lookup fails.
    m_a6tcm3(inverse, toCurrent, frame);
    return 0;
}

}  // extern "C"
