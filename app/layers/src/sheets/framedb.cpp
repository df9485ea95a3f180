// The drawing-frame database: the parts database of key "ZUWAKU" lent to
// parts-database slot 4 while the sheet parameter window runs, the frame
// parts of class "図面枠" read from it, and a chosen frame copied into the
// drawing.
//
// Invariants
//  - What slot 4 held is given back once, by cwRestoreFrameDb or by a
//    failed cwOpenFrameDb, and never when nothing was taken from it.
//  - The frame list is read from outside data: ids are checked, names are
//    copied only within the caller's buffer, and the current database is
//    given back on every path.
#include <algorithm>
#include <cstring>

#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "parts/api.h"
#include "sheetsinternal.h"
#include "layers/sheetcommands.h"
#include "shell/config.h"

using namespace kv::layers;

extern "C" {
FrameDbSlotSave FrameDbSaved = {};
}

namespace {

constexpr int32_t kFrameSlot = 4;
constexpr char kFrameClass[] = "図面枠";
constexpr int32_t kFrameClassLength = sizeof kFrameClass - 1;
constexpr int32_t kNameMax = 259;
constexpr int32_t kPartRelation = 16;

// Slot 4 holds the frame database and FrameDbSaved what it held before.
bool gLent = false;

void giveBack()
{
    const PartsApi& s = kv::parts::api();
    s.abCloseDbSlot(kFrameSlot, "CANCEL");
    const int32_t length = std::min(std::abs(FrameDbSaved.length), kNameMax);
    if (FrameDbSaved.length < 0) {
        if (s.abOpenDbSlot(kFrameSlot, FrameDbSaved.name, length, 1) != 0)
            s.abSetDbSlotName(kFrameSlot, FrameDbSaved.name, length);
    } else {
        s.abSetDbSlotName(kFrameSlot, FrameDbSaved.name, length);
    }
    FrameDbSaved = {};
    gLent = false;
}

// The current database for a scope, given back at its end.
struct CurrentDb {
    int32_t saved = 0;
    CurrentDb() { m_a2qvcb(&saved); }
    ~CurrentDb()
    {
        int32_t previous = 0;
        if (saved != 0) m_a2xvcb(saved, &previous);
    }
    CurrentDb(const CurrentDb&) = delete;
    CurrentDb& operator=(const CurrentDb&) = delete;
};

}  // namespace

namespace kv::layers {
void resetFrameDb()
{
    FrameDbSaved = {};
    gLent = false;
}
}  // namespace kv::layers

extern "C" {

int32_t cwOpenFrameDb(void)
{
    const PartsApi& s = kv::parts::api();
    char file[kNameMax + 1] = {};
    int32_t length = 0;
    const int32_t saved = azerr;
    const int32_t r = system_file_path("ZUWAKU", 6, file, kNameMax, &length);
    azerr = saved;
    if (r != 0 || length <= 0) return kv::fail(1);
    if (gLent) giveBack();
    FrameDbSaved = {};
    int32_t held = 0;
    const int32_t open = s.abSlotFileName(kFrameSlot, FrameDbSaved.name, kNameMax, &held);
    held = std::clamp(held, 0, kNameMax);
    FrameDbSaved.name[held] = '\0';
    FrameDbSaved.length = held;
    if (open == 1) {
        s.abCloseDbSlot(kFrameSlot, "CANCEL");
        FrameDbSaved.length = -held;
    }
    gLent = true;
    if (s.abOpenDbSlot(kFrameSlot, file, length, 1) != 0) {
        giveBack();
        return kv::fail(2);
    }
    return 0;
}

void cwRestoreFrameDb(void)
{
    if (gLent) giveBack();
}

int32_t cwListFrameParts(char* names, int32_t capacity, char** pointers, int32_t* ids, int32_t max, int32_t* n)
{
    *n = 0;
    if (!names || !pointers || !ids || capacity < 1 || max < 0) return kv::fail(2);
    const PartsApi& s = kv::parts::api();
    int32_t cls = 0;
    const int32_t saved = azerr;
    s.abFindClassInSlot(kFrameClass, kFrameClassLength, kFrameSlot, &cls);
    azerr = saved;
    if (cls == 0) return 0;
    CurrentDb current;
    s.abSelectDbSlot(kFrameSlot);
    // The class and its parts are records of the frame database.
    if (const int32_t frames = s.abGetDbSlotDb(kFrameSlot); frames != 0) {
        int32_t previous = 0;
        m_a5xvcb(frames, &previous);
    }
    if (typeOf(cls) != 2 && !isNamedSet(cls)) return kv::fail(2);
    // One more than the room tells a full list from a longer one.
    std::vector<int32_t> parts(static_cast<size_t>(max) + 1);
    int32_t got = 0, cursor = 0;
    m_a4sf(cls, kPartRelation, parts.data(), max + 1, &got, &cursor);
    if (got > max || cursor != 0) return kv::fail(1);
    int32_t used = 0;
    for (int32_t i = 0; i < std::max(got, 0); ++i) {
        const int32_t id = parts[static_cast<size_t>(i)];
        if (!valid(id)) return kv::fail(2);
        const int32_t room = capacity - used - 1;
        if (room < 0) return kv::fail(2);
        int32_t length = 0;
        const int32_t before = azerr;
        m_a5gnamx(id, 1, names + used, room, &length);
        azerr = before;
        if (length < 0 || length > room) return kv::fail(2);
        // Stored part names are padded with blanks.
        while (length > 0 && names[used + length - 1] == ' ') --length;
        names[used + length] = '\0';
        pointers[i] = names + used;
        ids[i] = id;
        used += length + 1;
        *n = i + 1;
    }
    return 0;
}

int32_t cwFetchFramePart(const char* name, int32_t length, int32_t id, int32_t* part)
{
    *part = 0;
    const PartsApi& s = kv::parts::api();
    {
        CurrentDb current;
        s.abSelectDbSlot(kFrameSlot);
        int32_t cls = 0;
        if (s.abFindOrAddClass(kFrameClass, kFrameClassLength, kFrameSlot, &cls) != 0 || cls == 0)
            return kv::fail(1);
    }
    int32_t known = 0;
    const int32_t saved = azerr;
    s.abFindName(name, std::max(length, 0), &known);
    azerr = saved;
    if (known != 0) {
        *part = known;
        return 0;
    }
    // Slot 4, selected above, is the source of the copy.
    int32_t copy = 0;
    if (s.abCopyPartIn(id, &copy) != 0 || copy == 0) return kv::fail(2);
    *part = copy;
    return 0;
}

}  // extern "C"
