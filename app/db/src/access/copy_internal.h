// Helpers shared by the copy walk, the record copy and the placement: the
// visit mark, entity slots in both layouts, batched listings, kind fields.
#pragma once
#include <array>
#include <cstdint>
#include <new>
#include <vector>

#include "db/kindtables.h"
#include "db/relations.h"
#include "hlwa4/recmode.h"
#include "hlwa4/recordlayer.h"
#include "hlwaz/status.h"
#include "access_internal.h"

namespace kv::db {

// A walker's or filler's early end with its status.
struct CopyStop {
    int32_t code;
};

inline bool queuedRecord(int32_t x) { return validRecord(x) && m_a4gc(x, 4) < 0; }
// The copy of a queued record (minus its prefix word 4), 0 for any other.
inline int32_t copyIdOf(int32_t x) { return queuedRecord(x) ? -m_a4gc(x, 4) : 0; }
// A named-set record counts as its member type.
inline int32_t memberType(int32_t type) { return type >= 10000000 ? type - 10000000 : type; }
inline bool namedSlotLayout() { return m_a4qrmod() == 1; }
// The record that owns a list (its word 9). A list that is one of several
// partners at its owner's word names the owner's link list there, and the
// link list names the owner (word 11).
inline int32_t listOwner(int32_t list)
{
    const int32_t o = m_a4gc(list, 9);
    return validRecord(o) && memberType(m_a4gcc(o)) == 4 ? m_a4gc(o, 11) : o;
}
inline int32_t relationKindOf(int32_t r) { return r >= 1 && r <= 100 ? relKind(r) : 0; }

// The relation slots of an entity's data words: plain (word i is relation
// i) or named-slot entries [header, value] (header byte 0 the value kind, 2
// taking two more words; bits 16-31 the relation).
struct EntitySlot {
    int32_t relation, value, header;
    int32_t extra[2];   // the two further words of a value-kind-2 entry
};
inline void entitySlotsInto(const std::vector<int32_t>& words, bool named, std::vector<EntitySlot>& slots)
{
    slots.clear();
    slots.reserve(named ? (words.size() + 1) / 2 : words.size());
    if (named) {
        for (size_t i = 0; i + 1 < words.size();) {
            const int32_t tag = words[i];
            const bool four = (tag & 0xFF) == 2;
            slots.push_back({static_cast<int16_t>(static_cast<uint32_t>(tag) >> 16), words[i + 1], tag,
                             {four && i + 2 < words.size() ? words[i + 2] : 0,
                              four && i + 3 < words.size() ? words[i + 3] : 0}});
            i += four ? 4 : 2;
        }
    } else {
        for (size_t i = 0; i < words.size(); ++i) slots.push_back({static_cast<int32_t>(i + 1), words[i], 0, {0, 0}});
    }
}
inline std::vector<EntitySlot> entitySlots(const std::vector<int32_t>& words, bool named)
{
    std::vector<EntitySlot> slots;
    entitySlotsInto(words, named, slots);
    return slots;
}

// An entity's data words and their slots, read into buffers kept from
// record to record: a copy walks and fills every entity it copies, and two
// fresh buffers each time cost more than the reading (a split copies one
// entry a piece). A view made while another is open reads into its own.
class EntityView {
public:
    EntityView(int32_t id, bool named)
    {
        Buffers& shared = sharedBuffers();
        b_ = shared.busy ? &own_ : &shared;
        b_->busy = true;
        recordWordsInto(id, b_->words);
        entitySlotsInto(b_->words, named, b_->slots);
    }
    ~EntityView() { b_->busy = false; }
    EntityView(const EntityView&) = delete;
    EntityView& operator=(const EntityView&) = delete;
    const std::vector<EntitySlot>& slots() const { return b_->slots; }

private:
    struct Buffers {
        std::vector<int32_t> words;
        std::vector<EntitySlot> slots;
        bool busy = false;
    };
    static Buffers& sharedBuffers()
    {
        static Buffers b;
        return b;
    }
    Buffers own_;
    Buffers* b_ = nullptr;
};

using RelLister = void (*)(int32_t, int32_t, int32_t*, int32_t, int32_t*, int32_t*);
using ChainLister = void (*)(int32_t, int32_t, int32_t*, int32_t, int32_t, int32_t*, int32_t*);

// The ids of one batch of a listing: on the stack for the usual batches
// (a copy lists a few relations of every record it copies, and a buffer
// from the heap each time cost more than the listing), from the heap for
// larger ones.
class ListingBuffer {
public:
    explicit ListingBuffer(int32_t batch)
    {
        if (batch > static_cast<int32_t>(few_.size())) many_.resize(static_cast<size_t>(batch));
    }
    int32_t* data() { return many_.empty() ? few_.data() : many_.data(); }

private:
    std::array<int32_t, 1000> few_;
    std::vector<int32_t> many_;
};

// Calls f(id) for every record a listing gives, batch by batch.
template <class F>
void forEachListed(RelLister lister, int32_t a, int32_t r, int32_t batch, F f)
{
    ListingBuffer buffer(batch);
    int32_t* ids = buffer.data();
    int32_t n = 0, cursor = 0;
    do {
        lister(a, r, ids, batch, &n, &cursor);
        for (int32_t i = 0; i < n && i < batch; ++i) f(ids[size_t(i)]);
    } while (cursor != 0 && n > 0);
}
template <class F>
void forEachChained(ChainLister lister, int32_t a, int32_t r, int32_t partner, int32_t batch, F f)
{
    ListingBuffer buffer(batch);
    int32_t* ids = buffer.data();
    int32_t n = 0, cursor = 0;
    do {
        lister(a, r, ids, batch, partner, &n, &cursor);
        for (int32_t i = 0; i < n && i < batch; ++i) f(ids[size_t(i)]);
    } while (cursor != 0 && n > 0);
}

// A relation field of the live kind tables (1-based list index).
struct KindField {
    int32_t position, partner, kind, followFirst, followOther, copyLink;
};
inline KindField kindField(int32_t l)
{
    const ElementKindTables& t = *a7KindTables();
    if (l < 1 || l > kA7Fields) return {};
    const size_t i = size_t(l - 1);
    return {t.fieldPosition[i], t.fieldPartner[i], t.fieldKind[i], t.fieldOwned[i], t.fieldCopyFollow[i],
            t.fieldCopyLink[i]};
}
inline bool hasFieldList(int32_t slot)
{
    const ElementKindTables& t = *a7KindTables();
    return slot >= 1 && slot <= kA7Slots && t.fieldRange[slot - 1][0] > 0 &&
           t.fieldRange[slot - 1][1] >= t.fieldRange[slot - 1][0];
}
inline bool hasRealList(int32_t slot)
{
    const ElementKindTables& t = *a7KindTables();
    return slot >= 1 && slot <= kA7Slots && t.realRange[slot - 1][0] > 0 &&
           t.realRange[slot - 1][1] >= t.realRange[slot - 1][0];
}

// Runs a walker or filler: its result, or the status of its CopyStop (10
// when memory ran out), stored in azerr.
template <class F>
int32_t guardedCopyStep(F f)
{
    try {
        const int32_t r = f();
        return r == 0 ? 0 : kv::fail(r);
    } catch (const CopyStop& s) {
        return kv::fail(s.code);
    } catch (const std::bad_alloc&) {
        return kv::fail(10);
    }
}

// The kernel's schema mode words, put back at the end of a scope.
class SchemaMode {
public:
    SchemaMode() { m_a4qmod(&lookup_, &link_); }
    ~SchemaMode() { m_a4smod(lookup_, link_); }
    SchemaMode(const SchemaMode&) = delete;
    SchemaMode& operator=(const SchemaMode&) = delete;
    void set(int32_t lookup, int32_t link) { m_a4smod(lookup, link); }
    void restore() { m_a4smod(lookup_, link_); }

private:
    int32_t lookup_ = 0, link_ = 0;
};

}  // namespace kv::db
