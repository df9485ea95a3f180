// Internal interface of relations, link lists and member chains: slot kinds
// of prefix words, default relations, data-side classes, resolving a
// (record, code) pair to a word, and the shared link helpers.
#pragma once
#include <cstdint>

#include "record/internal.h"

namespace kv::record {

// Kind of a prefix relation word.
enum class Kind : char { None = '-', M = 'M', N = 'N', P = 'P', F = 'F', K = 'K', S = 'S', H = 'H', C = 'C', R = 'R' };
Kind slotKind(int32_t layout, int32_t word);
// Default relation word of a layout type, 0 when none; many: type 10.
int32_t defaultWord(int32_t layout);
inline bool defaultMany(int32_t layout) { return layout == 10; }
// Data-side class (0 none, 1-5).
int32_t dataClass(int32_t layout);
// Named-set head word of a member type (0 none) and member triple word.
int32_t setHeadWord(int32_t memberType);
int32_t setMemberWord(int32_t memberType);

// Tag word of a named-slot entry.
constexpr int32_t kSlotPlain = 1, kSlotMember = 2, kSlotHead = 3;
inline int32_t tagWord(int32_t kind, int32_t name) {
    return static_cast<int32_t>(uint32_t(kind & 0xFF) | uint32_t(name & 0xFFFF) << 16);
}
inline int32_t tagKind(int32_t tag) { return tag & 0xFF; }
inline int32_t tagName(int32_t tag) { return static_cast<int16_t>(uint32_t(tag) >> 16); }
inline int32_t slotEntrySize(int32_t tag) { return tagKind(tag) == kSlotMember ? 4 : 2; }

// Named-slot mode of a record (loads the per-database state first).
bool inSlotMode(int32_t rec);
// The same answer from the header just read of the record (its type word).
inline bool inSlotMode(const Header& h) {
    ensureState();
    return namedSlot(h.type);
}
// Word after the tag of a's entry `name`, 0 when absent.
int32_t slotWord(int32_t rec, int32_t name);
// The same with h the header just read of rec: its entries are not read again.
int32_t slotWord(int32_t rec, const Header& h, int32_t name);
// Cuts a named-slot entry whose first word after the tag is `word`.
void cutSlotEntry(int32_t rec, int32_t word, int32_t size);

// True when v is a link list (type 4) that belongs to owner.
bool ownList(int32_t v, int32_t owner);
// Replaces a list id by its owner (word 11) unless that owner is `keep`.
int32_t resolvePartner(int32_t id, int32_t keep);

// Back-word form of record r's relation word `word` reached by code.
int32_t backForm(int32_t r, int32_t word, int32_t code);
// Word of v that points back at owner (word a of owner); candidate: a word
// position to try first (0 none). Fatal "a4bsx" 7 when none is found.
int32_t findBack(int32_t v, int32_t candidate, int32_t owner, int32_t ownerWord);
// The same without stopping: 0 when none.
int32_t locateBack(int32_t v, int32_t candidate, int32_t owner, int32_t ownerWord);

void fillRootCache(int32_t x);
void clearRootCache(int32_t x);
// Removes the entry whose partner id is at word k of list L; true when the
// list is now empty and unordered (the caller frees it).
// at: when not null, the chain cursor of word k (saves the walk to it).
struct EntryCursor {
    int32_t word = 0;   // record word of the entry
    int32_t cell = 0;
    int32_t pos = 0;    // position in the cell
};
bool listRemoveEntry(int32_t list, int32_t k, const EntryCursor* at = nullptr);
// Ordered (keep-order) flag of a list.
inline bool keepsOrder(int32_t list) { return get(list, 10) == 1; }
inline bool pairMode(int32_t list) { return get(list, 9) == 1; }

// Link-error lines for (x, px) and (y, py) on the debug channel.
void linkErrorDump(bool relative, int32_t x, int32_t px, int32_t y, int32_t py);
[[noreturn]] void linkErrorStop(bool relative, int32_t x, int32_t px, int32_t y, int32_t py);

// Schema lookup of a back word (0 none).
int32_t schemaBackPos(int32_t a, int32_t aWord, int32_t c);
int32_t dataIdStart(int32_t number);

// One side of a link resolved to a word.
struct Side {
    int32_t rec = 0;
    Header head{};         // as it stood when resolved
    int32_t type = 0;      // type word as stored
    int32_t layout = 0;
    int32_t code = 0;
    int32_t word = 0;      // record word of the relation word
    bool back = false;     // a back word follows it
    bool single = false;   // single-partner word (refuse occupied on link)
    bool newSlot = false;  // named-slot entry to append (tag at word - 1)
    bool slot = false;     // the word is inside a named-slot entry
    bool missing = false;  // named slot absent (removal) or word beyond end
};
enum class Use { Link, Unlink, Other };
// Resolves (rec, code) for the routine `name`; failures fatal with it.
Side resolveSide(int32_t rec, int32_t code, bool first, int32_t partner, Use use, const char* name);

}  // namespace kv::record

namespace kv::record {

// Triple of member side x in owner's chain: the record holding it (x, or the
// hub x is) and the word of its first word; 0 when it cannot be found.
struct Triple {
    int32_t holder = 0;
    int32_t pos = 0;
};
Triple tripleOf(int32_t x, int32_t owner, int32_t rc);
// Takes k members (each in no other chain through its word 4) out of the
// member chain in owner a's word 4, as one removal after another would;
// false, with nothing written, when one of them or the chain is not so
// (the caller removes them one by one).
bool removeWord4Members(int32_t a, const int32_t* members, int32_t k);
// Member record of a side (a hub's word 9).
int32_t memberOf(int32_t side);

// Making, removing and tidying links between resolved words (links.cpp).
void makeLink(const Side& a, const Side& c);
// hint: data index of c's entry in a's list when the caller knows it is
// there once (0 none); checked before it is taken.
bool removeLink(const Side& a, const Side& c, const char* name, int32_t hint = 0);
void tidySide(const Side& s);

// Removes relation ra of a from n partners through their relation rc.
void a4dn(int32_t a, int32_t ra, const int32_t* ids, int32_t n, int32_t rc);
// Gives the link between named slots ra of a and rc of c a value word,
// turning a's list into pairs; 0, 2 (missing slot or entry) or 1.
int32_t a4SetPairValue(int32_t a, int32_t ra, int32_t c, int32_t rc, int32_t value);

// Relation word for the reading routines; 0 when the relation is empty
// (missing named slot, word beyond the end).
enum class ReadKind { Partners, Backward, Chain, Owners };
int32_t readWord(int32_t rec, int32_t code, ReadKind kind, const char* name);

}  // namespace kv::record
