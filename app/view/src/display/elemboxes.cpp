// Element boxes in model coordinates: from the display, from the display
// geometry, stored with a figure record, of the parts a figure places, and
// the 2D box as a window displays an element.
//
// Invariants
//  - An out box is written only on success.
//  - Every setting switched for a geometry read (selection keys, attribute
//    mode, text expansion, engine options) is put back on every way out.
//  - A figure with a coordinate-system record (relation 11) never gets a
//    stored box.
#include "parts/api.h"
#include "view/elembox.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstring>
#include <vector>

#include "db/altsets.h"
#include "db/coordsys.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/viewproject.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwa6/box.h"
#include "hlwaz/status.h"
#include "view/checks.h"
#include "view/geometry.h"
#include "view/keyset.h"
#include "view/members.h"
#include "view/partgroups.h"
#include "view/services.h"
#include "view/table.h"

namespace {

using Box = std::array<double, 6>;

constexpr int32_t kFamilyParent = 1;
constexpr int32_t kFigureChild = 5;
constexpr int32_t kCoordSystem = 11;
constexpr int32_t kBoxChild = 13;
// Both chunk sizes count doubles, the unit the geometry calls are given, not bytes.
constexpr int32_t kGeomChunk = 300000;
constexpr int32_t kViewChunk = 100000;
// View function -3 asks for the plan representation: the plan function's
// row, with its fall-backs.
constexpr int32_t kPlanView = 1;

// The inverted start lets the first box merged in replace every bound. A first value still at
// DBL_MAX afterwards shows that nothing was added.
Box emptyBox() { return {DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX}; }

// False for an empty box, true for one without thickness, such as a single point or a flat figure.
bool holds(const Box& b) { return b[0] <= b[3] && b[1] <= b[4] && b[2] <= b[5]; }

void put(const Box& b, double* out) { std::copy(b.begin(), b.end(), out); }

float floatAt(const int32_t* w)
{
    float f;
    std::memcpy(&f, w, sizeof f);
    return f;
}

// The selection keys of the first open view window for a relation lookup.
class FirstWindowScope {
public:
    FirstWindowScope()
    {
        // The caller's keys are saved before the window's are set, and the destructor puts them
        // back. Copying is ruled out so that this happens once.
        b4GetSelectKeys(saved_, 2, &count_);
        int32_t keys[2] = {}, n = 0;
        awGetWinDbScope(0, keys, &n);
        b4SetSelectKeys(keys, n);
    }
    ~FirstWindowScope() { b4SetSelectKeys(saved_, count_); }
    FirstWindowScope(const FirstWindowScope&) = delete;
    FirstWindowScope& operator=(const FirstWindowScope&) = delete;

private:
    int32_t saved_[2] = {};
    int32_t count_ = 0;
};

// The first related record, a reference resolved; a plain link otherwise.
int32_t firstRelated(int32_t a, int32_t relation)
{
    int32_t id = 0;
    const int32_t saved = azerr;
    // A failed call counts as no relation. It leaves no error status behind, and the plain link is
    // tried instead.
    if (b4FirstRelated(a, relation, &id) != 0) id = 0;
    azerr = saved;
    return id != 0 ? id : m_a4sf1(a, relation);
}

// b's display-list entry in window 1's index, under the family parent of a.
bool displayedBox(int32_t a, int32_t b, Box& box)
{
    const int32_t parent = m_a4sf1(a, kFamilyParent);
    if (parent == 0) return false;
    int32_t entry[5] = {}, found = 0;
    aoIdxLookup(1, parent, entry, &found);
    // Every early return here means "not displayed", and bggbx0 then turns to the geometry.
    if (!found || entry[4] == 0) return false;
    int32_t rec[11] = {};
    const int32_t saved = azerr;
    if (aoIdxGet(entry[4], b, rec) != 0) {
        azerr = saved;
        return false;
    }
    int32_t cur = 0;
    awGetCurWin(&cur);
    const auto& t = kv::view::table();
    const bool current = kv::view::slotOf(cur) >= 0;
    const bool flat = current && t.viewOptions[size_t(cur - 1)][1] == 2;
    if (flat) {
        // In a 2D view the record has just x min, y min, x max, y max, so z is filled with 0.
        box = {floatAt(rec + 1), floatAt(rec + 2), 0, floatAt(rec + 3), floatAt(rec + 4), 0};
    } else {
        for (size_t k = 0; k < 6; ++k) box[k] = floatAt(rec + 1 + k);
    }
    const double s = current ? t.viewScale[size_t(cur - 1)] : 1.0;
    if (current && (rec[7] & 0x14) != 0 && s > 0 && s != 1) {
        // A screen-size element: kept at scale 1 about its anchor.
        const double ax = box[0], ay = box[4];
        // The anchor is minimum x and maximum y, and both stay where they are. With an anchor x of
        // 10 and scale 2, a maximum x of 30 becomes 20.
        for (size_t k : {size_t(0), size_t(3)}) box[k] = ax + (box[k] - ax) / s;
        for (size_t k : {size_t(1), size_t(4)}) box[k] = ay + (box[k] - ay) / s;
    }
    // Window 1's boxes are in its own coordinate system.
    const int32_t from = t.viewFrameCs[0], to = a7CurrentCoordSystem();
    // A zero on either side means there is no system to convert from or to, and the box is used as
    // it stands.
    if (from != 0 && to != 0 && from != to) {
        const double corners[6] = {box[0], box[1], box[2], box[3], box[4], box[5]};
        double moved[6];
        if (a7PointsBetween(from, corners, 2, to, moved) != 0) return false;
        for (size_t k = 0; k < 3; ++k) {
            // The transformation can swap the order of the two corners on an axis, so minimum and
            // maximum are sorted again.
            box[k] = std::min(moved[k], moved[k + 3]);
            box[k + 3] = std::max(moved[k], moved[k + 3]);
        }
    }
    return true;
}

// Widens box by the expanded box of a chunk of display records.
bool widen(Box& box, const double* chunk, int32_t words)
{
    if (words <= 0) return true;
    double record[7];
    const int32_t s = aggboxInit(chunk, words, record);
    if (s == 15) return true;  // a chunk of attributes alone
    if (s != 0) return false;
    // An inverted box holds no geometry, and merging it would spoil the bounds gathered so far.
    if (record[1] > record[4]) return true;
    for (size_t k = 0; k < 3; ++k) {
        box[k] = std::min(box[k], record[1 + k]);
        box[k + 3] = std::max(box[k + 3], record[4 + k]);
    }
    return true;
}

// The stored box record's corners: 12 data words from data word 7.
int32_t readStored(int32_t boxRec, Box& box)
{
    int32_t raw[12] = {}, got = 0;
    m_a4gdn(boxRec, 7, 12, raw, &got);
    // Twelve 32-bit words make the six doubles. A shorter record is refused before box is touched.
    if (got < 12) return 1;
    std::memcpy(box.data(), raw, sizeof raw);
    return 0;
}

// Restores the settings bgvbox switches for its reads.
class ViewBoxSettings {
public:
    // Switches text expansion, attribute mode and two engine options for as long as the object
    // lives. The old values are read before the new ones are set, and the destructor works in the
    // opposite order.
    ViewBoxSettings()
    {
        aeSetExpandTextFlag(1);
        a7GetAttrMode(&attrMode_);
        a7SetAttrMode(1);
        agGetIntOption(34, &option34_);
        agGetIntOption(37, &option37_);
        agSetIntOption(34, 1);
        agSetIntOption(37, 1);
    }
    ~ViewBoxSettings()
    {
        agSetIntOption(37, option37_);
        agSetIntOption(34, option34_);
        a7SetAttrMode(attrMode_);
        aeSetExpandTextFlag(0);
    }
    ViewBoxSettings(const ViewBoxSettings&) = delete;
    ViewBoxSettings& operator=(const ViewBoxSettings&) = delete;

private:
    int32_t attrMode_ = 0, option34_ = 0, option37_ = 0;
};

}  // namespace

extern "C" {

// Either key may be 0: a is then found from b, or b as the first figure child of a. The displayed
// box is preferred, and the plan geometry is read only when there is none. Status 1 means no
// element, 3 no box.
int32_t bggbx0(int32_t a, int32_t b, double* box)
{
    if (a == 0) {
        a = b > 0 ? m_a4gokk(b) : 0;
        if (a == 0) return kv::fail(1);
    }
    if (b == 0) {
        // The block keeps the window's selection keys to this one lookup. The calls that follow
        // run with the caller's keys again.
        FirstWindowScope scope;
        b = firstRelated(a, kFigureChild);
    }
    Box found;
    if (b != 0 && displayedBox(a, b, found)) {
        put(found, box);
        return 0;
    }
    if (aqElemGeomBoxPlan(a, b, box) != 0) return kv::fail(3);
    return 0;
}

int32_t aqElemBoxA(int32_t a, double* box) { return bggbx0(a, 0, box); }
int32_t aqElemBoxB(int32_t b, double* box) { return bggbx0(0, b, box); }

int32_t aqElemGeomBox(int32_t vf, int32_t a, int32_t b, double* box)
{
    if (a == 0 && b > 0) a = m_a4gokk(b);
    if (a <= 0) return kv::fail(1);
    std::vector<double> chunk;
    // The function has C linkage and reports by status, so a failed allocation is turned into one
    // here.
    try {
        chunk.resize(kGeomChunk);
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    int32_t shared = 0;
    const int32_t saved = azerr;
    b4SharedRecord(a, &shared);
    azerr = saved;
    const int32_t parts = aoPartsDbSet();
    // Elements whose shared record lies in the parts set are read through a different geometry
    // call. A parts set of 0 never matches.
    const bool fromParts = parts != 0 && shared == parts;
    Box result = emptyBox();
    int32_t state = 0;
    // The geometry comes in chunks: state starts at 0, is handed back unchanged to the next call,
    // and is 0 again after the last chunk.
    do {
        int32_t viewFunc = 0, key = 0, written = 0;
        const int32_t s = fromParts ? aoElemGeomNeg(a, vf, &viewFunc, &key, chunk.data(), kGeomChunk, &written, &state)
                                    : aoElemGeomByView(a, vf, &key, chunk.data(), kGeomChunk, &written, &state);
        // The word count may come back negative. Its size is used, capped at the buffer, so -500
        // is read as 500 words.
        if (s != 0 || !widen(result, chunk.data(), std::min(written < 0 ? -written : written, kGeomChunk))) {
            aoReleaseTempRecs();
            return kv::fail(1);
        }
    } while (state != 0);
    // Geometry made of attributes alone leaves the box empty, which is a failure here, unlike in
    // bgvbox.
    if (result[0] == DBL_MAX) {
        aoReleaseTempRecs();
        return kv::fail(1);
    }
    put(result, box);
    return 0;
}

int32_t aqElemGeomBoxPlan(int32_t a, int32_t b, double* box) { return aqElemGeomBox(kPlanView, a, b, box); }

// A window is passed as a view function by adding 10000, so window 3 becomes 10003.
int32_t aqElemBoxWin(int32_t n, int32_t a, int32_t b, double* box) { return aqElemGeomBox(n + 10000, a, b, box); }

int32_t aqStoredBox(int32_t mode, int32_t figure, double* box)
{
    if (figure <= 0 || m_a4vc(figure) == 0) return kv::fail(1);
    const bool system = m_a4sf1(figure, kCoordSystem) != 0;
    // A figure with a coordinate system is treated as having no stored box. Its box is worked out
    // anew on each call with mode 1 and never written.
    const int32_t boxRec = system ? 0 : m_a4sf1(figure, kBoxChild);
    if (boxRec != 0) {
        Box stored;
        if (readStored(boxRec, stored) != 0) return kv::fail(1);
        put(stored, box);
        return 0;
    }
    if (mode != 1) return kv::fail(1);
    double made[6];
    if (aqElemBoxA(figure, made) != 0) return kv::fail(3);
    // The result of the write is not looked at: the box just made is valid for the caller even
    // when it could not be stored.
    if (!system) aqStoredBoxWrite(figure, made);
    std::copy_n(made, 6, box);
    return 0;
}

int32_t aqStoredBoxMake(int32_t figure, double* box) { return aqStoredBox(1, figure, box); }

int32_t aqStoredBoxWrite(int32_t figure, const double* box)
{
    if (figure <= 0 || m_a4vc(figure) == 0) return kv::fail(1);
    double stream[7];
    // The two 32-bit values fill the first double of the stream, and the six box values follow,
    // which makes the 7 words passed on.
    const int32_t head[2] = {5, 6};
    std::memcpy(&stream[0], head, sizeof head);
    std::copy_n(box, 6, stream + 1);
    int32_t boxRec = m_a4sf1(figure, kBoxChild);
    const bool made = boxRec == 0;
    int32_t position = 0;
    if (a7WriteFigure(&boxRec, stream, 7, &position) != 0 || boxRec == 0) return kv::fail(1);
    // Only a new record needs linking to the figure, as an existing one was found through that
    // very link.
    if (made) m_a4l(figure, kBoxChild, boxRec, 0);
    return 0;
}

int32_t aqPartsBox(int32_t figure, double* box)
{
    if (figure <= 0 || m_a4sf1(figure, kCoordSystem) != 0) return kv::fail(1);
    double united[6] = {DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX};
    std::vector<int32_t> keys(1000);
    // The cursor goes back in: from 0 again the listing would restart.
    int32_t cursor = 0;
    do {
        int32_t count = 0;
        if (kv::parts::api().abgetk(figure, keys.data(), 1000, &count, &cursor) != 0) return kv::fail(1);
        count = std::clamp(count, 0, 1000);
        for (int32_t i = 0; i < count; ++i) {
            const int32_t part = keys[size_t(i)];
            const int32_t boxRec = part > 0 && m_a4vc(part) ? m_a4sf1(part, kBoxChild) : 0;
            // Parts without a stored box are left out of the union, and none is made for them
            // here.
            if (boxRec == 0) continue;
            Box stored;
            if (readStored(boxRec, stored) != 0) return kv::fail(1);
            // One inverted stored box fails the whole call with status 2, as a union that ignored
            // it would be too small.
            if (!holds(stored)) return kv::fail(2);
            m_a6box3set(stored.data(), united);
        }
        // An empty batch ends the listing even with a cursor left over, so the loop cannot spin.
        if (count == 0) break;
    } while (cursor != 0);
    const Box result{united[0], united[1], united[2], united[3], united[4], united[5]};
    // The union is still inverted when no part had a stored box, and the caller's box then stays
    // untouched.
    if (!holds(result)) return kv::fail(1);
    put(result, box);
    return 0;
}

int32_t bgvbox(int32_t n, int32_t b, float* box)
{
    std::vector<double> chunk;
    try {
        chunk.resize(kViewChunk);
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    Box result = emptyBox();
    {
        // The settings live only in this block, so they are restored before the result is
        // converted and on both early returns.
        ViewBoxSettings settings;
        int32_t state = 0;
        do {
            int32_t viewFunc = 0, key = 0, written = 0;
            if (const int32_t s = aoElemGeom(b, n + 10000, &viewFunc, &key, chunk.data(), kViewChunk, &written, &state)) {
                aoReleaseTempRecs();
                return s;
            }
            if (!widen(result, chunk.data(), std::min(written < 0 ? -written : written, kViewChunk))) {
                aoReleaseTempRecs();
                return azerr != 0 ? azerr : kv::fail(1);
            }
        } while (state != 0);
    }
    // An element without geometry is a success here and gives an inverted float box. DBL_MAX does
    // not fit in a float, so FLT_MAX takes its place, and z is 0 in every case.
    const bool none = result[0] == DBL_MAX;
    const float out[6] = {none ? FLT_MAX : float(result[0]), none ? FLT_MAX : float(result[1]), 0.0f,
                          none ? -FLT_MAX : float(result[3]), none ? -FLT_MAX : float(result[4]), 0.0f};
    std::copy_n(out, 6, box);
    return 0;
}

}  // extern "C"
