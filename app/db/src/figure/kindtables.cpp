// Element-kind tables: the live copy, its checks, the file image and the
// walks over fields, real fields and layout positions.
//
// Invariants
//  - gTables is all zero or passed validTables; it changes only through
//    installKindTables / clearKindTables, so a walker that trusts a checked
//    range never reads outside a list.
//  - The file image is the 23 blocks as little-endian int32 and raw name
//    bytes, whatever the host's byte order.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "db/kindtables.h"
#include "db/stream.h"
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "kindtables_internal.h"

// Holds the live kind tables, decides whether a table set may be used, and turns one into bytes
// and back. Reading a file goes through a7TablesFromBytes, which runs validTables before anything
// is copied to gTables, while writing streams gTables out through the same forEachBlock order. The
// walks and a7CodeIndex number slots and list entries from 1, with 0 meaning none, and subtract 1
// on array access. Walks check list membership through the tables' own ranges, so they need tables
// that passed validTables. Positions are not checked there, which is why each walk bounds them
// against kMaxPosition itself.
static_assert(sizeof(ElementKindTables) == kA7TablesBytes, "the compiled file is the table image");

namespace kv::db {
namespace {

ElementKindTables gTables{};
// Counts every change (or chance of one) of gTables, so that what was
// worked out from them is known to be out of date.
uint64_t gGeneration = 1;

// Positions beyond this end every walk: no record comes near it.
constexpr int32_t kMaxPosition = 1 << 28;

// Looks no further than `size` bytes, so a name that fills its whole field without a NUL is
// refused rather than read past its end.
bool terminated(const char* text, size_t size) { return std::memchr(text, 0, size) != nullptr; }

// A range (first, last) into a list of `size` entries: none (first 0), open
// (last 0) or first <= last <= size.
bool rangeOk(const int32_t range[2], int32_t size)
{
    // With a list of 100 entries {5, 9}, {5, 0} and {0, 7} pass, while {7, 5} and {101, 0} fail.
    // When first is 0 the second number is not looked at, so readers must ignore it too.
    const int32_t first = range[0], last = range[1];
    if (first == 0) return true;
    if (first < 1 || first > size) return false;
    return last == 0 || (last >= first && last <= size);
}

// Repeat steps -k inside [first, last] must land on a non-repeat entry of the
// same range.
template <class Allowed>
bool entriesOk(const int32_t* kinds, const int32_t range[2], Allowed allowed)
{
    const int32_t first = range[0], last = range[1];
    // An open range is accepted without a look at its entries, because the cursor and the layout
    // walk test i <= last and so yield nothing for it.
    if (first == 0 || last == 0) return true;
    for (int32_t i = first; i <= last; ++i) {
        const int32_t k = kinds[i - 1];
        if (k < 0) {
            const int32_t target = i + k;
            // The range test comes first so that kinds[target - 1] is read only for a target
            // inside the range. In a range starting at 10, entry 12 may hold -2 (target 10) but
            // not -3 (target 9). Since a target is never a repeat itself, at least one real entry
            // lies between two jumps.
            if (target < first || kinds[target - 1] < 0) return false;
        } else if (!allowed(k)) {
            return false;
        }
    }
    return true;
}

// Type 0 is refused as well, so an entry left at zero inside a range makes the whole set invalid.
int32_t layoutTypeRange(int32_t t) { return t >= 1 && t <= 26; }

}  // namespace

// Covers counts, ranges, entry kinds and name ends. Positions, partners, offsets and the reverse
// rules are not looked at, so code using those has to bound them itself.
bool validTables(const ElementKindTables& t)
{
    if (t.n3 < 0 || t.n3 > kA7Slots || t.top2d < 0 || t.top2d > kA7Slots || t.thirdBase < 0 ||
        t.thirdBase > kA7Slots)
        return false;
    for (int32_t s = 0; s < kA7Slots; ++s) {
        if (!terminated(t.kindNames[s], kA7KindNameBytes)) return false;
        if (!rangeOk(t.fieldRange[s], kA7Fields) || !rangeOk(t.realRange[s], kA7RealFields) ||
            !rangeOk(t.layoutRange[s], kA7LayoutItems))
            return false;
        if (!entriesOk(t.fieldKind, t.fieldRange[s], [](int32_t k) { return (k >= 0 && k <= 3) || k == 99; }))
            return false;
        // Only the upper limit is tested because entriesOk handles negative values as repeats
        // before it asks; the types let through are 0 to 5.
        if (!entriesOk(t.realType, t.realRange[s], [](int32_t k) { return k <= 5; })) return false;
        if (!entriesOk(t.layoutType, t.layoutRange[s], layoutTypeRange)) return false;
        if (t.headForm[s] < 0) return false;
    }
    // Runs over the whole list, including names that no slot's range refers to.
    for (int32_t i = 0; i < kA7LayoutItems; ++i)
        if (!terminated(t.layoutNames[i], kA7ItemNameBytes)) return false;
    return true;
}

// The counter moves when the reference is handed out, not when it is written through. Ask for it
// again before a later change, or results worked out in between will still look current.
ElementKindTables& liveTables()
{
    ++gGeneration;
    return gTables;
}

uint64_t kindTablesGeneration() { return gGeneration; }

// All or nothing: a refused set leaves both the live tables and the generation as they were.
bool installKindTables(const ElementKindTables& tables)
{
    if (!validTables(tables)) return false;
    gTables = tables;
    ++gGeneration;
    return true;
}

// With every range at zero, a7CodeIndex then answers 0 for every code, so no element has a kind
// until tables are loaded again.
void clearKindTables()
{
    gTables = ElementKindTables{};
    ++gGeneration;
}

KindLayout kindLayout(int32_t code)
{
    KindLayout k;
    k.slot = a7CodeIndex(code);
    if (k.slot == 0) return k;
    const ElementKindTables& t = gTables;
    k.headForm = t.headForm[k.slot - 1];
    k.first = t.layoutRange[k.slot - 1][0];
    // The second number of an empty range is unchecked and may hold anything, so it is forced to 0
    // here.
    k.last = k.first == 0 ? 0 : t.layoutRange[k.slot - 1][1];
    return k;
}

// ---- walks ----

void RepeatCursor::reset(const int32_t range[2])
{
    first = range[0];
    last = first == 0 ? 0 : range[1];
    i = first;
}

// Turns table entries into positions, unrolling repeats as it goes. With kinds {1, 2, -2},
// positions {5, 6, 0} and after = 1 it yields 5, 6, then 7, 8, then 9, 10. Entries behind a repeat
// are never reached, and a repeating group goes on until kMaxPosition, so the caller must stop at
// the end of its record.
bool RepeatCursor::next(const int32_t* kinds, const int32_t* positions, int32_t after, int32_t& index,
                        int32_t& position, int32_t& startedBy)
{
    while (first > 0 && i >= first && i <= last) {
        const int32_t k = kinds[i - 1];
        if (k < 0) {
            // The next repetition starts behind the last position used; it
            // must lie beyond where the repeated group began last time.
            // In 64 bits: a damaged file's values may lie anywhere.
            const int32_t target = i + k;
            const int64_t next = int64_t{lastUsed} + after + positions[i - 1];
            // The start of the last repetition is found by going back from its last entry by the
            // nominal distance. In the example the first jump gives 6 - (6 - 5) = 5, and the next
            // start, 7, must be greater.
            const int64_t groupStart = prevPos - (int64_t{positions[i - 2]} - positions[target - 1]);
            if (i - 1 < target || next <= groupStart || next > kMaxPosition) return false;
            start = static_cast<int32_t>(next);
            repeatEntry = i;
            i = target;
            inRepeat = pending = true;
            continue;
        }
        const int32_t nominal = positions[i - 1];
        int64_t at = nominal;
        startedBy = 0;
        // Only the first entry after a jump takes the computed start. Later ones keep their
        // nominal distance from the entry before, as in 7 + (6 - 5) = 8.
        if (inRepeat && pending) {
            at = start;
            startedBy = repeatEntry;
            pending = false;
        } else if (inRepeat) {
            at = prevPos + (int64_t{nominal} - prevNominal);
        }
        if (at > kMaxPosition || at < -kMaxPosition) return false;
        position = static_cast<int32_t>(at);
        prevNominal = nominal;
        prevPos = lastUsed = position;
        index = i++;
        return true;
    }
    return false;
}

FieldWalk::FieldWalk(const ElementKindTables& tables, int32_t slot) : t_(tables)
{
    if (slot >= 1 && slot <= kA7Slots) c_.reset(t_.fieldRange[slot - 1]);
}

bool FieldWalk::next(FieldStep& step)
{
    // Must be read before the cursor moves, because next overwrites lastUsed with the new position
    // while the partner of a repeated group counts from the old one.
    const int32_t lastUsed = c_.lastUsed;
    int32_t i = 0, pos = 0, startedBy = 0;
    if (!c_.next(t_.fieldKind, t_.fieldPosition, 1, i, pos, startedBy)) return false;
    const int32_t nominal = t_.fieldPosition[i - 1], nominalPartner = t_.fieldPartner[i - 1];
    int64_t partner = nominalPartner;
    if (startedBy != 0) {
        const int32_t value = t_.fieldPartner[startedBy - 1];
        // The repeat entry's own partner column gives the offset here: with lastUsed 6 and value 1
        // the partner is 8. A value of 0 means no partner.
        partner = value != 0 ? int64_t{value} + lastUsed + 1 : 0;
    } else if (c_.inRepeat) {
        // Later entries of a repetition keep the nominal distance: nominal 6 with partner 9, now
        // found at 8, gives partner 11.
        partner = nominalPartner == 0 ? 0 : pos + (int64_t{nominalPartner} - nominal);
    }
    // A partner worked out for a repetition lies within reach like a position.
    if (c_.inRepeat && (partner > kMaxPosition || partner < -kMaxPosition)) return false;
    step = FieldStep{i, pos, static_cast<int32_t>(partner), t_.fieldKind[i - 1]};
    return true;
}

RealFieldWalk::RealFieldWalk(const ElementKindTables& tables, int32_t slot) : t_(tables)
{
    if (slot >= 1 && slot <= kA7Slots) c_.reset(t_.realRange[slot - 1]);
}

bool RealFieldWalk::next(RealStep& step)
{
    int32_t i = 0, pos = 0, startedBy = 0;
    if (ended_ || !c_.next(t_.realType, t_.realPosition, 2, i, pos, startedBy)) return false;
    const int32_t type = t_.realType[i - 1];
    // The cursor adds 2 at a repeat, so pos + 22 makes the next group begin at pos + 24.
    if (type == 3) c_.lastUsed = pos + 22;  // a frame takes 24 words
    // The type-4 entry itself is still delivered; the walk ends on the following call, even if
    // entries or a repeat come behind it.
    if (type == 4) ended_ = true;
    step = RealStep{i, pos, type};
    return true;
}

LayoutPositionWalk::LayoutPositionWalk(const ElementKindTables& tables, int32_t slot) : t_(tables)
{
    if (slot < 1 || slot > kA7Slots) return;
    first_ = t_.layoutRange[slot - 1][0];
    last_ = first_ == 0 ? 0 : t_.layoutRange[slot - 1][1];
    i_ = first_;
}

bool LayoutPositionWalk::next(LayoutStep& step)
{
    while (first_ > 0 && i_ >= first_ && i_ <= last_) {
        const int32_t type = t_.layoutType[i_ - 1];
        if (type < 0) {
            const int32_t target = i_ + type;
            // A repeat's own offset tells where the next group would begin. With offsets 3 and 6
            // and a -2 entry at offset 9 the stride is 6, so the walk yields 3, 6, 9, 12, 15 and
            // so on as shift_ grows.
            const int64_t stride = int64_t{t_.layoutOffset[i_ - 1]} - t_.layoutOffset[target - 1];
            // A repeat that would not advance, or that goes beyond any record.
            if (stride <= 0 || shift_ + stride > kMaxPosition) return false;
            shift_ += static_cast<int32_t>(stride);
            i_ = target;
            continue;
        }
        const int64_t position = int64_t{t_.layoutOffset[i_ - 1]} + shift_;
        if (position > kMaxPosition || position < -kMaxPosition) return false;
        step = LayoutStep{i_, type, static_cast<int32_t>(position)};
        ++i_;
        return true;
    }
    return false;
}

// ---- file image ----

namespace {

// Visits every block as (address, bytes, int32 or not) in file order.
template <class F>
void forEachBlock(ElementKindTables& t, F f)
{
    f(&t.kindNames[0][0], sizeof t.kindNames, false);
    f(&t.fieldRange[0][0], sizeof t.fieldRange, true);
    f(t.fieldPosition, sizeof t.fieldPosition, true);
    f(t.fieldPartner, sizeof t.fieldPartner, true);
    f(t.fieldKind, sizeof t.fieldKind, true);
    f(t.fieldDeleteFollow, sizeof t.fieldDeleteFollow, true);
    f(t.fieldOwned, sizeof t.fieldOwned, true);
    f(t.fieldCopyFollow, sizeof t.fieldCopyFollow, true);
    f(t.fieldCopyLink, sizeof t.fieldCopyLink, true);
    f(&t.realRange[0][0], sizeof t.realRange, true);
    f(t.realPosition, sizeof t.realPosition, true);
    f(t.realType, sizeof t.realType, true);
    f(t.headForm, sizeof t.headForm, true);
    f(&t.layoutRange[0][0], sizeof t.layoutRange, true);
    f(t.layoutOffset, sizeof t.layoutOffset, true);
    f(t.layoutType, sizeof t.layoutType, true);
    f(&t.layoutNames[0][0], sizeof t.layoutNames, false);
    f(t.reverseRule, sizeof t.reverseRule, true);
    f(&t.reversePair[0][0], sizeof t.reversePair, true);
    f(t.smallCodes, sizeof t.smallCodes, true);
    f(&t.n3, sizeof t.n3, true);
    f(&t.top2d, sizeof t.top2d, true);
    f(&t.thirdBase, sizeof t.thirdBase, true);
}

// Works on the value rather than its memory, so the host's byte order plays no part: 0x01020304 is
// stored as 04 03 02 01.
void putLittle(unsigned char* out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}
uint32_t getLittle(const unsigned char* in)
{
    uint32_t v = 0;
    // The byte is widened to uint32_t before the shift; as a plain int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    for (int i = 0; i < 4; ++i) v |= uint32_t{in[i]} << (8 * i);
    return v;
}


}  // namespace

std::string fileNameOf(const char* name, int32_t length)
{
    const size_t size = length < 0 ? std::strlen(name) : static_cast<size_t>(length);
    // The size is capped at INT32_MAX so that the cast for m_aalen cannot turn a huge length
    // negative.
    return std::string(name, static_cast<size_t>(m_aalen(name, static_cast<int32_t>(std::min<size_t>(size, INT32_MAX)))));
}

}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

const ElementKindTables* a7KindTables(void) { return &gTables; }

int32_t a7TablesValid(const ElementKindTables* tables) { return tables && validTables(*tables) ? 1 : 0; }

// The caller provides kA7TablesBytes bytes at `out`; neither pointer is checked.
void a7TablesToBytes(const ElementKindTables* tables, unsigned char* out)
{
    // forEachBlock takes a writable reference because the reader shares it. The lambda below only
    // reads, so the caller's tables stay unchanged.
    ElementKindTables& t = const_cast<ElementKindTables&>(*tables);
    size_t at = 0;
    forEachBlock(t, [&](void* block, size_t bytes, bool ints) {
        if (!ints) {
            std::memcpy(out + at, block, bytes);
        } else {
            const auto* v = static_cast<const int32_t*>(block);
            // Negative repeat steps travel as two's complement: -2 becomes FE FF FF FF and is read
            // back as -2.
            for (size_t i = 0; i < bytes / 4; ++i) putLittle(out + at + 4 * i, static_cast<uint32_t>(v[i]));
        }
        at += bytes;
    });
}

int32_t a7TablesFromBytes(const unsigned char* bytes, int64_t size, ElementKindTables* out)
{
    if (size != kA7TablesBytes) return kv::fail(2);
    // Filled aside, so that *out keeps its old content when the checks refuse the image.
    auto t = std::make_unique<ElementKindTables>();
    size_t at = 0;
    forEachBlock(*t, [&](void* block, size_t n, bool ints) {
        if (!ints) {
            std::memcpy(block, bytes + at, n);
        } else {
            auto* v = static_cast<int32_t*>(block);
            for (size_t i = 0; i < n / 4; ++i) v[i] = static_cast<int32_t>(getLittle(bytes + at + 4 * i));
        }
        at += n;
    });
    if (!validTables(*t)) return kv::fail(3);
    *out = *t;
    return 0;
}

// Result 1 means the name is too long or the file did not open, 2 a failed read or wrong size, 3
// an image refused by the checks. a7ElementTables compiles the source only on 1, so these meanings
// must not shift.
int32_t a7ReadTypeTables(const char* name, int32_t length)
{
    const int32_t given = length < 0 ? static_cast<int32_t>(std::strlen(name)) : length;
    // The length is taken before trailing blanks are dropped, so a short name padded to 260
    // characters is refused too.
    if (given >= 260) return kv::fail(1);
    const std::string path = fileNameOf(name, length);
    m_aiinit();
    const int32_t saved = azerr;
    kv::NumberedFile file;
    if (m_aicopn(path.c_str(), "I", "INTO", &file.number) != 0) {
        file.number = 0;
        // azerr is put back on every path after the open, so callers learn of a failure through
        // the result alone.
        azerr = saved;
        return kv::fail(1);
    }
    // One byte more than the image tells a longer file from an exact one.
    auto image = std::make_unique<unsigned char[]>(kA7TablesBytes + 1);
    int32_t got = 0;
    if (m_aicrd(file.number, image.get(), kA7TablesBytes + 1, &got) != 0 || got != kA7TablesBytes) {
        azerr = saved;
        return kv::fail(2);
    }
    azerr = saved;
    auto loaded = std::make_unique<ElementKindTables>();
    if (const int32_t r = a7TablesFromBytes(image.get(), got, loaded.get())) return kv::fail(r);
    // Needs no further check: a7TablesFromBytes has already passed this set through validTables.
    gTables = *loaded;
    ++gGeneration;
    return 0;
}

// Writes the image to a neighbouring file and renames it last, so a failed write never leaves a
// partial image under the real name. Results tell the stage: 20000 and up for opening, 30000 for
// writing, 40000 for closing or renaming, so a write error of -5 gives 30005.
int32_t a7WriteTypeTables(const char* name, int32_t length)
{
    const int32_t given = length < 0 ? static_cast<int32_t>(std::strlen(name)) : length;
    if (given >= 260) return kv::fail(1);
    const std::string path = fileNameOf(name, length);
    const std::string beside = path + ".new";
    auto image = std::make_unique<unsigned char[]>(kA7TablesBytes);
    a7TablesToBytes(&gTables, image.get());
    m_aiinit();
    const int32_t saved = azerr;
    int32_t number = 0;
    const int32_t o = m_aicopn(beside.c_str(), "o", "over", &number);
    if (o != 0) {
        azerr = saved;
        return kv::fail(20000 + std::abs(o));
    }
    const int32_t w = m_aicwr(number, image.get(), kA7TablesBytes);
    // Closes even after a failed write, so that the file is no longer open when it is removed. The
    // write error is reported ahead of a close error.
    const int32_t c = m_aiccls(number);
    azerr = saved;
    if (w != 0) {
        std::remove(beside.c_str());
        return kv::fail(30000 + std::abs(w));
    }
    if (c != 0) {
        std::remove(beside.c_str());
        return kv::fail(40000 + std::abs(c));
    }
    if (const int32_t r = m_aifren(beside.c_str(), path.c_str()); r != 0) {
        azerr = saved;
        std::remove(beside.c_str());
        return kv::fail(40000 + std::abs(r));
    }
    return 0;
}

int32_t a7CodeIndex(int32_t code)
{
    if (code < 1 || code > EC::TableLimit) return 0;
    const ElementKindTables& t = gTables;
    // Slots above N3 hold the 2D kinds: a 3D code there is no kind of its own.
    if (code <= EC::Plane2D && t.n3 > 0 && code > t.n3) return 0;
    // 2D kinds are packed directly behind the 3D ones: with n3 = 100, code EC::Plane2D + 5 lands
    // in slot 105.
    const int32_t k = code <= EC::Plane2D ? code : t.n3 + code - EC::Plane2D;
    if (k < 1 || k > kA7Slots) return 0;
    const int32_t s = k - 1;
    // A slot counts as a kind once any of its four ranges is set; a slot with none answers 0, like
    // an unknown code.
    if (t.fieldRange[s][0] != 0 || t.realRange[s][0] != 0 || t.reversePair[s][0] != 0 || t.layoutRange[s][0] != 0)
        return k;
    return 0;
}

int32_t a7FormatTakesWord(int32_t layoutType)
{
    // Type 25 is left out on purpose of pairing: it always brings a word of its own, and callers
    // test for it separately.
    return layoutType == 6 || layoutType == 11 || layoutType == 17 || (layoutType >= 19 && layoutType <= 23) ? 1 : 0;
}

int32_t a7HalfWordType(int32_t layoutType) { return a7FormatTakesWord(layoutType); }

KV_END_C
