// Reordering the current part in its class.
//
// Invariants
//  - The database changes only by a move, one merged undo step each.
//  - The guidance line and the cursor shape are given back on every way out.
#include "parts/reorder.h"

#include <algorithm>
#include <vector>

#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/opening.h"
#include "hlwa4/relation.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "internal.h"
#include "parts/current.h"
#include "parts/listwindow.h"
#include "parts/slots.h"
#include "shell/undo.h"
#include "window/events.h"
#include "window/modal.h"

namespace {

constexpr int32_t kList = 3;
constexpr int32_t kScroll = 306, kResized = 11, kActivated = 17, kMouseMove = 10, kKeyInPoint = 31;

int32_t realPoint(int32_t* window, int32_t* event)
{
    double point[3] = {};
    return aqPoint(window, event, point);
}
void realCell(int32_t* pane, int32_t* field, int32_t* row, int32_t* column)
{
    int32_t n = 0;
    bxEventCell(&n, pane, field, row, column);
}

const kv::parts::ReorderHooks kReal{&realPoint, &realCell};
kv::parts::ReorderHooks gHooks = kReal;
void resetHooks() { gHooks = kReal; }

// The current class's parts in order, and the current part's place.
struct Order {
    int32_t klass = 0;
    std::vector<int32_t> parts;
    int32_t at = -1;
};
Order currentOrder()
{
    Order o;
    const PartsDirCache* c = kv::parts::dirCache(1, abGetDbSlot());
    if (c == nullptr || c->openItem <= 0 || abCurrentPart <= 0) return o;
    kv::parts::DbScope scope(c->database);
    o.klass = c->openItem;
    o.parts = kv::parts::relatedAll(o.klass, kv::parts::kMembers);
    const auto it = std::find(o.parts.begin(), o.parts.end(), abCurrentPart);
    if (it != o.parts.end()) o.at = int32_t(it - o.parts.begin());
    return o;
}

// The guidance and cursor as they were, given back at the end.
class Restore {
public:
    Restore()
    {
        azmGuidePush();
        myGetCursorShape(&cursor_);
        mySetCursorShape(3);
    }
    ~Restore()
    {
        mySetCursorShape(cursor_);
        azmGuideClear();
        azmGuidePop();
    }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    int32_t cursor_ = 0;
};

}  // namespace

KV_LIBRARY_RESET(kvparts_reorder, 10, resetHooks)

namespace kv::parts {
void setReorderHooks(const ReorderHooks* hooks) { gHooks = hooks != nullptr ? *hooks : kReal; }
}  // namespace kv::parts

extern "C" {

int32_t abMovePartInClass(int32_t target, int32_t* moved)
{
    *moved = 0;
    const Order o = currentOrder();
    if (o.at < 0) return azerr = 9;
    const int32_t n = int32_t(o.parts.size());
    const int32_t t = std::clamp(target, 0, n);
    if (t == o.at || t == o.at + 1) return 0;
    const PartsDirCache* c = kv::parts::dirCache(1, abGetDbSlot());
    kv::parts::DbScope scope(c->database);
    const int32_t after = t == 0 ? 0 : o.parts[size_t(t - 1)];
    undo_begin("部品並び替え");
    if (m_a4bcho(o.klass, kv::parts::kMembers, abCurrentPart, kv::parts::kContains, after) != 0) {
        undo_abort();
        return azerr = 9;
    }
    undo_end_merge();
    *moved = 1;
    return 0;
}

int32_t abReorderPart(int32_t* window, int32_t* event)
{
    if (abCurrentPart <= 0) return azerr = 9;
    const Order o = currentOrder();
    if (o.at < 0) return azerr = 9;
    const int32_t n = int32_t(o.parts.size());
    if (n <= 1) {
        *event = -1;
        return 0;
    }
    Restore restore;
    const int32_t columns = std::max(abListLayout.columns, 1);
    for (;;) {
        azmGuideSet(482);
        if (gHooks.point(window, event) != 0) return azerr = 2;
        const int32_t e = *event;
        if (e == 999) return 0;
        if (e == -1 || e == kActivated || e == kMouseMove || e == kKeyInPoint) continue;
        if (e == kEvRightDown) return azerr = 1;
        if (*window != kList) return 0;
        if (e == kScroll) continue;
        if (e == kResized) {
            *event = -1;
            return 0;
        }
        if (e != kEvLeftDown) return 0;
        int32_t pane = 0, field = 0, row = 0, column = 0;
        gHooks.cell(&pane, &field, &row, &column);
        if (pane != 1 || field != 2 || row < 1 || column < 1) continue;
        const int32_t target = std::min(PartsListState.list.firstPart + (row - 1) * columns + column - 1, n);
        if (target == o.at || target == o.at + 1) continue;
        int32_t moved = 0;
        if (const int32_t r = abMovePartInClass(target, &moved); r != 0) return r;
        *event = -1;
        int32_t open = 0;
        bxWindowOpenState(kList, &open);
        if (open != 0 && abShowPartsList(-3, abListKind) != 0) return azerr = 3;
        return 0;
    }
}

}  // extern "C"
