// Helpers shared by the layer routines: kinds, checked records and links,
// the kinds' lists, names and the redraw switch.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "db/modelinit.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "layers/model.h"
#include "layers/services.h"

namespace kv::layers {

inline constexpr int32_t kNamedSetType = 10000002;
inline constexpr int32_t kMaxName = 40;
inline constexpr int32_t kAttrWords = 200;   // 4-byte words of a cell's attribute stream

// Kind 0 is the current kind; anything outside 1-3 gives 0.
inline int32_t kindOf(int32_t kind)
{
    if (kind == 0) kind = CurDocKind;
    return kind >= 1 && kind <= 3 ? kind : 0;
}
inline LayerGroupBlock* block(int32_t kind) { return b0KindBlock(kindOf(kind)); }

// A valid record of the current database and its type (0 for anything else).
inline bool valid(int32_t id) { return id > 0 && m_a4vc(id) != 0; }
inline int32_t typeOf(int32_t id) { return valid(id) ? m_a4gcc(id) : 0; }
inline bool isNamedSet(int32_t id) { return typeOf(id) == kNamedSetType; }

// The first record a reaches through rel, 0 for an invalid record, a record
// of a type without that relation or none; the partner is checked too.
inline int32_t firstRelated(int32_t a, int32_t rel)
{
    const int32_t t = typeOf(a);
    if (t == 0) return 0;
    if (rel > 0 && t != 2 && t != kNamedSetType) return 0;
    if (rel == 0 && t != 3 && t != 4 && t != 8 && t != 9 && t != 10) return 0;
    int32_t id = 0, n = 0, cursor = 0;
    m_a4sf(a, rel, &id, 1, &n, &cursor);
    return n >= 1 && valid(id) ? id : 0;
}

// Every valid record a reaches through rel, in stored order; empty for a
// record that is neither of type 2 nor a named set.
inline std::vector<int32_t> relatedAll(int32_t a, int32_t rel)
{
    std::vector<int32_t> out;
    if (typeOf(a) != 2 && !isNamedSet(a)) return out;
    int32_t batch[1000], n = 0, cursor = 0;
    do {
        m_a4sf(a, rel, batch, 1000, &n, &cursor);
        for (int32_t i = 0; i < std::clamp(n, 0, 1000); ++i)
            if (valid(batch[i])) out.push_back(batch[i]);
    } while (cursor != 0 && n > 0);
    return out;
}

// The set owner of a member record, 0 when it is none.
inline int32_t setOwner(int32_t member)
{
    if (typeOf(member) != 2) return 0;
    const int32_t owner = m_a4gsop(member);
    return isNamedSet(owner) ? owner : 0;
}

// The words of a list record (a work record), empty for anything else.
inline std::vector<int32_t> listWords(int32_t list)
{
    std::vector<int32_t> w;
    if (typeOf(list) != 11) return w;
    const int32_t n = m_a4gdsz(list);
    if (n < 1) return w;
    w.resize(static_cast<size_t>(n));
    int32_t got = 0;
    m_a4gdn(list, 1, n, w.data(), &got);
    w.resize(static_cast<size_t>(std::clamp(got, 0, n)));
    return w;
}

// Id at position n of a list, 0 out of range or not a record.
inline int32_t listed(int32_t list, int32_t n, int32_t count)
{
    if (n < 1 || n > count || typeOf(list) != 11) return 0;
    const int32_t id = m_a4gd(list, n);
    return valid(id) ? id : 0;
}

// The variable of record 1 naming a record of the type, 0 missing or damaged.
inline std::array<int32_t, 2> variableKey(const char* text)
{
    std::array<int32_t, 2> key{};
    std::memcpy(key.data(), text, 8);
    return key;
}
inline int32_t variableRecord(const char* text, int32_t type)
{
    if (!valid(1)) return 0;
    const auto key = variableKey(text);
    int32_t id = 0, length = 0;
    const int32_t saved = azerr;
    const int32_t r = m_a4gvlp(1, 0, key.data(), 2, &id, 1, &length);
    azerr = saved;
    return r == 0 && length >= 1 && typeOf(id) == type ? id : 0;
}
inline void storeVariable(const char* text, int32_t id)
{
    const auto key = variableKey(text);
    m_a4pvlp(1, 0, key.data(), 2, &id, 1);
}

// The name of a record (at most room bytes, not padded), empty when it has
// none; azerr is left as it was.
inline std::string recordName(int32_t record, int32_t room = kMaxName)
{
    char buffer[64] = {};
    int32_t length = 0;
    room = std::clamp<int32_t>(room, 1, 64);
    const int32_t saved = azerr;
    m_a5gnamx(record, 1, buffer, room, &length);
    azerr = saved;
    int32_t n = std::clamp<int32_t>(length < 0 ? -length : length, 0, room);
    // A name cut to room keeps whole characters.
    if (length < 0 && n == room && m_aaachkn(buffer, n, n) == 3) --n;
    return std::string(buffer, static_cast<size_t>(n));
}
// The set name of a layer, the name of a group.
inline std::string setName(int32_t set, int32_t room = kMaxName)
{
    return isNamedSet(set) ? recordName(set, room) : std::string();
}
inline std::string groupName(int32_t group, int32_t room = kMaxName)
{
    return typeOf(group) == 2 ? recordName(group, room) : std::string();
}

inline const LayerServices& services() { return b0LayerServices(); }
inline bool suspended() { return services().b0GetRedrawSuspend() != 0; }
// Sets the work-plane origin of a window (3 doubles, current system), the
// caller's status kept; 0.
int32_t setWorkPlaneOrigin(int32_t window, const double* point);

// Length of a name given with a negative length (up to its NUL).
inline int32_t nameLength(const char* name, int32_t length)
{
    if (length >= 0) return length;
    return name ? static_cast<int32_t>(std::strlen(name)) : 0;
}
inline bool blankName(const char* name, int32_t length)
{
    return length < 1 || name[0] == ' ' || std::all_of(name, name + length, [](char c) { return c == ' '; });
}

// The floor record of a model group: first record on relation 6 whose class
// field 1 is 0; 0 none.
int32_t floorRecord(int32_t group);

// Stores a stream of 4-byte words as a new attribute record; 0 when none
// can be made.
int32_t storeAttributes(const int32_t* words, int32_t n);
// The attribute record of a cell (relation 17), 0 none.
int32_t attrRecord(int32_t cell);
// Registers a cell in the windows that show its kind; 0, or 3.
int32_t registerCell(int32_t kind, int32_t layer, int32_t group, int32_t cell);

// Files a stream as a new figure in the current cell (made when missing):
// the figure and the cell entry that files it; 0, else the status.
int32_t putInCurCell(double* stream, int32_t words, int32_t* figure, int32_t* entry);
// A group number after a name's prefix: digits with an optional sign,
// blanks around them allowed.
bool parseGroupNumber(const std::string& text, int32_t* number);
// Whether the stream's first element, past attribute brackets and records,
// is one the structure check stores as a member of its kind: its code, else
// 0.
int32_t memberKind(const double* stream, int32_t words);

// The palette entry the layer table draws one of its colours with
// (kTextColour, kHighlightColour, kNormalColour): the entry itself once the
// colour tables fill the table's palette (NORIXCOL, palette 0) that far,
// else a stand-in entry of a palette of 16 (black text and rules, white
// cells, yellow for the current row and column).
int32_t tableColour(int32_t entry);
// The same for a pane of palette `number` (the dialogs' panes keep the
// panels' palette 1).
int32_t tableColourIn(int32_t entry, int32_t number);

}  // namespace kv::layers
