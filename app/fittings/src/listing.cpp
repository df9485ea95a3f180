// Part placement and listing services: nested part keys, find-or-take-over
// by name, the packed parameter list, control-text offsets, the
// coordinate-frame child and the id lists of a placement record.
#include <algorithm>
#include <cstring>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/interp.h"
#include "cmdlang/levels.h"
#include "cmdlang/varstore.h"
#include "fittings/listing.h"
#include "fittings/run.h"
#include "forms/messages.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "parts/api.h"
#include "parts/params.h"

namespace {

constexpr int32_t kCoordFrame = 11;
constexpr int32_t kPartsDbChild = 21;
constexpr int32_t kControl = 33;
constexpr int32_t kFigureInfo = 48;
constexpr int32_t kIdList = 69;

int32_t failWith(int32_t code)
{
    azerr = code;
    return code;
}

std::vector<int32_t> related(int32_t record, int32_t rel)
{
    std::vector<int32_t> out;
    int32_t cursor = 0;
    do {
        int32_t batch[64] = {}, n = 0;
        m_a4sf(record, rel, batch, 64, &n, &cursor);
        out.insert(out.end(), batch, batch + std::clamp(n, 0, 64));
    } while (cursor != 0);
    return out;
}

// The part keys of figure appended at keys[*count]; 1 when they do not fit.
int32_t appendKeys(int32_t figure, int32_t* keys, int32_t capacity, int32_t* count)
{
    int32_t got = 0, cursor = 0;
    const int32_t room = capacity - *count;
    if (room < 1) {
        // A listing into no room cannot say whether it held anything.
        int32_t probe = 0;
        if (const int32_t r = kv::parts::api().abgetk(figure, &probe, 1, &got, &cursor); r != 0) return r;
        return got > 0 ? 1 : 0;
    }
    if (const int32_t r = kv::parts::api().abgetk(figure, keys + *count, room, &got, &cursor); r != 0) return r;
    *count += std::clamp(got, 0, room);
    return cursor != 0 ? 1 : 0;
}

}  // namespace

extern "C" int32_t abgetkknTwin(int32_t figure, int32_t* keys, int32_t capacity, int32_t* count)
{
    kv::WorkLevel level("abgetkkn");
    *count = 0;
    if (capacity < 0) return failWith(1);
    if (const int32_t r = appendKeys(figure, keys, capacity, count); r != 0) return failWith(r);
    std::vector<int32_t> expanded;  // sorted
    for (int32_t i = 0; i < *count; ++i) {
        for (const int32_t child : related(keys[i], kPartsDbChild)) {
            const auto at = std::lower_bound(expanded.begin(), expanded.end(), child);
            if (at != expanded.end() && *at == child) continue;
            expanded.insert(at, child);
            if (const int32_t r = appendKeys(child, keys, capacity, count); r != 0) return failWith(r);
        }
    }
    return azerr = 0;
}

extern "C" int32_t abFindOrCopyPart(const char* name, int32_t length, int32_t* id)
{
    const PartsApi& parts = kv::parts::api();
    *id = 0;
    const int32_t slot = parts.abGetDbSlot();
    int32_t result = 1, found = 0;
    if (parts.abSelectDbSlot(1) == 0) {
        parts.abFindName(name, length, &found);
        if (found != 0) {
            *id = found;
            result = 0;
        }
    }
    if (result != 0 && parts.abSelectDbSlot(2) == 0) {
        found = 0;
        parts.abFindName(name, length, &found);
        if (found != 0) {
            int32_t copy = 0;
            result = parts.abCopyPartIn(found, &copy) == 0 && copy != 0 ? 0 : 3;
            if (result == 0) *id = copy;
        }
    }
    if (slot != 0) parts.abSelectDbSlot(slot);
    return result == 0 ? (azerr = 0) : failWith(result);
}

extern "C" int32_t abPutParamList(double* buffer, int32_t capacity, int32_t* words)
{
    const kv::parts::FigureParamList& list = kv::parts::figureParamList();
    int32_t used = 0;
    *words = 0;
    for (int32_t i = 0; i < std::clamp(list.count, 0, kv::parts::kListEntries); ++i) {
        const kv::parts::FigureParamEntry& e = list.entries[i];
        const int32_t bytes = std::max(e.valueLength, 0);
        const int32_t need = 1 + (bytes + 7) / 8;
        if (need > capacity - used) return failWith(1);
        const int32_t head[2] = {e.number, bytes};
        std::memcpy(buffer + used, head, sizeof head);
        std::memset(buffer + used + 1, 0, sizeof(double) * size_t(need - 1));
        if (bytes > 0 && e.value != nullptr) std::memcpy(buffer + used + 1, e.value, size_t(bytes));
        used += need;
        *words = used;
    }
    return azerr = 0;
}

namespace {

// The offsets the control text left, read while its level is still open.
int32_t moveByOffsets(double* frame)
{
    const char* const names[3] = {"TRMX", "TRMY", "TRMZ"};
    for (int32_t axis = 0; axis < 3; ++axis) {
        int32_t d = 0;
        const int32_t found = acLookupVariable(names[axis], &d);
        if (found == 1) continue;
        if (found != 0 || d < 1 || acDescriptorArea()[d - 1] != 3) return failWith(4);
        void* address = nullptr;
        if (acVariableAddress(names[axis], &address) != 0 || address == nullptr) return failWith(4);
        double v = 0;
        std::memcpy(&v, address, sizeof v);
        for (int32_t c = 0; c < 3; ++c) frame[c] += v * frame[3 + 3 * axis + c];
    }
    return azerr = 0;
}

int32_t afterControlText(int32_t status, double* frame)
{
    switch (status) {
    case 1: return azerr = 0;
    case 2: kv::fittings::reportUnder("abturi", 10018, 200); return failWith(200);
    case 4: kv::fittings::reportUnder("abturi", 10019, 400); return failWith(400);
    case 5: kv::fittings::reportUnder("abturi", 10018, 500); return failWith(500);
    default: return moveByOffsets(frame);
    }
}

}  // namespace

extern "C" int32_t abturi(int32_t part, double* frame)
{
    int32_t control = 0, n = 0, cursor = 0;
    m_a4sf(part, kControl, &control, 1, &n, &cursor);
    if (n < 1 || control == 0) return azerr = 0;

    acOpenTextLevel();
    // A text that cannot be queued ran no further than a faulty one.
    int32_t status = 4;
    if (kv::fittings::queuePartText(control) == 0) {
        int32_t t = 0, argCount = 0;
        void* args[kClMaxArguments + 4] = {};
        int32_t kinds[kClMaxArguments + 4] = {};
        // A control text comes from a parts database: it must not run away.
        acSetStepLimit(kv::fittings::runStepLimit());
        status = nextCommand(&t, &argCount, args, kinds);
        acSetStepLimit(0);
    }
    const int32_t result = afterControlText(status, frame);
    acLeaveLevel();
    return result;
}

extern "C" int32_t abFindCoordChild(int32_t part, int32_t number, int32_t* record)
{
    *record = 0;
    int32_t cursor = 0;
    do {
        int32_t r = 0, n = 0;
        m_a4sf(part, kCoordFrame, &r, 1, &n, &cursor);
        if (n < 1) break;
        if (m_a4gdsz(r) >= 1 && static_cast<int16_t>(m_a4gd(r, 1) & 0xffff) == number) {
            *record = r;
            break;
        }
    } while (cursor != 0);
    return azerr = 0;
}

extern "C" int32_t abpgid(int32_t record, int32_t id, int32_t* index, int32_t* value, int32_t* position)
{
    kv::WorkLevel level("abpgid");
    *index = 0;
    const int32_t from = std::max(*position, 0);
    *position = 0;
    if (record <= 0 || m_a4vc(record) == 0 || m_a4gci1(record) != 1) return failWith(1);
    if (m_a4gci2(record) != kFigureInfo) return failWith(2);
    const int32_t data = m_a4gdsz(record);
    const int32_t units = data > 4 ? (data - 4) / 2 : 0;
    std::vector<int32_t> w(size_t(units) * 2);
    if (units > 0) {
        int32_t got = 0;
        m_a4gdn(record, 5, 2 * units, w.data(), &got);
        if (got != 2 * units) return failWith(2);
    }
    // Word positions count the 8-byte words of the stream from 1.
    bool matched = false;
    int32_t ordinal = 1;
    for (int32_t h = 1; h <= units;) {
        const int32_t code = w[size_t(2 * (h - 1))], n = w[size_t(2 * (h - 1) + 1)];
        if (n < 0 || n > units - h) return failWith(2);
        if (code != kIdList) {
            ++ordinal;
        } else if (from == 0 || h + n >= from) {
            for (int32_t p = std::max(h + 1, from); p <= h + n; ++p) {
                if (w[size_t(2 * (p - 1))] != id) continue;
                if (matched) {
                    *position = p;
                    return azerr = 0;
                }
                matched = true;
                *index = ordinal;
                *value = w[size_t(2 * (p - 1) + 1)];
            }
        }
        h += n + 1;
    }
    return azerr = 0;
}
