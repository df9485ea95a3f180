// The current part and the loading of its parameters: a variable-parameter
// part's record becomes the variables of a command-language local level, a
// figure-parameter part builds the figure-parameter list. Records and
// placements come from files: every header, descriptor and display table is
// checked before a byte of it reaches the variable store, whose layout stops
// the program on damage.
#include "parts/current.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "cmdlang/varstore.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "parts/params.h"
#include "parts/slots.h"

extern "C" {
// Signed: positive for a part opened as a drawing item, negative for one opened as a library item,
// 0 when no part is current. Values are written back for positive numbers alone.
int32_t abCurrentPart = 0;
// Padded with spaces to 24 bytes by partName, with no terminator, so read it by length.
char abCurrentPartName[24] = {};
// 1 when the parameters are variables of a local level, 2 when they are a figure list, 0 with no
// part or a part without a parameter record.
int32_t abCurrentPartKind = 0;
int32_t DoorWindowKind = 0;
// Cells 2 and 3 hold the width and height keys for doors, cells 4 and 5 those for windows; setKeys
// reads and writes these pairs by position.
int32_t DoorWindowKeys[8] = {8, 8, 3, 3, 3, 3, 1, 1};
}

using namespace kv::parts;

namespace {

constexpr std::string_view kDoor = "扉";
constexpr std::string_view kWindow = "窓";
constexpr std::string_view kWidth = "幅";
constexpr std::string_view kHeight = "高さ";

// The load field tells endPrevious what has to be undone, so it must change together with the
// opening or closing of a level.
CurrentParams gParams{};

void resetCurrent()
{
    abCurrentPart = 0;
    std::memset(abCurrentPartName, ' ', sizeof abCurrentPartName);
    abCurrentPartKind = 0;
    DoorWindowKind = 0;
    constexpr int32_t initial[8] = {8, 8, 3, 3, 3, 3, 1, 1};
    std::copy(std::begin(initial), std::end(initial), DoorWindowKeys);
    // This overwrites the state without saving values or closing a level; endPrevious is the
    // routine that does those.
    gParams = {};
}

using kv::parts::live;

// The 8-word header of a parameter record with every range inside the data.
struct ParamHeader {
    // Starts are word positions counted from 1. Names take three words each, descriptors and
    // numbers are counted in words, but text is counted in bytes.
    int32_t nameStart, names, descStart, descWords, numStart, numWords, textStart, textBytes;
    int32_t tail;  // the data word after the values, where a display table may follow
};

bool readHeader(int32_t record, ParamHeader& h)
{
    const int32_t size = m_a4gdsz(record);
    if (size < 8) return false;
    int32_t w[8] = {}, got = 0;
    m_a4gdn(record, 1, 8, w, &got);
    if (got != 8) return false;
    h = {w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], 0};
    auto inside = [size](int32_t start, int64_t words) {
        // A start must lie past the 8 header words, and the last word must not exceed the size: in
        // a 20-word record, start 9 with 12 words ends exactly at 20 and passes, 13 words fail. An
        // empty range passes whatever its start.
        return words == 0 || (start > 8 && words > 0 && start - 1 + words <= size);
    };
    // Negative counts are refused before the range test, because a text length of -1 would round
    // to zero words there and pass as an empty range.
    if (h.names < 0 || h.descWords < 0 || h.numWords < 0 || h.textBytes < 0) return false;
    if (!inside(h.nameStart, int64_t(h.names) * 3) || !inside(h.descStart, h.descWords) ||
        !inside(h.numStart, h.numWords) || !inside(h.textStart, (int64_t(h.textBytes) + 3) / 4))
        return false;
    // Text of 10 bytes starting at word 30 fills words 30 to 32, which puts the tail at 33.
    h.tail = h.textBytes > 0 ? h.textStart + (h.textBytes + 3) / 4 : h.numStart + h.numWords;
    return true;
}

std::vector<int32_t> readWords(int32_t record, int32_t start, int32_t n)
{
    std::vector<int32_t> out(size_t(std::max(n, 0)), 0);
    if (n > 0) {
        int32_t got = 0;
        m_a4gdn(record, start, n, out.data(), &got);
        // A short read gives an empty vector, so callers detect it by comparing the size with what
        // they asked for.
        if (got != n) out.clear();
    }
    return out;
}

// The words a descriptor takes, 0 for a kind the store does not lay out.
int32_t descriptorWords(const int32_t* d, int32_t available)
{
    if (available < 2) return 0;
    switch (d[0]) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 11:
    case 12:
    case 13:
    case 14: return 2;
    case 4: return available >= 3 && d[2] >= 0 ? 3 : 0;
    case 6:
    case 7:
    // The third word counts the dimensions that follow, so two dimensions make a descriptor of 5
    // words. Comparing with available - 3 avoids an overflow that adding 3 to a huge count could
    // cause.
    case 8: return available >= 3 && d[2] >= 1 && d[2] <= available - 3 ? d[2] + 3 : 0;
    // Here the third word is a text length per element and the fourth the number of dimensions:
    // two dimensions make 6 words.
    case 9: return available >= 4 && d[2] >= 0 && d[3] >= 1 && d[3] <= available - 4 ? d[3] + 4 : 0;
    default: return 0;
    }
}

// Checks the descriptors as the store will lay them out from the level's
// starts: one per name, using every word, their values inside the free room.
bool descriptorsFit(const std::vector<int32_t>& d, int32_t names, const int32_t extent[8], const int32_t free[4])
{
    // Running positions in the numeric and text areas, kept in 64 bits so that large sizes from a
    // damaged record cannot wrap around.
    int64_t m = extent[4], t = extent[6];
    size_t at = 0;
    for (int32_t i = 0; i < names; ++i) {
        const int32_t* w = d.data() + at;
        // When the descriptors run out before the names do, nothing is available, the length comes
        // back as 0 and the record is refused.
        const int32_t len = descriptorWords(w, int32_t(d.size() - at));
        if (len == 0) return false;
        auto product = [](const int32_t* dims, int32_t n) {
            int64_t p = 1;
            // Multiplying stops once the product passes the combined capacity, which keeps it
            // within 64 bits however many dimensions follow. Dimensions 3 and 4 give 12; one below
            // 1 gives -1, refused by the caller.
            for (int32_t k = 0; k < n && p <= kClNumericWords + kClTextChars; ++k) {
                if (dims[k] < 1) return int64_t(-1);
                p *= dims[k];
            }
            return p;
        };
        int64_t p = 1;
        if (w[0] >= 6 && w[0] <= 8) p = product(w + 3, w[2]);
        if (w[0] == 9) p = product(w + 4, w[3]);
        if (p < 0) return false;
        switch (w[0]) {
        case 1:
        case 2:
        case 5: m += 1; break;
        // A two-word value starts at an odd position. From 6 one word is skipped, the value takes
        // 7 and 8, and the next position is 9; from 7 nothing is skipped.
        case 3: m += (m % 2 == 0 ? 1 : 0) + 2; break;
        case 4: t += w[2]; break;
        case 6:
        case 7: m += p; break;
        // The padding is applied once for the whole array: three elements from position 4 take 5
        // to 10.
        case 8: m += (m % 2 == 0 ? 1 : 0) + 2 * p; break;
        case 9: t += int64_t(w[2]) * p; break;
        default: break;
        }
        at += size_t(len);
    }
    // Padding depends on where the level starts, so the room needed can exceed the plain sum of
    // the values. Descriptor words left over also fail the record.
    return at == d.size() && m - extent[4] <= free[2] && t - extent[6] <= free[3];
}

// The class name decides the door or window kind.
int32_t doorWindowOf(int32_t cls)
{
    char name[64];
    int32_t got = 0;
    m_a5gnamx(cls, 1, name, int32_t(sizeof name), &got);
    // The reported length is clamped to the buffer before it is used as the length of the view.
    const std::string_view n(name, size_t(std::clamp(got, 0, int32_t(sizeof name))));
    if (n.starts_with(kDoor)) return 1;
    if (n.starts_with(kWindow)) return 2;
    return 0;
}

void partName(int32_t part)
{
    std::memset(abCurrentPartName, ' ', sizeof abCurrentPartName);
    char name[256];
    int32_t got = 0;
    m_a5gnamx(part, 1, name, int32_t(sizeof name), &got);
    std::memcpy(abCurrentPartName, name, size_t(std::clamp(got, 0, 24)));
}

int32_t paramRecordOf(int32_t part) { return m_a4sfn(part, kParamRelation) >= 1 ? m_a4sf1(part, kParamRelation) : 0; }

// Ends the previous part: its values written back, its level closed or its list emptied.
void endPrevious(int32_t internalDb)
{
    // Saving requires local mode, so that is selected first, and the level is closed last because
    // its variables are the source of the values. The keys and DoorWindowKind are left alone,
    // since setKeys still needs them for the next part.
    if (gParams.load == ParamLoad::variables) {
        acDeclareLocal();
        if (abCurrentPart > 0) {
            DbScope inInternal(internalDb);
            abSaveParamVars(abCurrentPart);
        }
        acDeclareCommon();
        acCloseLocalLevel();
    } else if (gParams.load == ParamLoad::figureList) {
        abParamListClear();
    }
    // Cleared on every path, so a second call has nothing to save or close.
    gParams.load = ParamLoad::none;
    abCurrentPart = 0;
    abCurrentPartKind = 0;
}

// The display table behind the values: display names for the first
// parameters and the variables in display order. False on damage.
bool applyDisplayTable(int32_t record, const ParamHeader& h, int32_t variables)
{
    const int32_t size = m_a4gdsz(record);
    if (h.tail < 9 || h.tail > size) return true;  // none
    const int32_t n = m_a4gd(record, h.tail);
    // The table is a count n, n names of three words, a count m and m order entries. With the tail
    // at 40 and n = 2, names take 41 to 46 and m sits at 47, so the record needs at least 47
    // words.
    if (n < 0 || n > kMaxPartParams || int64_t(h.tail) + 3 * int64_t(n) + 1 > size) return false;
    const std::vector<int32_t> names = readWords(record, h.tail + 1, 3 * n);
    const int32_t mAt = h.tail + 1 + 3 * n;
    const int32_t m = m_a4gd(record, mAt);
    if (m < 0 || m > kMaxPartParams || int64_t(mAt) + m > size) return false;
    const std::vector<int32_t> order = readWords(record, mAt + 1, m);
    if (int32_t(order.size()) != m || int32_t(names.size()) != 3 * n) return false;
    // Order entries are variable numbers from 1. All checks end here, before the first write, so a
    // damaged table leaves gParams unchanged.
    for (const int32_t v : order)
        if (v < 1 || v > variables) return false;
    // Reordering reads from a copy, because writing in place would overwrite entries still to be
    // read. The order 3, 1 puts the third descriptor first and the first one second, and count
    // becomes 2.
    std::array<int32_t, kMaxPartParams> descriptors{};
    std::copy_n(gParams.descriptors, kMaxPartParams, descriptors.begin());
    for (int32_t i = 0; i < n; ++i) std::memcpy(gParams.names[i], names.data() + 3 * i, 12);
    for (int32_t i = 0; i < m; ++i) gParams.descriptors[i] = descriptors[size_t(order[size_t(i)] - 1)];
    gParams.count = m;
    return true;
}

void setKeys(int32_t newKind)
{
    // The keys still belong to the previous part here, so they go into its pair of cells before
    // the kind changes.
    if (DoorWindowKind == 1 || DoorWindowKind == 2) {
        int32_t* cells = DoorWindowKeys + (DoorWindowKind == 1 ? 2 : 4);
        for (int32_t i = 0; i < 2; ++i)
            if (i < gParams.count) cells[i] = gParams.keys[i];
    }
    DoorWindowKind = newKind;
    // Neither door nor window has keys: its sizes are the typed values.
    const int32_t* cells = newKind == 1 ? DoorWindowKeys + 2 : newKind == 2 ? DoorWindowKeys + 4 : nullptr;
    for (int32_t i = 0; i < gParams.count; ++i) {
        const std::string_view name(gParams.names[i], 12);
        gParams.keys[i] = cells == nullptr            ? 1
                          : name.starts_with(kWidth)  ? cells[0]
                          : name.starts_with(kHeight) ? cells[1]
                                                      : 1;
    }
}

}  // namespace

KV_LIBRARY_RESET(kvparts_current, 10, resetCurrent)

CurrentParams& kv::parts::currentParams() { return gParams; }

extern "C" {

// Entry kind 2 takes the part from a placement; any other uses the part argument, negative for a
// library item. The previous part is ended before the new one is opened, so a failed opening
// leaves no part current, and part 0 simply ends the previous one.
int32_t absc_(int32_t entryKind, int32_t part, int32_t placement)
{
    int32_t internalDb = 0;
    m_a2qvcb(&internalDb);
    // The part being left is an internal part of the drawing, whichever
    // database the list shows now.
    if (const PartsDirCache* c = dirCache(1, abGetDbSlot()); c != nullptr && c->database != 0) internalDb = c->database;
    DbScope restore;

    std::vector<int32_t> stored;
    bool fromPlacement = false;
    if (entryKind == 2) {
        part = 0;
        if (placement >= 1 && live(placement)) {
            // A short placement gives the defaults of the words it lacks.
            const int32_t size = m_a4gdsz(placement);
            part = size >= 5 ? m_a4gd(placement, 5) : 0;
            if (size >= kPlacementValues) stored = readWords(placement, kPlacementValues, size - kPlacementValues + 1);
            fromPlacement = true;
        }
    }

    kv::WorkLevel level("absc_");
    int32_t* work = nullptr;
    // Failing here returns before endPrevious, so the current part and its level stay as they
    // were.
    if (m_adgwbi(100, &work) != 0) return kv::fail(13);

    endPrevious(internalDb);
    if (part == 0) return azerr = 0;

    // The sign is kept in id for abCurrentPart, while part is made positive for the record calls.
    const int32_t id = part;
    if (part < 0) {
        const int32_t db = abGetDbSlotDb(abGetDbSlot());
        if (db != 0) {
            int32_t previous = 0;
            m_a5xvcb(db, &previous);
        }
        part = -part;
    }
    const int32_t kind = id < 0 ? 2 : 1;

    // The part must have exactly one kContains relation; its target is the class that is opened
    // and later tested for door or window.
    if (!live(part) || m_a4sfn(part, kContains) != 1) return kv::failFrom(azerr, 11);
    const int32_t cls = m_a4sf1(part, kContains);
    const int32_t opened =
        kind == 1 ? abOpenDrawingItemInSlot(cls, abGetDbSlot()) : abOpenLibraryItemInSlot(cls, abGetDbSlot());
    if (opened != 0) return kv::failFrom(azerr, 12);

    abCurrentPart = id;
    partName(part);
    const int32_t record = paramRecordOf(part);
    if (record == 0) return azerr = 0;

    if (m_a4gci3(part) == 1) {
        abCurrentPartKind = 2;
        gParams.load = ParamLoad::figureList;
        abParamListBuild(part);
        return azerr = 0;
    }

    abCurrentPartKind = 1;
    acDeclareLocal();
    if (acOpenLocalLevel() != 0) {
        // Nothing opened: nothing for the next call to close.
        acDeclareCommon();
        return kv::failFrom(azerr, 9);
    }
    // Set before loading, so that a level whose load fails is still closed by the next
    // endPrevious.
    gParams.load = ParamLoad::variables;
    const int32_t loaded =
        abLoadParamVars(fromPlacement ? stored.data() : nullptr, fromPlacement ? int32_t(stored.size()) : 0, record);
    // Common mode returns before the result is tested, so the failure path leaves it selected too.
    acDeclareCommon();
    if (loaded != 0) return kv::failFrom(loaded, 9);

    int32_t extent[8] = {};
    acLocalLevelExtent(extent);
    const int32_t variables = extent[1];
    if (variables > kMaxPartParams) return kv::fail(6010);
    gParams.count = variables;
    for (int32_t i = 0; i < variables; ++i) {
        std::memcpy(gParams.names[i], acNameTable() + size_t(extent[0] - 1 + i) * kClNameWidth, 12);
        gParams.descriptors[i] = acNameIndex()[extent[0] - 1 + i];
    }
    ParamHeader h{};
    // The result needs no test: abLoadParamVars has just succeeded, which required the same header
    // to be accepted.
    readHeader(record, h);
    if (!applyDisplayTable(record, h, variables)) return kv::failFrom(3, 9);

    setKeys(doorWindowOf(cls));
    return azerr = 0;
}

int32_t abSelectPart(int32_t part) { return absc_(1, part, 0); }

int32_t abSelectPlacedPart(int32_t placement) { return absc_(2, 0, placement); }

// Needs an open local level in local mode. It returns 1 without that mode, 2 for a dead record, 3
// for damage and 4 for lack of room, and the store is not written until every check has passed.
int32_t abLoadParamVars(const int32_t* stored, int32_t storedCount, int32_t record)
{
    if (acLocalMode() != 1) return kv::fail(1);
    if (!live(record)) return kv::fail(2);
    ParamHeader h{};
    if (!readHeader(record, h) || h.names <= 0 || h.descWords <= 0) return kv::fail(3);

    int32_t extent[8] = {}, free[4] = {};
    acLocalLevelExtent(extent);
    acFreeSpace(free);
    if (h.names > free[0] || h.descWords > free[1] || h.numWords > free[2] || h.textBytes > free[3]) return kv::fail(4);

    const std::vector<int32_t> names = readWords(record, h.nameStart, 3 * h.names);
    const std::vector<int32_t> descriptors = readWords(record, h.descStart, h.descWords);
    std::vector<int32_t> values = readWords(record, h.numStart, h.numWords);
    const int32_t textWords = (h.textBytes + 3) / 4;
    std::vector<int32_t> text = readWords(record, h.textStart, textWords);
    if (names.empty() || descriptors.empty() || int32_t(values.size()) != h.numWords ||
        int32_t(text.size()) != textWords)
        return kv::fail(3);
    if (!descriptorsFit(descriptors, h.names, extent, free)) return kv::fail(3);

    // Stored words hold the numbers first, then the text. With 6 numeric words and 10 text bytes,
    // 8 stored words replace all the numbers and the first 8 bytes, and the last 2 bytes keep the
    // record's defaults.
    if (stored != nullptr && storedCount > 0) {
        const int32_t n = std::min(storedCount, h.numWords);
        std::copy_n(stored, n, values.begin());
        const int32_t rest = std::min(storedCount - n, textWords);
        if (rest > 0) {
            // The stored bytes replace the record's as far as they go.
            std::vector<int32_t> bytes(stored + n, stored + n + rest);
            std::memcpy(text.data(), bytes.data(), std::min<size_t>(size_t(rest) * 4, size_t(h.textBytes)));
        }
    }

    // Names are copied as one packed block of 12-byte entries, so kClNameWidth must agree with
    // that width. Extent positions count from 1, hence the subtraction in each copy.
    std::memcpy(acNameTable() + size_t(extent[0] - 1) * kClNameWidth, names.data(), size_t(h.names) * 12);
    std::copy(descriptors.begin(), descriptors.end(), acDescriptorArea() + (extent[2] - 1));
    std::copy(values.begin(), values.end(), acNumericArea() + (extent[4] - 1));
    if (h.textBytes > 0) std::memcpy(acTextArea() + (extent[6] - 1), text.data(), size_t(h.textBytes));
    // Called after the copies, when the names, descriptors and values it covers are in place.
    acgood(extent[0], h.names);
    return azerr = 0;
}

// Saves without ending the part, and puts back the mode it found. Unlike endPrevious it selects no
// database, so the part number is resolved in the one the caller has current.
void abKeepCurrentValues(void)
{
    if (gParams.load != ParamLoad::variables || abCurrentPart <= 0) return;
    const bool wasLocal = acLocalMode() == 1;
    acDeclareLocal();
    abSaveParamVars(abCurrentPart);
    if (!wasLocal) acDeclareCommon();
}

void abSaveParamVars(int32_t part)
{
    if (acLocalMode() != 1 || !live(part)) return;
    const int32_t record = paramRecordOf(part);
    ParamHeader h{};
    if (!live(record) || !readHeader(record, h) || h.names <= 0 || h.descWords <= 0) return;
    int32_t extent[8] = {};
    acLocalLevelExtent(extent);
    const int32_t numWords = extent[5], textBytes = extent[7];
    // If either area has outgrown the record, neither is written, and the record keeps its old
    // values.
    if (numWords > h.numWords || textBytes > h.textBytes) return;
    if (numWords > 0) m_a4pdn(record, h.numStart, numWords, acNumericArea() + (extent[4] - 1));
    if (textBytes > 0) {
        // The words are read first so that bytes after the text survive: 10 bytes span 3 words,
        // and the last 2 bytes are written back as they were.
        std::vector<int32_t> words = readWords(record, h.textStart, (textBytes + 3) / 4);
        if (words.empty()) return;
        std::memcpy(words.data(), acTextArea() + (extent[6] - 1), size_t(textBytes));
        m_a4pdn(record, h.textStart, int32_t(words.size()), words.data());
    }
}

}  // extern "C"
