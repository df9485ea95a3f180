// What the relation table shows for a record of the current drawing: the
// label of its row, the rows that open under it, the records a relation row
// reaches, and whether a record has anything to open.
//
// Kernel listings are read in one batch; a listing that does not fit answers
// 1 and the caller grows its rows and asks again.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/api.h"
#include "db/entrylist.h"
#include "db/fields.h"
#include "db/kindtables.h"
#include "db/relations.h"
#include "db/altsets.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "menus/reltable.h"
#include "menus/services.h"
#include "reltable_rows.h"

namespace kv::menus {
namespace {

// Type codes as m_a4gcc returns them. Codes 1 to 11 also index kTypeNames after subtracting one;
// the named-set code lies far outside that range, so the lookup must stay range-checked.
constexpr int32_t kTypeEntity = 2, kTypeList = 3, kTypeFigure = 10, kTypeWork = 11, kTypeNamedSet = 10000002;
constexpr int32_t kBatch = 100, kRelNameBytes = 12;

// Entry type - 1 belongs to type, so type 2 gives "  KER" and type 11 gives " WORK". The leading
// blanks are part of the text and show up in the label.
const char* const kTypeNames[] = {" UKER", "  KER", " EKER", " RKER", "RHKER", " EREL",
                                  " KKEL", "  KCB", "RKKER", "  DPR", " WORK"};

int32_t answer(int32_t status) { return status != 0 ? kv::fail(status) : 0; }

bool live(int32_t record) { return record > 0 && m_a4vc(record) == 1; }
// A dead or non-positive record gives 0, which matches none of the type constants, so callers can
// compare without checking live first.
int32_t typeOf(int32_t record) { return live(record) ? m_a4gcc(record) : 0; }

// Text up to its first zero byte, trailing blanks dropped.
std::string trimmed(const char* text, size_t size)
{
    // The text needs no terminator because size bounds the scan. Blanks are dropped only after the
    // zero byte is found, so "AB  " followed by a zero gives "AB".
    size_t n = 0;
    while (n < size && text[n] != '\0') ++n;
    while (n > 0 && text[n - 1] == ' ') --n;
    return std::string(text, n);
}

// Writes text into a 256-byte blank-filled label.
void putLabel(char* label, const std::string& text)
{
    // The blanks go in first so that a short text leaves no old bytes behind it. Longer text is
    // cut at the label size, and no terminator is written.
    std::memset(label, ' ', kAyLabel);
    std::memcpy(label, text.data(), std::min(text.size(), size_t{kAyLabel}));
}

std::string recordName(int32_t record, bool named)
{
    char buffer[kAyLabel];
    int32_t length = 0;
    if (named && typeOf(record) == kTypeNamedSet)
        m_a5inqs(record, buffer, kAyLabel, &length);
    else
        m_a5gnam2(record, buffer, kAyLabel, &length);
    // A negative length is taken by its magnitude and then capped, so -300 reads the whole buffer
    // and 0 gives an empty name without touching the uninitialised bytes.
    return trimmed(buffer, static_cast<size_t>(std::clamp(length < 0 ? -length : length, 0, int32_t{kAyLabel})));
}

// One attribute value of the record as the label shows it; false when it
// cannot be read.
bool attributeText(int32_t record, int32_t item, std::string& out)
{
    uint8_t bytes[kAyLabel] = {};
    int32_t type = 0, length = 0;
    if (kv::attributes::api().attributeItemValue(record, item, &type, bytes, kAyLabel, &length) != 0) return false;
    length = std::clamp(length, 0, int32_t{kAyLabel});
    char text[64];
    // Numbers are decoded only when enough bytes arrived; a type 1 value of two bytes falls
    // through to the text branch. memcpy is used because the byte buffer has no alignment
    // guarantee. A float 1.5 comes out as "1.500000".
    if (type == 1 && length >= 4) {
        int32_t v = 0;
        std::memcpy(&v, bytes, 4);
        std::snprintf(text, sizeof text, "%d", v);
    } else if (type == 2 && length >= 4) {
        float v = 0;
        std::memcpy(&v, bytes, 4);
        std::snprintf(text, sizeof text, "%f", static_cast<double>(v));
    } else if (type == 3 && length >= 8) {
        double v = 0;
        std::memcpy(&v, bytes, 8);
        std::snprintf(text, sizeof text, "%f", v);
    } else {
        out = trimmed(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
        return true;
    }
    out = text;
    return true;
}

std::string attributeName(int32_t item)
{
    char name[kAyLabel];
    int32_t length = 0;
    if (kv::attributes::api().attributeName(item, name, kAyLabel, &length) != 0) return {};
    return trimmed(name, static_cast<size_t>(std::clamp(length, 0, int32_t{kAyLabel})));
}

std::vector<int32_t> attributeItems(int32_t holder)
{
    std::vector<int32_t> ids(kBatch);
    int32_t n = 0;
    if (!live(holder)) return {};
    argzilOnce(holder, ids.data(), kBatch, &n);
    // The reported count is clamped before it sizes the vector, so at most kBatch items come back
    // and a negative count gives none.
    ids.resize(static_cast<size_t>(std::clamp(n, 0, kBatch)));
    return ids;
}

// The attribute values of an unnamed type-2 record, from the record its
// relation 6 reaches.
std::string attributeLine(int32_t record)
{
    std::string text;
    // The holder may come back as 0 or dead; attributeItems then returns nothing and the line
    // stays empty.
    const int32_t holder = m_a4sf1(record, 6);
    bool first = true;
    for (int32_t item : attributeItems(holder)) {
        if (text.size() >= size_t{kAyLabel}) break;
        std::string value;
        // An unreadable value ends the line here, keeping what was gathered so far, whereas
        // figureRows keeps the row and leaves its value blank.
        if (!attributeText(holder, item, value)) break;
        // The flag, not an empty text, decides on the comma, so an empty value keeps its place: ""
        // then "7" gives ",7".
        if (!first) text += ',';
        first = false;
        // The inner min keeps the unsigned subtraction from wrapping. When the comma has just
        // filled the last byte, the room is 0 and nothing is appended.
        text += value.substr(0, size_t{kAyLabel} - std::min(text.size(), size_t{kAyLabel}));
    }
    return text.substr(0, std::min(text.size(), size_t{kAyLabel}));
}

// Rows collected before they are written out against the capacity.
struct Rows {
    // Both arrays belong to the caller and are filled directly: row k takes the label at k *
    // kAyLabel and ids[k]. With capacity 3 the fourth add returns false, writes nothing and leaves
    // count at 3.
    char* labels;
    int32_t* ids;
    int32_t capacity, count = 0;
    bool add(const std::string& label, int32_t id)
    {
        if (count >= capacity) return false;
        putLabel(labels + static_cast<size_t>(count) * kAyLabel, label);
        ids[count++] = id;
        return true;
    }
};

int32_t relationCount(int32_t record, int32_t relation)
{
    // Each kind of relation is stored differently and has its own counting call; a chain also
    // needs its partner position. An unknown kind counts as 0.
    switch (kv::db::relKind(relation)) {
    case kv::db::kRelPlain: return m_a4sfn(record, relation);
    case kv::db::kRelPairList: return m_a4sfpn(record, relation);
    case kv::db::kRelChain: return m_a4sfhn(record, relation, kv::db::relPartner(relation));
    default: return 0;
    }
}

// Holds one reading of the relation name list, so naming many rows costs a single kernel call.
// Entry k of numbers goes with the 12 bytes at k * kRelNameBytes, which need not end in a zero.
struct RelationNames {
    std::vector<char> names = std::vector<char>(static_cast<size_t>(kBatch) * kRelNameBytes, '\0');
    std::vector<int32_t> numbers = std::vector<int32_t>(kBatch, 0);
    int32_t count = 0;
    RelationNames() { b4RelNameList(names.data(), kRelNameBytes, numbers.data(), kBatch, &count); }
    std::string name(int32_t relation, bool blanks) const
    {
        for (int32_t k = 0; k < std::min(count, kBatch); ++k)
            if (numbers[static_cast<size_t>(k)] == relation) {
                std::string s(names.data() + static_cast<size_t>(k) * kRelNameBytes, kRelNameBytes);
                // With blanks set the result is exactly 12 bytes, so the counts that follow line
                // up from row to row; an unknown relation gives 12 blanks. Otherwise the name is
                // trimmed, and an unknown one is empty.
                if (blanks) {
                    std::replace(s.begin(), s.end(), '\0', ' ');
                    return s;
                }
                return trimmed(s.data(), s.size());
            }
        return blanks ? std::string(kRelNameBytes, ' ') : std::string();
    }
};

int32_t entityRows(int32_t record, int32_t* relations, Rows& rows, bool named)
{
    const RelationNames names;
    if (named) {
        std::vector<int32_t> slots(kBatch);
        int32_t n = 0, cursor = 0;
        b4RelSlots(record, slots.data(), kBatch, &n, &cursor);
        *relations = 0;
        for (int32_t k = 0; k < std::clamp(n, 0, kBatch); ++k) {
            const int32_t r = slots[static_cast<size_t>(k)];
            char count[32];
            std::snprintf(count, sizeof count, "( %d 件) ", relationCount(record, r));
            if (!rows.add(names.name(r, true) + count, r)) return 1;
            // Counted only after the row went in, so on overflow it still equals the rows written.
            // The unnamed listing leaves it at 0.
            ++*relations;
        }
        return 0;
    }
    *relations = 0;
    const int32_t size = m_a4gdsz(record);
    for (int32_t w = 1; w <= size; ++w) {
        const int32_t kind = kv::db::relKind(w);
        // Here the position in the record is also the relation number, and it becomes the row id
        // that ayRelatedRecords later receives. Empty positions are skipped, and position 30 gets
        // no row whatever it holds.
        if (w == 30 || kind < 1 || kind > 3 || m_a4gdx(record, w) <= 0) continue;
        if (!rows.add(names.name(w, false), w)) return 1;
    }
    return 0;
}

int32_t figureRows(int32_t record, Rows& rows, bool named)
{
    // Row id 0 stands for the owner row; ayRelatedRecords sends relation 0 of a figure to the
    // plain reference read, whatever the figure's class.
    if (m_a4gc(record, 11) != 0 && !rows.add("ＯＷＮＥＲ", 0)) return 1;
    const int32_t cls = m_a4gci1(record), size = m_a4gdsz(record);
    if (cls == 1) return size > 0 && !rows.add("下位構造　", 1) ? 1 : 0;
    if (cls == 2 && m_a4gci2(record) == 3) {
        // The data is read in groups of four words, and a partial group at the end is ignored:
        // size 9 gives groups at 1 and 5 only. The row id is the position of the fourth word, here
        // 4 and 8, so that ayRelatedRecords can follow it. A group not starting with 2 ends the
        // list.
        for (int32_t w = 1; w + 3 <= size; w += 4) {
            int32_t e[4] = {};
            int32_t got = 0;
            m_a4gdn(record, w, 4, e, &got);
            if (got != 4 || e[0] != 2) break;
            if (e[3] <= 0) continue;
            char label[64];
            std::snprintf(label, sizeof label, "(id=%d/key=%d)", e[1], e[2]);
            if (!rows.add(label, w + 3)) return 1;
        }
        return 0;
    }
    if (cls == 3 && named) {
        for (int32_t item : attributeItems(record)) {
            std::string value;
            if (!attributeText(record, item, value)) value.clear();
            // The item number is negated to keep it apart from record positions. ayRelatedRecords
            // has no branch for a class 3 figure with a nonzero relation, so opening such a row
            // yields no records and status 0.
            if (!rows.add(attributeName(item) + " : " + value, -item)) return 1;
        }
    }
    return 0;
}

// The figure's reference fields, walked as the element-kind tables
// describe them, each giving at most its first record.
int32_t figureReferences(int32_t record, int32_t* ids, int32_t capacity, int32_t* count)
{
    const ElementKindTables* t = a7KindTables();
    const int32_t slot = a7CodeIndex(m_a4gci2(record));
    // Slots count from 1. A missing table or an unknown element kind gives an empty list with
    // status 0, not an error.
    if (!t || slot < 1 || slot > kA7Slots) return 0;
    const int32_t first = t->fieldRange[slot - 1][0], last = t->fieldRange[slot - 1][1];
    const int32_t size = m_a4gdsz(record);
    // In phase 0 positions come straight from the table, phase 1 marks the first row after a
    // repeat, and phase 2 moves relative to the previous row. Example: rows at positions 1 and 2,
    // then a repeat row with g = -2 and h = 0, visit 1, 2, 3, 4, 5 and so on until pos passes
    // size.
    int32_t pos = 0, chain = 0, phase = 0, steps = 0;
    for (int32_t e = first; first > 0 && e <= last && e <= kA7Fields; ++e) {
        // A repeat walks back; the record's size ends it, this bound a table
        // whose repeat never advances.
        if (++steps > 100000) break;
        const auto i = static_cast<size_t>(e - 1);
        const int32_t g = t->fieldKind[i], h = t->fieldPosition[i], l = t->fieldPartner[i];
        if (g < 0) {
            // g is negative, so this steps back -g rows but not before first. The extra -1 offsets
            // the loop's own increment: from e = 3 with g = -2, e becomes 0 and the next pass runs
            // row 1.
            e = std::max(e - -g, first) - 1;
            phase = 1;
            pos = pos + h + 1;
            // pos has already moved, so the partner shifts by the same distance as the field: pos
            // 4, h 2 and l 3 give pos 7 and chain 8. A partner of 0 means none and must stay 0.
            chain = l != 0 ? l + pos - h : 0;
            continue;
        }
        if (phase == 0) {
            pos = h;
            chain = l;
        } else if (phase == 1) {
            // The repeat row has already set pos and chain for this row, so they are used
            // unchanged.
            phase = 2;
        } else {
            // Advances by the gap between this row's table position and the previous one's, which
            // keeps the layout of the block while its start moves.
            pos = pos + h - (e > 1 ? t->fieldPosition[i - 1] : 0);
            chain = l != 0 ? l + pos - h : 0;
        }
        if (pos > size) break;
        int32_t found = 0, n = 0, cursor = 0;
        if (g == 1)
            m_a4sf(record, pos, &found, 1, &n, &cursor);
        else if (g == 2)
            m_a4sfp(record, pos, &found, 1, &n, &cursor);
        else if (g == 3)
            m_a4sfh(record, pos, &found, 1, chain, &n, &cursor);
        // One record was asked for, so a cursor left over means the field holds more. That ends
        // the walk with 2, kept apart from 1, which tells the caller to grow its array. Records
        // found earlier stay in ids.
        if (cursor != 0) return 2;
        if (n > 0 && found != 0) {
            if (*count >= capacity) return 1;
            ids[(*count)++] = found;
        }
    }
    return 0;
}

}  // namespace
}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

KV_EXPORT void ayRecordLabel(int32_t record, char* label, int32_t* length)
{
    *length = 0;
    // On this return only the length has been set, to 0; the label bytes are left as they were.
    if (aySelectTable() != 0) return;
    std::memset(label, ' ', kAyLabel);
    const bool named = ayNamedSlotMode == 1;
    const int32_t type = typeOf(record);
    std::string name = recordName(record, named), attributes;
    bool haveAttributes = false;
    if (name.empty()) {
        bool fallBack = true;
        if (type == kTypeFigure && m_a4gci1(record) == 1) {
            char kind[kAyLabel];
            int32_t n = 0;
            a7FigureKindName(record, kind, kAyLabel, &n);
            name = trimmed(kind, static_cast<size_t>(std::clamp(n, 0, int32_t{kAyLabel})));
            fallBack = name.empty();
        } else if (type == kTypeFigure && m_a4gci1(record) == 2) {
            name = "キーDPR";
            fallBack = false;
        } else if (named && type == kTypeWork) {
            name = "ROOT";
            fallBack = false;
        } else if (named && type == kTypeEntity) {
            // fallBack stays true here, so the attribute text does not replace the name: the
            // record still takes its owner's name or its type name, as in "  KER(12) : 5,AB".
            attributes = attributeLine(record);
            haveAttributes = true;
        }
        if (fallBack) {
            int32_t owner = 0;
            if (live(record)) m_a4ss(record, &owner);
            if (live(owner)) name = recordName(owner, false);
            if (name.empty() && type >= 1 && type <= 11) name = kTypeNames[type - 1];
        }
    }
    const std::string id = "(" + std::to_string(record) + ")";
    // The name is cut rather than the id, so the record number stays whole. For "(12345)", 7
    // bytes, the name keeps at most 249.
    if (name.size() + id.size() > size_t{kAyLabel}) name.resize(size_t{kAyLabel} - id.size());
    std::string text = name + id;
    if (haveAttributes && !attributes.empty()) {
        text += " : ";
        // The comparison comes first because the subtraction is unsigned and would wrap for a text
        // over 255 bytes. A text of 253 bytes leaves room for 2 more.
        const size_t room = text.size() < 255 ? 255 - text.size() : 0;  // the label stays below 256 bytes
        text += attributes.substr(0, std::min(attributes.size(), room));
    }
    putLabel(label, text);
    *length = static_cast<int32_t>(std::min(text.size(), size_t{kAyLabel}));
}

// relations is written only for type 2 records, so for other types the caller keeps its own value.
// When the rows do not fit, count still tells how many were written.
KV_EXPORT int32_t ayChildRows(int32_t record, int32_t* relations, char* labels, int32_t* ids, int32_t capacity,
                              int32_t* count)
{
    *count = 0;
    if (aySelectTable() != 0 || !live(record)) return 0;
    const bool named = ayNamedSlotMode == 1;
    // A negative capacity becomes 0, so the first add reports the listing as too long instead of
    // writing.
    Rows rows{labels, ids, std::max(capacity, 0)};
    int32_t status = 0;
    switch (m_a4gcc(record)) {
    case kTypeEntity: status = entityRows(record, relations, rows, named); break;
    case kTypeList: {
        if (m_a4gc(record, 11) != 0 && !rows.add("ＯＷＮＥＲ", 0)) {
            status = 1;
            break;
        }
        const int32_t size = m_a4gdsz(record);
        // Empty positions get no row, but the label and id keep the real position: with only 1 and
        // 3 filled, the rows are "変位1" and "変位3" with ids 1 and 3.
        for (int32_t w = 1; w <= size && status == 0; ++w)
            if (m_a4gdx(record, w) > 0 && !rows.add("変位" + std::to_string(w), w)) status = 1;
        break;
    }
    case kTypeFigure: status = figureRows(record, rows, named); break;
    case kTypeWork:
        if (named) {
            const int32_t size = std::min(m_a4gdsz(record), kBatch);
            for (int32_t w = 1; w <= size && status == 0; ++w) {
                // Unlike the other cases, the row id here is the member's record number, not a
                // position. A dead member still gets a row: n stays 0, so its label is blank and
                // the unset name buffer is not read.
                const int32_t member = m_a4gdx(record, w);
                char name[kAyLabel];
                int32_t n = 0;
                if (live(member)) m_a5inqs(member, name, kAyLabel, &n);
                if (!rows.add(trimmed(name, static_cast<size_t>(std::clamp(n, 0, int32_t{kAyLabel}))), member))
                    status = 1;
            }
        }
        break;
    default: break;
    }
    *count = rows.count;
    return answer(status);
}

KV_EXPORT int32_t ayRelatedRecords(int32_t record, int32_t relation, int32_t* ids, int32_t capacity,
                                   int32_t* count)
{
    *count = 0;
    if (aySelectTable() != 0 || !live(record)) return 0;
    const int32_t kind = kv::db::relKind(relation), partner = kv::db::relPartner(relation);
    const int32_t type = m_a4gcc(record), room = std::max(capacity, 0);
    int32_t cursor = 0;
    // A class 1 figure has a single row for its substructure, so any nonzero relation gives the
    // full list of references. This test must precede the general figure branch below.
    if (type == kTypeFigure && relation != 0 && m_a4gci1(record) == 1)
        return answer(figureReferences(record, ids, room, count));
    // A named set takes this path only in named mode; otherwise it yields no records. For an
    // unknown relation kind a type 2 record fails with 2, while a named set falls back to the
    // plain read.
    if (type == kTypeEntity || (type == kTypeNamedSet && ayNamedSlotMode == 1)) {
        if (kind == kv::db::kRelPlain && type == kTypeNamedSet)
            m_a4sg(record, ids, room, count, &cursor);
        else if (kind == kv::db::kRelPlain)
            m_a4sf(record, relation, ids, room, count, &cursor);
        else if (kind == kv::db::kRelPairList)
            m_a4sfp(record, relation, ids, room, count, &cursor);
        else if (kind == kv::db::kRelChain)
            m_a4sfh(record, relation, ids, room, partner, count, &cursor);
        else if (type == kTypeEntity)
            return kv::fail(2);
        else
            m_a4sf(record, relation, ids, room, count, &cursor);
    } else if (type == kTypeList || (type == kTypeFigure && (relation == 0 || m_a4gci1(record) == 2))) {
        m_a4sf(record, relation, ids, room, count, &cursor);
    }
    // A nonzero cursor means records remain beyond the given room, which is reported as 1 so that
    // the caller can retry with a larger array.
    return answer(cursor != 0 ? 1 : 0);
}

KV_EXPORT int32_t ayHasChildren(int32_t record, int32_t* relations)
{
    std::vector<char> labels(static_cast<size_t>(kBatch) * kAyLabel);
    std::vector<int32_t> ids(kBatch);
    int32_t count = 0;
    // The row listing may change azerr on its way, and this call only probes, so the earlier value
    // is put back afterwards.
    const int32_t saved = azerr;
    const int32_t status = ayChildRows(record, relations, labels.data(), ids.data(), kBatch, &count);
    azerr = saved;
    return status == 0 && count > 0 ? 2 : 0;
}

}  // extern "C"
