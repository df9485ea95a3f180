// The parts directories kept sound outside the commands: the clean-up at
// optimisation, database ids renewed on saving, the data-version steps and
// the redisplay of door and window placements.
#include "parts/maintain.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "db/altsets.h"
#include "db/coordsys.h"
#include "db/graphmove.h"
#include "db/intfile.h"
#include "db/relations.h"
#include "edit/notice.h"
#include "figset/attrs.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "parts/keys.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "shell/driver.h"
#include "view/redraw.h"

namespace {

using kv::parts::kContains;
using kv::parts::kInstances;
using kv::parts::kMembers;
using kv::parts::recordType;
using kv::parts::relatedAll;
using kv::parts::validRecord;

constexpr int32_t kContainer = 7;
constexpr int32_t kFigure = 5;
constexpr int32_t kParams = 11;
constexpr int32_t kOldControl = 6;  // the control block's place before data version 20
constexpr int32_t kControlType = 8, kFigureType = 10, kEntryType = 2;
constexpr int32_t kPlaces = 21;
constexpr int32_t kDeleteTable = 6;  // the record deletion's per-relation table
constexpr int32_t kPointMember = 100, kPointMember2D = 10100;
constexpr int32_t kPlacementWords = 36, kMaxDefaults = 12;
constexpr int32_t kMaxClimb = 1000;
constexpr const char* kDiagnostic = "部品エラー？";

// The directory record a drawing variable names in the current database, 0
// when there is none or it names another kind of record.
int32_t directoryRecord(bool flat)
{
    int32_t key[2];
    std::memcpy(key, flat ? "BUHIN2D " : "BUHIN   ", 8);
    int32_t value[3] = {}, words = 0;
    const int32_t saved = azerr;
    const int32_t found = m_a4gvlp(1, 0, key, 2, value, 3, &words);
    azerr = saved;
    if (found != 0 || words < 1 || recordType(value[0]) != kEntryType) return 0;
    return value[0];
}

std::string nameOf(int32_t record)
{
    char name[256];
    int32_t got = 0;
    m_a5gnamx(record, 1, name, int32_t(sizeof name), &got);
    return std::string(name, size_t(std::clamp(got, 0, int32_t(sizeof name))));
}

int32_t reservedKind(int32_t cls)
{
    const std::string name = nameOf(cls);
    return abIsReservedClass(name.data(), int32_t(name.size()));
}

// The single record a relation names, 0 when it names none or several.
int32_t single(int32_t record, int32_t relation)
{
    return validRecord(record) && m_a4sfn(record, relation) == 1 ? m_a4sf1(record, relation) : 0;
}

int32_t outermost(int32_t record)
{
    int32_t top = record;
    for (int32_t climb = 0; climb < kMaxClimb; ++climb) {
        const int32_t up = single(top, kContainer);
        if (!validRecord(up) || up == top || up == record) break;
        top = up;
    }
    return top;
}

// The parts directory of each variable that names one, "BUHIN   " first.
std::vector<int32_t> directories()
{
    std::vector<int32_t> out;
    for (const bool flat : {false, true})
        if (const int32_t d = directoryRecord(flat); d != 0) out.push_back(d);
    return out;
}

// Members through relation 16 that are entries (classes or parts).
std::vector<int32_t> entries(int32_t record)
{
    std::vector<int32_t> out = relatedAll(record, kMembers);
    std::erase_if(out, [](int32_t r) { return recordType(r) != kEntryType; });
    return out;
}

void report(int32_t id) { m_aziout1(kDiagnostic, id); }

// Moves a record's control-block link between data relation 6 and prefix
// slot 8. A link at neither place, or a place that cannot take it, is left
// alone and reported: a damaged drawing is never followed further.
void moveControl(int32_t record, bool up)
{
    const int32_t atOld = single(record, kOldControl);
    const int32_t atNew = kv::parts::controlOf(record);
    const int32_t control = up ? atOld : atNew;
    if (control == 0) {
        if ((up ? atNew : atOld) == 0 && (m_a4sfn(record, kOldControl) != 0 || m_a4gc(record, 8) != 0)) report(record);
        return;
    }
    if (recordType(control) != kControlType || m_a4sfn(control, 0) != 1 || m_a4sf1(control, 0) != record) {
        report(record);
        return;
    }
    if (up) {
        if (m_a4gcsz(record) < 8 || m_a4gc(record, 8) != 0) {
            report(record);
            return;
        }
        // The kernel refuses an unlink whose sides do not name each other
        // (damage): the link then stays where it was, never made twice.
        m_a4d(record, kOldControl, control, 0);
        if (single(record, kOldControl) != 0) {
            report(record);
            return;
        }
        m_a4l(record, kv::parts::kControlSlot, control, 0);
    } else {
        // Records of few data words grow to the word the old layout links at.
        const int32_t size = m_a4gdsz(record);
        if (size >= kOldControl && m_a4gd(record, kOldControl) != 0) {
            report(record);
            return;
        }
        if (size < kOldControl) m_a4pdsz(record, kOldControl);
        m_a4d(record, kv::parts::kControlSlot, control, 0);
        if (kv::parts::controlOf(record) != 0) {
            report(record);
            return;
        }
        m_a4l(record, kOldControl, control, 0);
    }
}

// Every directory, class and part of the drawing, in that order of nesting.
template <typename Visit>
void eachPart(Visit visit)
{
    for (const int32_t dir : directories())
        for (const int32_t cls : entries(dir))
            for (const int32_t part : entries(cls)) visit(part);
}

void collectRefs(int32_t figure)
{
    const int32_t saved = azerr;
    a7CollectRefs(0, &figure, 1);
    azerr = saved;
}

// The figures related to a record through its single-partner data relations.
template <typename Visit>
void eachRelatedFigure(int32_t record, Visit visit)
{
    const int32_t words = validRecord(record) ? m_a4gdsz(record) : 0;
    for (int32_t rel = 1; rel <= words; ++rel) {
        const int32_t r = single(record, rel);
        if (recordType(r) == kFigureType && m_a4gci1(r) == 1) visit(r);
    }
}

// The default values of a door or window part: at most 12 words of its
// parameter record; empty when the header is damaged.
std::vector<int32_t> defaultValues(int32_t record)
{
    const int32_t size = m_a4gdsz(record);
    if (size < 8) return {};
    int32_t header[8] = {}, got = 0;
    m_a4gdn(record, 1, 8, header, &got);
    const int32_t first = header[4], count = std::min(header[5], kMaxDefaults);
    if (got != 8 || count < 1 || first < 1 || first > size - count + 1) return {};
    std::vector<int32_t> values(size_t(count), 0);
    m_a4gdn(record, first, count, values.data(), &got);
    if (got != count) return {};
    return values;
}

// Restores the current slot and its open item on every way out.
class SlotKeeper {
public:
    SlotKeeper() : slot_(abGetDbSlot())
    {
        const PartsDirCache* c = kv::parts::dirCache(1, slot_);
        item_ = c ? c->openItem : 0;
    }
    ~SlotKeeper() { abSetDbSlot(slot_); }
    void reopen() const
    {
        if (item_ != 0) abOpenDrawingItemInSlot(item_, slot_);
    }
    SlotKeeper(const SlotKeeper&) = delete;
    SlotKeeper& operator=(const SlotKeeper&) = delete;

private:
    int32_t slot_, item_ = 0;
};

// The slot a class's parts are deleted through, 0 when the flags leave them.
int32_t deletionSlot(int32_t cls, int32_t flags, bool flat)
{
    switch (reservedKind(cls)) {
    case 3: return (flags & 4) != 0 ? 3 : 0;
    case 4: return (flags & 8) != 0 ? 3 : 0;
    default: return (flags & 2) != 0 ? (flat ? 4 : 1) : 0;
    }
}

}  // namespace

extern "C" {

int32_t abPartDirectoryOf(int32_t record, int32_t* directory, int32_t* kind)
{
    *directory = 0;
    *kind = 0;
    const int32_t cls = single(outermost(record), kContains);
    const int32_t dir = single(cls, kContains);
    if (recordType(cls) != kEntryType || dir == 0) return kv::fail(1);
    if (dir == directoryRecord(false)) *directory = 3;
    else if (dir == directoryRecord(true)) *directory = 2;
    else return kv::fail(1);
    const int32_t k = reservedKind(cls);
    *kind = k >= 2 && k <= 4 ? k : 0;
    return azerr = 0;
}

int32_t abDeleteOrphanPart(int32_t part, int32_t flags, const int32_t* later, int32_t laterCount)
{
    SlotKeeper keep;
    int32_t previous = 0;
    b4RelFlagGet(kDeleteTable, kPlaces, &previous);
    b4RelFlagSet(kDeleteTable, kPlaces, 1);
    // Its picture kept in the drawing's store of internal files goes with it.
    int32_t picture = 0;
    BBTCHK(part, &picture);
    if (picture > 0) {
        const int32_t saved = azerr;
        if (b4IntFileSelect() == 0) b4IntFileDel(picture);
        azerr = saved;
    }
    const int32_t deleted = abDeleteKey(part);
    std::vector<int32_t> collected;
    int32_t list = 0;
    b4RelHandleGet(kDeleteTable, kPlaces, &list);
    if (list != 0 && validRecord(list)) {
        const int32_t n = std::max(m_a4gdsz(list), 0);
        collected.resize(size_t(n));
        int32_t got = 0;
        if (n > 0) m_a4gdn(list, 1, n, collected.data(), &got);
        collected.resize(size_t(std::clamp(got, 0, n)));
    }
    if (list != 0) b4RelHandleFree(kDeleteTable, kPlaces);
    b4RelFlagSet(kDeleteTable, kPlaces, previous);
    if (deleted != 0) return deleted;

    const std::vector<int32_t> skip(later, later + std::max(laterCount, 0));
    for (size_t i = 0; i < collected.size(); ++i) {
        const int32_t p = collected[i];
        if (std::find(collected.begin(), collected.begin() + long(i), p) != collected.begin() + long(i)) continue;
        if (std::find(skip.begin(), skip.end(), p) != skip.end()) continue;
        if (recordType(p) != kEntryType || m_a4sfn(p, kInstances) != 0) continue;
        const int32_t cls = single(p, kContains);
        if (recordType(cls) != kEntryType) continue;
        int32_t slot = 0;
        const int32_t kind = reservedKind(cls);
        if (kind == 3 || kind == 4) {
            slot = deletionSlot(cls, flags, false);
        } else if ((flags & 2) != 0) {
            int32_t dir = 0, k = 0;
            if (abPartDirectoryOf(p, &dir, &k) != 0) continue;
            slot = dir == 3 ? 1 : 4;
        }
        if (slot == 0 || abOpenDrawingItemInSlot(cls, slot) != 0) continue;
        {
            kv::parts::SlotScope in(slot);
            if (const int32_t r = abDeleteOrphanPart(p, flags, later, laterCount); r != 0) return r;
        }
    }
    if (!collected.empty()) keep.reopen();
    return azerr = 0;
}

int32_t abcsdl(int32_t flags)
{
    SlotKeeper keep;
    for (int32_t slot = 1; slot <= 4; ++slot) abSelectDbSlot(slot);
    for (int32_t pass = 0; pass < 4; ++pass) {
        const bool flat = pass % 2 == 1, late = pass >= 2;
        const int32_t dir = directoryRecord(flat);
        if (dir == 0) continue;
        for (const int32_t cls : entries(dir)) {
            const int32_t kind = reservedKind(cls);
            const bool shared = kind == 3 || kind == 4;
            if (shared != late) continue;
            const int32_t slot = deletionSlot(cls, flags, flat);
            if (slot == 0) continue;
            // Window and door classes are slot 2's; opened through slot 1 all the same.
            abSetDbSlot(shared ? 3 : flat ? 4 : kind == 2 ? 2 : 1);
            if (abOpenDrawingItemInSlot(cls, slot) != 0) continue;
            kv::parts::SlotScope in(slot);
            const std::vector<int32_t> parts = entries(cls);
            for (size_t i = 0; i < parts.size(); ++i) {
                const int32_t p = parts[i];
                if (recordType(p) != kEntryType || m_a4sfn(p, kInstances) != 0) continue;
                const int32_t r = abDeleteOrphanPart(p, flags, parts.data() + i + 1, int32_t(parts.size() - i - 1));
                if (r != 0) return r;
            }
        }
        if (!late) continue;
        // Classes left empty; texture classes stay whatever they hold.
        for (const int32_t cls : entries(dir)) {
            const int32_t kind = reservedKind(cls);
            const bool take = (kind == 4 && (flags & 8) != 0) || (kind != 3 && kind != 4 && (flags & 2) != 0);
            if (!take || m_a4sfn(cls, kMembers) != 0) continue;
            const int32_t slot = flat ? 4 : kind == 4 ? 3 : 1;
            kv::parts::SlotScope in(slot);
            // Its result is not looked at: it shows its own messages.
            const int32_t saved = azerr;
            ABYDMN(cls);
            azerr = saved;
        }
    }
    return azerr = 0;
}

int32_t ABYDMN(int32_t cls)
{
    constexpr const char* kRoutine = "ABYDMN";
    const int32_t slot = abGetDbSlot();
    const PartsDirCache* c = kv::parts::dirCache(1, slot);
    if (c == nullptr || c->database == 0 || recordType(cls) != kEntryType) return kv::fail(150);
    kv::parts::DbScope scope(c->database);
    abOpenDrawingItemInSlot(cls, slot);
    for (int32_t guard = 0; m_a4sfn(cls, kMembers) > 0 && guard < 10'000'000; ++guard) {
        const int32_t part = m_a4sf1(cls, kMembers);
        if (recordType(part) != kEntryType) {
            b1Report(kRoutine, 10004, 2);
            return kv::fail(150);
        }
        // Placements one at a time, always the first left.
        while (m_a4sfn(part, kInstances) > 0) {
            const int32_t placement = m_a4sf1(part, kInstances);
            const int32_t before = m_a4sfn(part, kInstances);
            if (const int32_t r = b0ceDeleted(&placement, 1); r != 0 || m_a4sfn(part, kInstances) >= before) {
                b1Report(kRoutine, 10004, r != 0 ? r : 1);
                return kv::fail(150);
            }
        }
        if (const int32_t r = abDeleteKey(part); r != 0) {
            b1Report(kRoutine, 10004, r);
            return kv::fail(150);
        }
    }
    if (const int32_t r = abCloseOpenItem(1, slot); r != 0 && r != 2) {
        b1Report(kRoutine, 10004, r);
        return kv::fail(113);
    }
    abSetKeepGlobalIndex(1);
    const int32_t r = abDeleteKey(cls);
    abSetKeepGlobalIndex(0);
    if (r != 0) {
        b1Report(kRoutine, 10004, r);
        return kv::fail(107);
    }
    return azerr = 0;
}

void abReplaceDbId(int32_t oldId, int32_t newId)
{
    for (int32_t slot = 1; slot <= 4; ++slot)
        for (int32_t kind = 1; kind <= 2; ++kind)
            if (PartsDirCache* c = kv::parts::dirCache(kind, slot); c && c->database == oldId) c->database = newId;
    for (int32_t kind = 1; kind <= 2; ++kind)
        if (CurrentPartsDir* d = kv::parts::currentDir(kind); d && d->database == oldId) d->database = newId;
}

void abycb4Twin(int32_t direction)
{
    const bool up = direction == 1;
    for (const int32_t dir : directories()) {
        moveControl(dir, up);
        for (const int32_t cls : entries(dir)) moveControl(cls, up);
    }
}

void abycb4(void)
{
    eachPart([](int32_t part) {
        std::vector<int32_t> keys(1000);
        int32_t cursor = 0;
        do {
            int32_t n = 0;
            if (abgetk(part, keys.data(), int32_t(keys.size()), &n, &cursor) != 0) return;
            for (int32_t k = 0; k < std::clamp(n, 0, int32_t(keys.size())); ++k)
                eachRelatedFigure(keys[size_t(k)], [](int32_t figure) {
                    if (m_a4gdsz(figure) >= 1 && m_a4gd(figure, 1) != 0) collectRefs(figure);
                });
        } while (cursor != 0);
    });
}

void abycb4Twin2(void)
{
    std::vector<int32_t> relations(100);
    int32_t count = 0;
    b4RelSelect(0, relations.data(), int32_t(relations.size()), &count);
    relations.resize(size_t(std::clamp(count, 0, 100)));
    auto visit = [&](int32_t record) {
        for (const int32_t rel : relations) {
            if (rel <= 0) continue;
            for (const int32_t r : relatedAll(record, rel)) {
                if (recordType(r) != kFigureType || m_a4gci1(r) != 1) continue;
                int32_t cs = 0;
                const int32_t saved = azerr;
                const int32_t st = a7FigureFrame(r, &cs);
                azerr = saved;
                if (st == 0 && cs != 0) collectRefs(r);
            }
        }
    };
    for (const int32_t dir : directories()) {
        visit(dir);
        for (const int32_t cls : entries(dir)) {
            visit(cls);
            for (const int32_t part : entries(cls)) visit(part);
        }
    }
}

int32_t abCheckBuhinVar(void)
{
    bool reported = false;
    auto note = [&](const char* what, int32_t id) {
        m_aziout1(what, id);
        reported = true;
    };
    const int32_t dir = directoryRecord(false);
    for (const int32_t cls : dir != 0 ? entries(dir) : std::vector<int32_t>{}) {
        if (reservedKind(cls) != 2) continue;
        for (const int32_t part : entries(cls)) {
            const int32_t record = single(part, kParams);
            if (record == 0 || m_a4gci3(part) == 1) {
                note(kDiagnostic, part);
                continue;
            }
            bool read = false;
            std::vector<int32_t> values;
            for (const int32_t placement : relatedAll(part, kInstances)) {
                int32_t figure = 0;
                b4FirstRelated(placement, kFigure, &figure);
                const int32_t code = recordType(figure) == kFigureType ? m_a4gci2(figure) : 0;
                if (m_a4gci1(figure) != 1 || (code != kPointMember && code != kPointMember2D)) {
                    note("部品エラー", placement);
                    continue;
                }
                const int32_t words = m_a4gdsz(figure);
                if (words < kPlacementWords) {
                    // Shorter than a placement: not one this step can complete.
                    note(kDiagnostic, placement);
                    continue;
                }
                if (words != kPlacementWords) continue;
                if (!read) {
                    values = defaultValues(record);
                    read = true;
                }
                if (!values.empty()) m_a4pdn(figure, kPlacementWords + 1, int32_t(values.size()), values.data());
            }
        }
    }
    if (reported) return azerr = 1;
    return azerr = 0;
}

void abRedisplayDoorsWindows(int32_t mode)
{
    abSelectDbSlot(2);
    constexpr int32_t kBatch = 100, kStep = 20;
    for (const char* name : {"窓", "扉"}) {
        const bool window = std::strcmp(name, "窓") == 0;
        if ((window && mode == 1) || (!window && mode == 0)) continue;
        int32_t cls = 0;
        if (abFindClassIn(1, 2, name, -1, &cls) != 0 || cls == 0) continue;
        std::vector<int32_t> batch;
        batch.reserve(kBatch);
        int32_t parts[kStep], n = 0, cursor = 0;
        do {
            abListMembers(cls, parts, kStep, &n, &cursor);
            for (int32_t i = 0; i < std::clamp(n, 0, kStep); ++i)
                for (const int32_t placement : relatedAll(parts[i], kInstances)) {
                    batch.push_back(placement);
                    if (int32_t(batch.size()) == kBatch) {
                        aordkWrap(batch.data(), kBatch);
                        batch.clear();
                    }
                }
        } while (cursor != 0 && n > 0);
        if (!batch.empty()) aordkWrap(batch.data(), int32_t(batch.size()));
    }
}

}  // extern "C"
