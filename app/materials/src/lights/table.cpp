// The light table and the OpenGL lights: storing a light, finding it, the
// OpenGL light numbers and handing elements to the views.
//
// Invariants
//  - A light in state 1 holds an OpenGL light (1-8); two lights in state 1
//    never hold the same one.
//  - The reading target of the figure store and the GL binding are given
//    back on every way out.
#include "materials/lights.h"

#include <cstring>

#include "db/altsets.h"
#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "kvui/gl.h"
#include "lightsint.h"
#include "shell/slots.h"
#include "view/glbind.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/winaccess.h"
#include "window/gllight.h"

namespace kv::materials {
namespace {

LightTable gTable;
int32_t gBackFaceTest = 1;

// The GL binding of the caller, given back once the views have their lights.
class GlBindingKept {
public:
    // Both levels are remembered, the views' own window and owner and the raw WGL context, because
    // a context can be current while no window is bound.
    GlBindingKept()
        : window_(awGlWin), owner_(awGlOwner), dc_(kvui::wglGetCurrentDC()), context_(kvui::wglGetCurrentContext())
    {
    }
    ~GlBindingKept()
    {
        // Going back through awSelectGL rather than WGL keeps awGlWin and awGlOwner in step with
        // the context.
        if (window_ > 0) {
            awSelectGL(window_, owner_);
            return;
        }
        // No window was bound: the binding forgotten, the caller's own context back.
        if (awGlWin != 0) awSelectGL(0, 0);
        if (kvui::wglGetCurrentContext() != context_) kvui::wglMakeCurrent(dc_, context_);
    }
    GlBindingKept(const GlBindingKept&) = delete;
    GlBindingKept& operator=(const GlBindingKept&) = delete;

private:
    int32_t window_, owner_;
    kvui::HDC dc_;
    kvui::HGLRC context_;
};

}  // namespace

LightTable& lightTable() { return gTable; }

void resetLightTable()
{
    gTable = LightTable{};
    gBackFaceTest = 1;
}

// Reading stays switched to the work frame as long as the object lives. changed_ is set just when
// the two frames differ, so the destructor puts back only what was replaced.
ReadInWorkFrame::ReadInWorkFrame()
{
    a7GetReadFrame(&target_, &attributes_);
    a7GetWorkFrame(&work_);
    changed_ = work_ != target_;
    if (changed_) a7SetReadFrame(work_, 0);
}

ReadInWorkFrame::~ReadInWorkFrame()
{
    if (changed_) a7SetReadFrame(target_, attributes_);
}

// Follows relation 5, which newLightMember sets from a member to its figure and which also leads
// out of a reference figure. 0 stands for none.
int32_t lightFigureOf(int32_t record)
{
    int32_t figure = 0;
    b4FirstRelated(record, 5, &figure);
    if (figure <= 0) return 0;
    return figure;
}

}  // namespace kv::materials

int32_t lightMemberOf(int32_t figure)
{
    if (figure <= 0 || m_a4vc(figure) == 0) return 0;
    // A light a schedule task holds hangs under a range record: walk up the
    // default relation, a few steps at most (a relation may lead back).
    int32_t at = figure;
    // A relation leading straight back to the start ends the walk at once; a longer loop is ended
    // by the four steps. The answer is the first record above the figure for which m_a4gcc gives
    // 2.
    for (int step = 0; step < 4; ++step) {
        int32_t member = 0, n = 0, cursor = 0;
        m_a4sf(at, 0, &member, 1, &n, &cursor);
        if (n < 1 || member <= 0 || member == figure || m_a4vc(member) == 0) return 0;
        if (m_a4gcc(member) == 2) return member;
        at = member;
    }
    return 0;
}

namespace kv::materials {

// On failure *length is 0, and on success it is at most room, so a caller may use it as the bound
// of words.
int32_t readLightFigure(int32_t figure, double* words, int32_t room, int32_t* length)
{
    *length = 0;
    if (figure <= 0 || m_a4vc(figure) == 0) return kv::fail(1);
    ReadInWorkFrame frame;
    int32_t cursor = 0;
    int32_t status = a7ReadFigure(figure, words, room, length, &cursor);
    // A reference figure stands for the figure it wraps.
    if (status == 0 && *length > 0 && kv::db::headerCode16(words) == 103) {
        const int32_t inner = lightFigureOf(figure);
        if (inner <= 0) return kv::fail(1);
        cursor = 0;
        status = a7ReadFigure(inner, words, room, length, &cursor);
    }
    if (status != 0) *length = 0;
    if (*length > room) *length = room;
    return status;
}

// Names the figure a write must go to: for a reference (code 103) the wrapped figure, since light
// words written to the reference itself would replace it. A figure that is no reference, or cannot
// be read, comes back unchanged.
int32_t storedFigureOf(int32_t figure)
{
    double words[kLightRoom];
    int32_t length = 0, cursor = 0;
    ReadInWorkFrame frame;
    if (a7ReadFigure(figure, words, kLightRoom, &length, &cursor) == 0 && length > 0 &&
        kv::db::headerCode16(words) == 103) {
        const int32_t inner = lightFigureOf(figure);
        if (inner > 0) return inner;
    }
    return figure;
}

// The header's count leaves out the header word: a count of 28 means 29 words.
int32_t elementWords(const double* element)
{
    const int32_t n = kv::db::headerCount(element) + 1;
    return n < 1 ? 1 : n;
}

// Word 23 carries the kind in its low half and the state in its high half, words 1-3 the position,
// words 10-12 the direction. A part the element is too short for keeps its old value in the table.
void takeElement(int32_t index, const double* element)
{
    LightTable& t = gTable;
    const int32_t n = elementWords(element);
    if (n > 23) {
        t.kinds[index] = kv::db::lowInt(&element[23]);
        t.states[index] = kv::db::highInt(&element[23]);
    }
    if (n > 3) std::memcpy(t.positions[index], &element[1], sizeof t.positions[index]);
    if (n > 12) std::memcpy(t.directions[index], &element[10], sizeof t.directions[index]);
}

int32_t attachedLightSet(int32_t group)
{
    if (group <= 0 || m_a4vc(group) == 0) return 0;
    const int32_t owner = m_a4gsop(group);
    if (owner <= 0) return 0;
    int32_t attached = 0;
    b4FirstRelated(owner, 7, &attached);
    return attached > 0 && m_a4gcc(attached) == 10000002 ? attached : 0;
}

int32_t newLightMember(int32_t figure)
{
    const int32_t set = attachedLightSet(gTable.group);
    if (set == 0) return 0;
    int32_t member = 0;
    if (m_a4ci(set, &member) != 0 || member == 0) return 0;
    // Relation 4 puts the member under the group; relation 5 is the one by which lightFigureOf and
    // cjFindLight later get from it to the figure.
    m_a4lh(gTable.group, 4, member, 1);
    m_a4l(member, 5, figure, 0);
    return member;
}

}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

// An index below count rewrites that light, an index equal to count appends one, and others are
// refused. The element can come back with another state when no OpenGL number was free, so a
// caller that saves it must do so after the call.
int32_t cjRegisterLight(int32_t index, double* element)
{
    LightTable& t = gTable;
    if (!element || kv::db::headerCode16(element) != 111) return kv::fail(2);
    const int32_t words = elementWords(element);
    if (words < 24) return kv::fail(2);
    // The table holds at most its capacity: an index at it, or a new light
    // in a full table, has no place.
    if (index < 0 || index >= t.capacity || index > t.count) return kv::fail(1);
    const int32_t state = kv::db::highInt(&element[23]);
    if (index < t.count) {
        // A light in state 1 keeps its number even when the new element switches it off, so the
        // call at the end still reaches the OpenGL light it had.
        if (t.states[index] != 1) {
            if (state > 0) {
                t.glNumbers[index] = cjFreeGlLight();
                if (t.glNumbers[index] == 0) kv::db::setHighInt(&element[23], 2);
            } else {
                t.glNumbers[index] = 0;
            }
        }
        int32_t figure = storedFigureOf(t.figures[index]);
        if (cjcpx(&figure, element, words) != 0) return kv::fail(3);
    } else {
        int32_t gl = 0;
        if (state > 0) {
            gl = cjFreeGlLight();
            if (gl == 0) kv::db::setHighInt(&element[23], 0);
        }
        int32_t figure = 0;
        if (cjcpx(&figure, element, words) != 0 || figure == 0) return kv::fail(3);
        if (newLightMember(figure) == 0) return kv::fail(3);
        // The table grows after the figure and its member both exist, so a failed append leaves it
        // as it was.
        t.glNumbers[index] = gl;
        t.figures[index] = figure;
        t.count = index + 1;
    }
    takeElement(index, element);
    if (t.glNumbers[index] > 0) {
        cjApplyLightElement(index, element);
        awMarkModelWinsDamaged(1);
    }
    return 0;
}

int32_t cjFindLight(int32_t member)
{
    const int32_t figure = member > 0 && m_a4vc(member) != 0 ? lightFigureOf(member) : 0;
    if (figure <= 0) return -1;
    for (int32_t i = 0; i < gTable.count; ++i)
        if (gTable.figures[i] == figure) return i;
    return -1;
}

// Gives the lowest number that no light in state 1 holds: with 1 and 3 taken it is 2. Nothing is
// reserved; the number counts as taken once the caller has stored it together with state 1. 0
// means that none is free.
int32_t cjFreeGlLight(void)
{
    bool used[kGlLights + 1] = {};
    for (int32_t i = 0; i < gTable.count; ++i)
        if (gTable.states[i] == 1 && gTable.glNumbers[i] >= 1 && gTable.glNumbers[i] <= kGlLights)
            used[gTable.glNumbers[i]] = true;
    const int32_t limit = gTable.glLimit >= 1 && gTable.glLimit <= kGlLights ? gTable.glLimit : kGlLights;
    for (int32_t n = 1; n <= limit; ++n)
        if (!used[n]) return n;
    return 0;
}

void cjNextLightIndex(int32_t* index) { *index = gTable.count < gTable.capacity ? gTable.count : -1; }

void cjApplyLightElement(int32_t index, const double* element)
{
    if (index == -1) return cjApplyGlLight(-1, element);
    if (index < 0 || index >= gTable.count || gTable.glNumbers[index] <= 0) return;
    // Table numbers start at 1, those of cjApplyGlLight at 0: number 3 becomes light 2.
    cjApplyGlLight(gTable.glNumbers[index] - 1, element);
}

void cjApplyGlLight(int32_t n, const double* element)
{
    if (!element || n < -1 || n >= kGlLights) return;
    GlBindingKept kept;
    int32_t first = 0, list[100], count = 0, cursor = 0;
    // Windows come in batches of up to 100; a zero cursor or an empty batch ends the walk.
    do {
        awEnumWins2(list, 100, &count, &cursor);
        for (int32_t i = 0; i < count; ++i) {
            if (awGetDimension(list[i]) != 3) continue;
            if (first == 0) first = list[i];
            awSelectGL(list[i], list[i]);
            // awGlWin shows whether the selection took; without the test the light could be set in
            // the context selected before.
            if (awGlWin == list[i]) ajwSetLight(n, element);
        }
    } while (cursor != 0 && count > 0);
    if (first == 0) return;
    const int32_t slot = b1CurrentSlot();
    for (int32_t which : {0, 1}) {
        int32_t root = 0;
        if (b1SlotRoot(slot, which, &root) != 0 || root <= 0) continue;
        // The slot's two roots are reached through the first 3D window found, so without such a
        // window they are passed over.
        awSelectGL(first, root);
        if (awGlWin == first) ajwSetLight(n, element);
    }
}

// Writes with the reading target set to the work frame and gives the target back whatever the
// status. For a new figure *record goes in as 0 and comes back with its number.
int32_t cjcpx(int32_t* record, double* element, int32_t length)
{
    int32_t target = 0, attributes = 0, work = 0, position = 0;
    a7GetReadFrame(&target, &attributes);
    a7GetWorkFrame(&work);
    if (work == target) return a7WriteFigure(record, element, length, &position);
    a7SetReadFrame(work, 0);
    const int32_t status = a7WriteFigure(record, element, length, &position);
    a7SetReadFrame(target, attributes);
    return status;
}

void cjSetBackFaceTest(int32_t flag) { gBackFaceTest = flag; }
int32_t cjBackFaceTest(void) { return gBackFaceTest; }

int32_t cjStoreLight(int32_t index, double* element) { return cjRegisterLight(index, element); }
int32_t cjFreeGlNumber(void) { return cjFreeGlLight(); }
void cjNextIndex(int32_t* index) { cjNextLightIndex(index); }
void cjSetGlLight(int32_t n, const double* element) { cjApplyGlLight(n, element); }

}  // extern "C"
