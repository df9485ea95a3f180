// The date editor of attribute values: a date picker popped up at the
// mouse cursor; every change is stored at once.
#include <algorithm>
#include <cstring>

#include "attributes/items.h"
#include "attributes/valueeditors.h"
#include "edit/attrs.h"
#include "forms/defining.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "hlwad/worklevel.h"
#include "hlwaz/date.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "kvui/controls.h"
#include "kvui/window.h"
#include "layers/model.h"
#include "state.h"
#include "window/events.h"

namespace {

// This code overrides the pick's status: a nonzero status that comes with it is a normal end, not
// a failure.
constexpr int32_t kEventEnd = 999;
// A stored date is the offset word followed by a zero word; ARMDATE refuses a longer stored value.
constexpr int32_t kDateBytes = 8;

using Reference = kv::attributes::DateReference;

// Minutes (or seconds) from the reference to the day's midnight.
int32_t offsetOf(const Reference& r, int y, int m, int d)
{
    const AzDateTime day{int16_t(y), int8_t(m), int8_t(d), 0};
    int32_t t = 0;
    // Status 1 clamps the offset to the end of the 32-bit range on the side given by the sign of
    // t, so the date keeps its direction from the reference.
    if (m_aagmin(r.unit, &r.date, &day, &t) == 1) return t < 0 ? INT32_MIN : INT32_MAX;
    return t;
}

// Writes one value to each record with a positive id and stops at the first failure; records
// written before it keep the new value.
int32_t store(int32_t item, int32_t occurrence, const int32_t* records, int32_t recordCount, int32_t offset)
{
    const int32_t value[2] = {offset, 0};
    for (int32_t i = 0; i < recordCount; ++i)
        if (records[i] > 0 && b0CellSetOp(records[i], item, occurrence, value, kDateBytes) != 0) return -2;
    return 0;
}

}  // namespace

extern "C" {

// Returns 0 when the picker is closed, 1 on the end code or a right click, 5 when another window's
// event is handed back, and fails with a negative code. Changes stored before leaving stay,
// whichever way the loop ends.
int32_t ARMDATE(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity, int32_t* count,
                int32_t item, int32_t occurrence, const int32_t* records, int32_t recordCount)
{
    *count = 0;
    kv::WorkLevel level("ARMDATE");
    if (!records || recordCount <= 0) return kv::fail(-2);
    kv::attributes::ensureLoaded();
    // A negative item asks for today's date as the start, even when a value is already stored; its
    // absolute value is the item id.
    const bool fresh = item < 0;
    const int32_t id = fresh ? -item : item;
    int32_t value[4] = {};
    int32_t length = 0;
    // The starting date comes from the first record alone, yet a change is written to the whole
    // list. Occurrence 0 has nothing to read and starts from today.
    if (occurrence > 0) {
        const int32_t saved = azerr;
        const int32_t st = arGetAttrValue(records[0], id, occurrence, value, int32_t(sizeof value), &length);
        azerr = saved;
        // Status 1 keeps its length, so an oversized value reaches the length check below instead
        // of passing as empty.
        if (st != 0 && st != 1) length = 0;
        if (length > kDateBytes) return kv::fail(-4);
    }
    if (kv::attributes::itemType(id) != 16) return kv::fail(-3);
    const Reference ref = kv::attributes::dateReference();
    int32_t offset = value[0];
    if (fresh || length <= 0) {
        const kvui::SYSTEMTIME today = kvui::localTimeNow();
        offset = offsetOf(ref, today.wYear, today.wMonth, today.wDay);
    }
    const int32_t n = bxFreeWindowNumber();
    if (n <= 0) return kv::fail(-10);
    // Once a window number is taken, each exit goes through here, so neither the window nor its
    // definition is left behind.
    auto finish = [n](int32_t r) {
        bxCloseWindow(n);
        bxDeleteWindowDef(n);
        return r;
    };
    kvui::Point at{};
    kvui::getCursorPos(&at);
    if (bxDefineWindow(n, at.x, at.y, 100, 20) != 0 || bxSetWindowStyle(n, 3, 0, 0, 0, 0) != 0 ||
        bxDefinePane(n, 1, 2, 0, 0, 100, 20) != 0 || bxDefineControl(n, 1, 1, 0, 0, 100, 20, 21, 3) != 0 ||
        bxOpenWindow(n) != 0 || bxhdsp(n) != 0)
        return kv::fail(finish(-1));
    Hwnd picker = nullptr;
    bxControlHandle(n, 1, 1, &picker);
    if (!picker) return kv::fail(finish(-1));
    // Starts as the reference date, so the picker gets a defined date before the conversion fills
    // it in.
    AzDateTime shown = ref.date;
    m_aagday(ref.unit, &ref.date, offset, &shown);
    kvui::SYSTEMTIME st;
    st.wYear = uint16_t(shown.year);
    st.wMonth = uint16_t(shown.month);
    st.wDay = uint16_t(shown.day);
    kvui::sendMessage(picker, kvui::DTM_SETSYSTEMTIME, kvui::GDT_VALID, reinterpret_cast<kvui::LParam>(&st));
    for (;;) {
        int32_t source = 0, code = 0, got = 0;
        if (aqPick(&source, &code, point, keys, capacity, &got) != 0 && code != kEventEnd) {
            *count = 0;
            return kv::fail(finish(-1));
        }
        if (code == kEventEnd) {
            *window = source;
            *event = code;
            return finish(1);
        }
        if (code == kEvRightDown) {
            *window = 0;
            *event = -1;
            return finish(1);
        }
        // Source 0 is skipped; another window's event goes back to the caller with its key count,
        // and the picker closes.
        if (source != n) {
            if (source == 0) continue;
            *window = source;
            *event = code;
            *count = got;
            return finish(5);
        }
        if (code == kEvClose) return finish(0);
        if (code != kEvDateChanged && code != kEvLeftDown) continue;
        kvui::SYSTEMTIME now;
        // Without a valid date in the control nothing is stored and the loop waits for the next
        // event.
        if (kvui::sendMessage(picker, kvui::DTM_GETSYSTEMTIME, 0, reinterpret_cast<kvui::LParam>(&now)) !=
            kvui::GDT_VALID)
            continue;
        if (store(id, occurrence, records, recordCount, offsetOf(ref, now.wYear, now.wMonth, now.wDay)) != 0)
            return kv::fail(finish(-2));
        // An appended entry exists from the first change on.
        if (occurrence == 0) occurrence = 1;
    }
}

}  // extern "C"
