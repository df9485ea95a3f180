// Record-layout conversion between database generations.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "db/layoutcnv.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "access_internal.h"

namespace kv::db {
namespace {

constexpr int32_t kSlots = 100;
constexpr int32_t kFirstSetType = 10000001;

int32_t slotKind(int32_t slot)
{
    switch (slot) {
    case 1: return 2;
    case 2: return 4;
    case 3: return 5;
    case 4: return 3;
    default: return slot <= 48 ? 1 : 0;
    }
}

void writeWords(int32_t record, const std::vector<int32_t>& w)
{
    if (!w.empty()) m_a4pdn(record, 1, static_cast<int32_t>(w.size()), w.data());
    m_a4pdsz(record, static_cast<int32_t>(w.size()));
}

// The record's words in the other form; false when they do not fit it.
bool converted(int32_t direction, int32_t record, std::vector<int32_t>* out)
{
    const std::vector<int32_t> w = recordWords(record);
    return direction < 0 ? taggedToSlots(w, out) : slotsToTagged(w, out);
}

void clearNegative(int32_t record, int32_t prefixFrom, int32_t dataFrom)
{
    for (int32_t k = prefixFrom; k <= prefixFrom + 1 && k <= m_a4gcsz(record); ++k)
        if (m_a4gc(record, k) < 0) m_a4pc(record, k, 0);
    if (dataFrom == 0) return;
    for (int32_t i = dataFrom; i <= dataFrom + 1 && i <= m_a4gdsz(record); ++i)
        if (m_a4gdx(record, i) < 0) m_a4pdn(record, i, 1, std::vector<int32_t>{0}.data());
}

// Named-set records: where the older layout keeps the name in the prefix,
// and the prefix the newer layout gives them.
struct SetLayout {
    int32_t nameAt = 0;   // first prefix word of the name (older layout)
    int32_t prefix = 0;   // prefix words (newer layout)
};
SetLayout setLayout(int32_t type)
{
    switch (type) {
    case 10000002: return {7, 9};
    case 10000010: return {9, 11};
    default: return {};
    }
}

// The relation through which the partner holds the set: 0 its default
// relation, -k prefix word k; false when it holds it elsewhere (a list or
// a data-side word the conversion cannot move safely).
bool partnerRelation(int32_t set, int32_t partner, int32_t* rc)
{
    if (!validRecord(partner) || recordType(partner) == 4 || recordType(partner) >= kFirstSetType) return false;
    if (defaultRelated(partner) == set && m_a4gcop(partner) == set) {
        *rc = 0;
        return true;
    }
    int32_t word = 0;
    m_a4bs(partner, set, &word);
    if (word < 4 || word > std::min(m_a4gcsz(partner), 13)) return false;
    *rc = -word;
    return true;
}

// The name kept in an older-layout set prefix, trailing blanks and zero
// bytes dropped; empty for a set in the newer layout.
std::string prefixName(int32_t set, const SetLayout& l)
{
    const int32_t size = m_a4gcsz(set);
    if (size < l.nameAt) return {};
    std::vector<int32_t> w(size_t(size - l.nameAt + 1));
    int32_t got = 0;
    m_a4gcn(set, l.nameAt, static_cast<int32_t>(w.size()), w.data(), &got);
    std::string name(reinterpret_cast<const char*>(w.data()), size_t(std::max(got, 0)) * 4);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
    return name;
}

// The partner a set holds at prefix slot `from` moved to slot `to`; false
// when it cannot be moved (nothing changed).
bool movePartner(int32_t set, int32_t from, int32_t to)
{
    const int32_t partner = m_a4gcsz(set) >= from ? m_a4gc(set, from) : 0;
    if (partner == 0) return true;
    int32_t rc = 0;
    if (!partnerRelation(set, partner, &rc) || m_a4gcsz(set) < to || m_a4gc(set, to) != 0) return false;
    m_a4d(set, -from, partner, rc);
    m_a4l(set, -to, partner, rc);
    return true;
}

// Whether a set's name and partner can move in that direction.
bool setMovable(int32_t set, int32_t names)
{
    const SetLayout l = setLayout(m_a4gcc(set));
    const int32_t from = names > 0 ? 5 : 6, to = names > 0 ? 6 : 5;
    if (names > 0 && prefixName(set, l).empty()) return true;
    const int32_t partner = m_a4gcsz(set) >= from ? m_a4gc(set, from) : 0;
    if (partner == 0) return true;
    int32_t rc = 0;
    // Going back, slot 5 is freed by the name record first.
    return partnerRelation(set, partner, &rc) && m_a4gcsz(set) >= to && (names < 0 || m_a4gc(set, to) == 0);
}

// The name from the prefix into a name record; the partner from slot 5 to 6.
void namesOut(int32_t set)
{
    const SetLayout l = setLayout(m_a4gcc(set));
    const std::string name = prefixName(set, l);
    if (name.empty()) return;
    movePartner(set, 5, 6);
    for (int32_t k = l.nameAt; k <= m_a4gcsz(set); ++k) m_a4pc(set, k, 0);
    m_a4pcsz(set, l.prefix);
    for (int32_t k = l.nameAt; k <= l.prefix; ++k) m_a4pc(set, k, 0);
    m_a5pnam(set, name.data(), static_cast<int32_t>(name.size()));
}

// The name back into the prefix, blank-padded to whole words (at least 3);
// the partner from slot 6 to 5.
void namesIn(int32_t set)
{
    const SetLayout l = setLayout(m_a4gcc(set));
    char buffer[400];
    int32_t length = 0;
    m_a5gnam2(set, buffer, 400, &length);
    if (length <= 0) return;
    length = std::min(length, 400);
    b4DelName(set);
    movePartner(set, 6, 5);
    const int32_t words = std::max(3, (length + 3) / 4);
    std::vector<int32_t> field(static_cast<size_t>(words));
    std::memset(field.data(), ' ', field.size() * 4);
    std::memcpy(field.data(), buffer, size_t(length));
    m_a4pcsz(set, l.nameAt - 1 + words);
    m_a4pcn(set, l.nameAt, words, field.data());
}

}  // namespace

bool slotsToTagged(const std::vector<int32_t>& w, std::vector<int32_t>* out)
{
    out->clear();
    for (size_t i = 0; i < w.size(); ++i) {
        if (w[i] == 0) continue;
        const int32_t slot = static_cast<int32_t>(i) + 1;
        if (slot > kSlots) return false;
        const int32_t kind = slotKind(slot);
        out->push_back(kind | (slot << 16));
        out->push_back(w[i]);
        if (kind == 2) {
            out->push_back(i + 1 < w.size() ? w[i + 1] : 0);
            out->push_back(i + 2 < w.size() ? w[i + 2] : 0);
            i += 2;
        }
    }
    return true;
}

bool taggedToSlots(const std::vector<int32_t>& w, std::vector<int32_t>* out)
{
    out->clear();
    // Entries as stored: checked whole before any is placed.
    int32_t highest = 0;
    for (size_t i = 0; i < w.size();) {
        const int32_t kind = w[i] & 0xFF;
        const int32_t slot = static_cast<int16_t>(static_cast<uint32_t>(w[i]) >> 16);
        const size_t length = kind == 2 ? 4 : 2;
        if (slot < 1 || i + length > w.size()) return false;
        highest = std::max(highest, slot + (kind == 2 ? 2 : 0));
        if (slot > 98) return false;
        i += length;
    }
    out->assign(static_cast<size_t>(highest), 0);
    for (size_t i = 0; i < w.size();) {
        const int32_t kind = w[i] & 0xFF;
        const auto at = static_cast<size_t>(static_cast<int16_t>(static_cast<uint32_t>(w[i]) >> 16) - 1);
        (*out)[at] = w[i + 1];
        if (kind == 2) {
            (*out)[at + 1] = w[i + 2];
            (*out)[at + 2] = w[i + 3];
        }
        i += kind == 2 ? 4 : 2;
    }
    return true;
}

}  // namespace kv::db

using namespace kv::db;

extern "C" {

int32_t b4CnvSlots(int32_t direction, int32_t record)
{
    if (recordType(record) != 2 || m_a4gdsz(record) == 0) return 0;
    std::vector<int32_t> out;
    if (!converted(direction, record, &out)) return -1;
    writeWords(record, out);
    return 0;
}

void b4DelName(int32_t record)
{
    const int32_t type = recordType(record);
    if (type == 0) return;
    const int32_t slot = type >= kFirstSetType ? 5 : 7;
    if (m_a4gcsz(record) < slot) return;
    const int32_t names = m_a4gc(record, slot);
    if (!validRecord(names)) return;
    m_a4d(record, -slot, names, 0);
    m_a4finf(names);
}

int32_t b4CnvLayout(int32_t direction, int32_t names)
{
    const int32_t mode = m_a4qrmod();
    if ((direction > 0 && mode == 1) || (direction < 0 && mode == 0)) direction = 0;
    if (direction == 0 && names == 0) return 0;
    const int32_t count = m_a2qpcn();
    bool refused = false;
    std::vector<int32_t> out;
    for (int32_t id = 1; id <= count; ++id) {
        if (m_a4vc(id) == 0) continue;
        const int32_t type = m_a4gcc(id);
        bool ok = true;
        if (type == 2 && direction != 0 && m_a4gdsz(id) != 0) ok = converted(direction, id, &out);
        else if (setLayout(type).nameAt != 0 && names != 0) ok = setMovable(id, names);
        if (ok) continue;
        m_aziout1("b4CnvLayout: record cannot be converted", id);
        refused = true;
    }
    if (refused) return azerr = 1;
    for (int32_t id = 1; id <= count; ++id) {
        if (m_a4vc(id) == 0) continue;
        const int32_t type = m_a4gcc(id);
        if (setLayout(type).nameAt != 0) {
            if (names > 0) namesOut(id);
            else if (names < 0) namesIn(id);
        } else if (type == 2) {
            if (direction != 0) b4CnvSlots(direction, id);
            if (names < 0) clearNegative(id, 5, 2);
        } else if (type < 10000000) {
            if (direction != 0 && m_a4CnvOwd(direction > 0 ? 1 : 0, id) < 0) continue;
            if (type == 10 && names < 0) clearNegative(id, 5, m_a4gci1(id) == 1 ? 2 : 0);
        }
    }
    if (direction != 0) m_a4srmod(direction > 0 ? 1 : 0);
    return 0;
}

}  // extern "C"
