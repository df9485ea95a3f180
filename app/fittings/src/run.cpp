// The run of a part's view text under the fitting program "BUHIN" and the
// routing of the host commands it hands back.
#include <algorithm>
#include <cstring>
#include <vector>

#include "cmdlang/external.h"
#include "cmdlang/hostloop.h"
#include "cmdlang/interp.h"
#include "cmdlang/levels.h"
#include "cmdlang/programstack.h"
#include "db/attrfilter.h"
#include "db/readsettings.h"
#include "fittings/run.h"
#include "fittings/doors.h"
#include "fittings/windows.h"
#include "forms/messages.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "parts/api.h"

namespace {

constexpr const char* kRoutine = "BUHIN";
constexpr int32_t kMaxArguments = 50;

// The interpreter level's command value while a run holds it. A single
// slot: a second run inside the first would overwrite it, so runs refuse
// to nest.
int32_t savedCommand = 0;
bool running = false;

kv::fittings::RunReporter reporter = nullptr;
int64_t stepLimit = kv::fittings::kRunStepLimit;

void report(int32_t number, int32_t value) { kv::fittings::reportUnder(kRoutine, number, value); }

int32_t failWith(int32_t code)
{
    azerr = code;
    return code;
}

// The first record related to part through rel, 0 none.
int32_t relatedText(int32_t part, int32_t rel)
{
    int32_t id = 0, n = 0, cursor = 0;
    m_a4sf(part, rel, &id, 1, &n, &cursor);
    return n > 0 ? id : 0;
}

// The view's text record: its own relation first, then its fallback row.
// 0 with *record; 13 the row ended early; 14 every entry tried.
int32_t findViewText(int32_t part, int32_t view, int32_t* record)
{
    *record = relatedText(part, kv::fittings::viewRelation(view));
    if (*record != 0) return 0;
    for (const int32_t other : kv::fittings::viewFallback(view)) {
        if (other == 0) return 13;
        *record = relatedText(part, kv::fittings::viewRelation(other));
        if (*record != 0) return 0;
    }
    return 14;
}

bool silentFitting(int32_t t) { return (t >= 1017 && t <= 1032) || t == 1035 || t == 1036; }

// One host command to its handler; 0 with *written words at out.
int32_t route(int32_t t, int32_t argCount, void** args, int32_t* kinds, int32_t view, int32_t* viewUsed, double* out,
              int32_t capacity, int32_t* written)
{
    *written = 0;
    if (t < 0) return abtapx(view, viewUsed, t, argCount, args, kinds, out, capacity, written);
    if (t >= 1 && t <= 15) return fitDrawPrimitive(t, argCount, args, kinds, out, capacity, written);
    if (t >= 1001 && t <= 1063) {
        if (silentFitting(t)) return 0;
        if ((t >= 1001 && t <= 1007) || (t >= 1037 && t <= 1047))
            return drawFittingShape(view, viewUsed, t, argCount, args, kinds, out, capacity, written);
        return drawDoorShape(view, viewUsed, t, argCount, args, kinds, out, capacity, written);
    }
    report(10025, 0);
    return failWith(15);
}

// Everything between the open level and the loop's end; the caller undoes
// what *pushed and *swapped say was done.
int32_t runBody(int32_t part, int32_t view, int32_t* viewUsed, double* out, int32_t capacity, int32_t* next,
                bool* pushed, bool* swapped)
{
    // Looked up on every run: a reloaded program store renumbers its
    // programs, and a kept index would then push another program.
    int32_t index = 0;
    if (findProgram(kRoutine, &index) != 0 || index == 0) {
        report(10018, 0);
        return failWith(15);
    }
    if (pushProgram(index) != 0) {
        report(10023, 0);
        return failWith(15);
    }
    *pushed = true;
    if (view > kv::fittings::kLastView || view < kv::fittings::kFirstView) return failWith(14);

    int32_t record = 0;
    if (const int32_t s = findViewText(part, view, &record); s != 0) return failWith(s);
    const int32_t queued = kv::fittings::queuePartText(record);
    acSwapCommandValue(1, &savedCommand);
    *swapped = true;
    if (queued >= 1 && queued <= 3) {
        report(10019 + queued, queued);
        return failWith(15);
    }
    if (queued != 0) return failWith(15);

    int32_t remaining = capacity - 1;
    for (;;) {
        int32_t t = 0, argCount = 0;
        void* args[kMaxArguments + 4] = {};
        int32_t kinds[kMaxArguments + 4] = {};
        const int32_t status = nextCommand(&t, &argCount, args, kinds);
        if (argCount > kMaxArguments || argCount < 0) return failWith(12);
        switch (status) {
        case 0: break;
        case 1:
        case 3: return 0;
        case 2: report(10018, 2); return failWith(15);
        case 4: report(10019, 4); return failWith(acStepLimitReached() != 0 ? 11 : 15);
        case 5: return failWith(11);
        default: return failWith(11);
        }
        int32_t written = 0;
        if (route(t, argCount, args, kinds, view, viewUsed, out + (*next - 1), std::max(remaining, 0), &written) != 0)
            return azerr != 0 ? azerr : failWith(15);
        *next += written;
        remaining -= written;
    }
}

}  // namespace

namespace kv::fittings {

void setRunReporter(RunReporter r) { reporter = r; }

void reportUnder(const char* routine, int32_t number, int32_t value)
{
    if (reporter != nullptr) reporter(routine, number, value);
    else azmShowError(routine, number, value);
}

int64_t runStepLimit() { return stepLimit; }
void setRunStepLimit(int64_t steps) { stepLimit = steps > 0 ? steps : kRunStepLimit; }

}  // namespace kv::fittings

extern "C" int32_t runPartProgram(int32_t part, int32_t view, int32_t* viewUsed, double* out, int32_t capacity,
                                  int32_t* count)
{
    if (running) {
        *count = 0;
        report(10023, 1);
        return failWith(15);
    }
    running = true;
    azerr = 0;
    int32_t next = view == -2 ? 1 : 2;
    bool pushed = false, swapped = false;
    acOpenTextLevel();
    acSetStepLimit(stepLimit);
    const int32_t result =
        capacity < 1 ? failWith(1) : runBody(part, view, viewUsed, out, capacity, &next, &pushed, &swapped);
    acSetStepLimit(0);

    if (swapped) {
        int32_t ignored = 0;
        acSwapCommandValue(savedCommand, &ignored);
    }
    const int32_t pulled = pushed ? pullProgram() : 0;
    acLeaveLevel();
    running = false;
    if (result != 0) {
        *count = 0;
        if (pulled != 0) report(10023, pulled);
        azerr = result;
        return result;
    }
    const int32_t used = next - 1;
    if (view != -2) {
        const int32_t header[2] = {35, used - 1};
        std::memcpy(out, header, sizeof header);
    }
    *count = used == 1 && view != -2 ? 0 : used;
    if (pulled != 0) report(10023, pulled);
    return 0;
}

extern "C" int32_t abtapx(int32_t view, int32_t* viewUsed, int32_t command, int32_t argCount, void* const* args,
                          const int32_t* kinds, double* out, int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("abtapx");
    *viewUsed = view;
    *written = 0;
    if (argCount < 0 || argCount > kMaxArguments || (argCount > 0 && (args == nullptr || kinds == nullptr)))
        return failWith(12);
    void* slots[kMaxArguments + 3];
    int32_t slotKinds[kMaxArguments + 3];
    for (int32_t i = 0; i < argCount; ++i) {
        // Numbers and texts pass as the command gave them; anything else
        // (an unresolved reference) has no meaning to a user function.
        if (args[i] == nullptr || kinds[i] == 0 || kinds[i] > 3) return failWith(12);
        slots[i] = args[i];
        slotKinds[i] = kinds[i];
    }
    int32_t room = capacity, got = 0;
    slots[argCount] = out;
    slotKinds[argCount] = 3;
    slots[argCount + 1] = &room;
    slotKinds[argCount + 1] = 1;
    slots[argCount + 2] = &got;
    slotKinds[argCount + 2] = 1;

    const int32_t slotDb = kv::parts::api().abGetDbSlotDb(kv::parts::api().abGetDbSlot());
    int32_t previous = 0;
    if (slotDb != 0) m_a2xvcb(slotDb, &previous);
    const int32_t r = ccFunc(command, argCount + 3, slots, slotKinds);
    if (slotDb != 0) {
        int32_t ignored = 0;
        m_a2xvcb(previous, &ignored);
    }
    if (r == 3) return 0;
    if (r != 0) return failWith(r);
    // The count comes back from a user library: one past the room given
    // would have written beyond the caller's array.
    if (got < 0 || got > capacity) return failWith(21);
    int32_t mode = 0;
    a7GetAttrMode(&mode);
    if (mode == 1 && got > 0) {
        std::vector<double> filtered(static_cast<size_t>(got));
        int32_t m = 0;
        if (a7AttrFilter(1, out, got, filtered.data(), got, &m) != 0 || m < 0 || m > got) return failWith(21);
        std::copy_n(filtered.begin(), m, out);
        got = m;
    }
    *written = got;
    return 0;
}
