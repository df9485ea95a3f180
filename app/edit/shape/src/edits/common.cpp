// The dialogues' shared steps.
#include <algorithm>
#include <vector>

#include "db/figureread.h"
#include "db/importhelpers.h"
#include "db/locate.h"
#include "db/stream.h"
#include "edit/outlines.h"
#include "edit/editcmd.h"
#include "edit/inputhooks.h"
#include "edit/notice.h"
#include "edits_internal.h"
#include "forms/events.h"
#include "hlwaz/status.h"
#include "input/feedback.h"
#include "view/capture.h"
#include "hlwa6/tolerance.h"
#include "menus/scripts.h"
#include "view/drawmode.h"
#include "window/events.h"
#include "window/modal.h"

namespace kv::shape::edits {

double eps()
{
    double e = 0;
    m_a6z7eg(&e);
    return e;
}

bool readFigure(int32_t figure, std::vector<double>& stream)
{
    // Most figures are small: the area grows to its full size only for a
    // figure that does not fit. The first step's area is kept between reads,
    // as it was left: the reader writes every word it reports, and clearing
    // a thousand words for each short figure cost more than reading it. A
    // read nested in another takes an area of its own.
    constexpr int32_t kFirstArea = 1000;
    static thread_local std::vector<double> kept;
    static thread_local bool keptInUse = false;
    std::vector<double> own;
    const bool useKept = !keptInUse;
    std::vector<double>& area = useKept ? kept : own;
    keptInUse = true;
    const int32_t status = azerr;
    bool read = false;
    int32_t length = 0;
    for (int32_t capacity = kFirstArea;; capacity = std::min(capacity * 8, kFigureArea)) {
        if (area.size() < static_cast<size_t>(capacity)) area.resize(static_cast<size_t>(capacity));
        int32_t cursor = 0;
        length = 0;
        const int32_t r = a7ReadFigure(figure, area.data(), capacity, &length, &cursor);
        if (r == 0 && cursor == 0 && length >= 1 && length <= capacity) {
            read = true;
            break;
        }
        if ((r != 1 && cursor == 0) || capacity == kFigureArea) break;
    }
    if (read) {
        stream.assign(area.begin(), area.begin() + length);
        azerr = status;
    } else {
        stream.clear();
    }
    // An area grown for a large figure is not kept.
    if (area.size() > static_cast<size_t>(kFirstArea)) std::vector<double>().swap(area);
    if (useKept) keptInUse = false;
    return read;
}

Members locate(const std::vector<double>& stream, int32_t filter)
{
    int32_t main = 0, lead = 0, curve = 0;
    a7LocateMainElements(stream.data(), static_cast<int32_t>(stream.size()), filter, &main, &lead, &curve);
    Members m;
    m.container = main - 1;
    m.leading = lead - 1;
    m.curve = curve - 1;
    if (m.curve >= 0 && elementWordsAt(stream, m.curve) == 0) m.curve = -1;
    return m;
}

int32_t elementWordsAt(const std::vector<double>& stream, int32_t at)
{
    if (at < 0 || !kv::db::elementFits(stream.data(), static_cast<int64_t>(stream.size()), at)) return 0;
    return static_cast<int32_t>(kv::db::elementWords(stream.data() + at));
}

namespace {
void afterWait(int32_t* window, int32_t* event)
{
    bnNoOpHook(*event, nullptr);
    bxEscapeAsCancel(*window, event);
}
}  // namespace

int32_t pick(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity, int32_t* count)
{
    *count = 0;
    const int32_t st = kv::edit::inputHooks().aqPick(window, event, point, keys, capacity, count);
    *count = std::clamp(*count, 0, std::max(capacity, 0));
    if (st == 0) afterWait(window, event);
    return st;
}

int32_t pointSnap(int32_t* window, int32_t* event, double* point)
{
    const int32_t st = kv::edit::inputHooks().aqPointSnap(window, event, point);
    if (st == 0) afterWait(window, event);
    return st;
}

bool leftButtonHeld()
{
    int32_t down = 0;
    kv::edit::inputHooks().myEventLButton(&down);
    return down == 1;
}

DragEnd trackDrag(int32_t* window, int32_t* event, const double* corner, double* second, int32_t* status)
{
    bool band = false;
    const auto bandOff = [&] {
        if (band) aqSetRubberBand(0, nullptr, 0);
        band = false;
        aosdmd(0);
    };
    // A quick click whose release came before the press was handled is a
    // click, not a drag that was lost.
    if (!leftButtonHeld()) {
        std::copy(corner, corner + 3, second);
        return DragEnd::Click;
    }
    aosdmd(1);
    for (;;) {
        if (const int32_t st = pointSnap(window, event, second); st != 0) {
            *status = st;
            bandOff();
            return DragEnd::Failed;
        }
        const int32_t e = *event;
        if (e == 999) {
            bandOff();
            return DragEnd::Ended;
        }
        if (e == -1) continue;
        if (e == 3) {
            bandOff();
            return DragEnd::Cancelled;
        }
        if (e == 10) {
            if (!band) {
                aqSetRubberBand(3, corner, 1);
                band = true;
            }
            aosdmd(0);
            aosdmd(1);
            if (!leftButtonHeld()) {
                bandOff();
                return DragEnd::Lost;
            }
            continue;
        }
        if (e != 4 || *window >= 0) {
            aosdmd(0);
            aosdmd(1);
            continue;
        }
        bandOff();
        const double pair[6] = {corner[0], corner[1], corner[2], second[0], second[1], second[2]};
        int32_t apart = 0;
        awPointsApart(-*window, pair, 0, &apart);
        return apart == 1 ? DragEnd::Box : DragEnd::Click;
    }
}

void drawBracket(bool on)
{
    awSetDrawModeCur(on ? 1 : 0);
    aosdmd(on ? 1 : 0);
}

void guide(int32_t number) { kv::edit::commandHooks().guideSet(number); }
void guideClear() { kv::edit::commandHooks().guideClear(); }
void show(const char* routine, int32_t number, int32_t value)
{
    kv::edit::commandHooks().showError(routine, number, value);
}

SavedInputState::SavedInputState()
{
    myGetMotionEvents(&motion_);
    myGetButtonUpEvents(&buttonUp_);
    overlay_ = kv::edit::overlayMode();
    myGetCursorShape(&cursor_);
}

SavedInputState::~SavedInputState()
{
    aosdmd(overlay_);
    mySetMotionEvents(motion_);
    mySetButtonUpEvents(buttonUp_);
    mySetCursorShape(cursor_);
}

WaitCursor::WaitCursor()
{
    myGetCursorShape(&shape_);
    mySetCursorShape(1);
}

WaitCursor::~WaitCursor() { mySetCursorShape(shape_); }

int32_t replaceNotices(const int32_t* deleted, int32_t nDeleted, const int32_t* created, int32_t nCreated)
{
    if (nDeleted > 0)
        if (const int32_t r = B0CEE2(deleted, nDeleted); r != 0) return r;
    if (nCreated < 1) return 0;
    // A new figure whose display fails stays in the drawing; the switch is
    // put back as it was rather than to 0, which would change it for others.
    int32_t keep = 1;
    b0GetKeepFailed(&keep);
    b0SetKeepFailed(1);
    const int32_t r = B0CEE1(created, nCreated);
    b0SetKeepFailed(keep);
    return r;
}

}  // namespace kv::shape::edits
