// Set editing with undo: new sets, members added and taken out, sets
// deleted, and the journal callback that applies their inverses.
//
// Invariants
//  - Every edit that changes the store registers exactly the entry whose
//    application restores the state before it; a refused edit registers
//    nothing.
//  - A set that loses its last member is deleted, and so on upward.
//  - A store that contradicts its member index is reported ("b5fid" and a
//    code on the debug channel) and answered with 100 + code; it never
//    stops the program.
#include <algorithm>
#include <vector>

#include "db/services.h"
#include "db/setstore.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/record.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "access_internal.h"
#include "setstore_internal.h"

namespace kv::db {
namespace {

int32_t inconsistent(int32_t code)
{
    m_azext3("b5fid", code);
    return kv::fail(100 + code);
}

void journal(std::initializer_list<int32_t> words)
{
    const std::vector<int32_t> w(words);
    serviceUndoAddRestore(b5Undo, w.data(), static_cast<int32_t>(w.size()));
}

// The record must be gone, or never have been written, before its slot is set to 0: the number may
// then be handed out again by b5TakeNumber.
void freeSlot(int32_t n)
{
    SetStore& s = store();
    s.slots[size_t(n - 1)] = 0;
    ++s.freeCount;
}

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t b5NewSet(int32_t* id, int32_t count, const int32_t* members)
{
    int32_t set = 0;
    if (const int32_t r = b5TakeNumber(&set); r != 0) return r;
    if (const int32_t r = b5put(set, count, members); r != 0) return kv::fail(r + 1000);
    journal({1, set});
    *id = set;
    return 0;
}

int32_t b5AddMember(int32_t id, int32_t member)
{
    SetStore& s = store();
    const int32_t n = setNumberOf(id);
    if (n > s.highest) return kv::fail(1);
    // A positive id ends here too, since its number is negative, and so does a slot of -1, which
    // has no record to extend.
    if (n <= 0 || s.slots[size_t(n - 1)] <= 0) return kv::fail(2);
    // A member belongs to at most one set, so one that the index already knows is refused.
    if (memberIndexNumber(member) != 0 || s.indexHandle == 0) return kv::fail(4);
    {
        CurrentDb db(serviceSessionWorkDb());
        const int32_t slot = s.slots[size_t(n - 1)];
        const int32_t k = m_a4gd(slot, 2);
        int32_t entry[2] = {member, n};
        // The index entry goes in before the record changes, so a refused put leaves the record as
        // it was.
        if (m_k4fput(s.indexHandle, &member, 1, entry, "TO") != 0) return kv::fail(4);
        m_a4pd(slot, 2, k + 1);
        // Word 1 holds the number and word 2 the count, so members start at word 3; with k = 2 the
        // new one goes to word 5.
        m_a4pd(slot, k + 3, member);
    }
    journal({4, member});
    return 0;
}

int32_t b5RemoveMember(int32_t member)
{
    SetStore& s = store();
    const int32_t n = memberIndexNumber(member);
    if (n == 0) return 0;
    int32_t k = 0;
    {
        CurrentDb db(serviceSessionWorkDb());
        if (n > s.highest) return inconsistent(1);
        if (n <= 0) return inconsistent(2);
        const int32_t slot = s.slots[size_t(n - 1)];
        if (slot <= 0 || !validRecord(slot)) return inconsistent(3);
        k = m_a4gd(slot, 2);
        if (k < 1) return inconsistent(4);
        std::vector<int32_t> members(static_cast<size_t>(k), 0);
        int32_t got = 0;
        m_a4gdn(slot, 3, k, members.data(), &got);
        // Only the words really read are searched, as got may be less than k.
        const auto at = std::find(members.begin(), members.begin() + std::max(got, 0), member);
        if (at == members.begin() + std::max(got, 0)) return inconsistent(5);
        int32_t entry[2] = {0, 0};
        m_k4fdel(s.indexHandle, &member, 1, entry);
        if (k - 1 > 0) {
            m_a4pd(slot, 2, k - 1);
            const int32_t position = static_cast<int32_t>(at - members.begin());
            // The last member fills the gap, so member order is not kept. Taking the first of
            // three out moves the third to word 3 and cuts the record to 4 words.
            if (position != k - 1) m_a4pd(slot, position + 3, members[size_t(k - 1)]);
            m_a4pdsz(slot, k + 1);
        } else {
            m_a4finf(slot);
        }
    }
    if (k - 1 > 0) {
        journal({3, -n, member});
        return 0;
    }
    freeSlot(n);
    // A parent set lists this one as member -n. The call returns 0 when there is no parent, and
    // otherwise may empty and delete the parent in turn, registering its own entry before the one
    // below.
    if (b5RemoveMember(-n) != 0) return inconsistent(6);
    journal({2, -n, 1, member});
    return 0;
}

int32_t b5DeleteSet(int32_t id)
{
    SetStore& s = store();
    if (b5SetOf(id) != 0) return inconsistent(3);
    const int32_t n = setNumberOf(id);
    if (n <= 0 || n > s.highest || s.slots[size_t(n - 1)] == 0) return kv::fail(1);
    const int32_t slot = s.slots[size_t(n - 1)];
    // The number was taken but never written, so there is no record, index entry or undo entry to
    // deal with.
    if (slot < 0) {
        freeSlot(n);
        return 0;
    }
    std::vector<int32_t> entry{2};
    {
        CurrentDb db(serviceSessionWorkDb());
        const int32_t size = m_a4gdsz(slot);
        entry.resize(size_t(size) + 1);
        int32_t got = 0;
        if (size > 0) m_a4gdn(slot, 1, size, entry.data() + 1, &got);
        // The stored count is held to the words present: a record of 4 words claiming 9 members
        // yields 2.
        const int32_t k = size >= 2 ? std::clamp(entry[2], 0, size - 2) : 0;
        for (int32_t i = 0; i < k; ++i) {
            int32_t member = entry[size_t(3 + i)], words[2] = {0, 0};
            // An entry left behind would make b5put and b5AddMember refuse the member later.
            if (m_k4fdel(s.indexHandle, &member, 1, words) != 0) return inconsistent(1);
        }
        m_a4finf(slot);
    }
    // The record's words follow the leading 2, so set 5 with members 10 and 20 gives {2, 5, 2, 10,
    // 20}; b5Undo expects the id, hence -5.
    if (entry.size() >= 2) entry[1] = -n;
    serviceUndoAddRestore(b5Undo, entry.data(), static_cast<int32_t>(entry.size()));
    if (b5RemoveMember(id) != 0) return inconsistent(2);
    freeSlot(n);
    return 0;
}

// The edits called here register their own inverses, so applying an entry leaves one that reverses
// it again. Unknown or too short entries are ignored with 0.
int32_t b5Undo(const int32_t* entry, int32_t count)
{
    if (count < 1) return 0;
    switch (entry[0]) {
    case 1:
        return count >= 2 ? b5DeleteSet(entry[1]) : 0;
    case 2: {
        if (count < 3 || entry[2] < 0 || entry[2] > count - 3) return 0;
        int32_t id = entry[1];
        // A nonzero id claims that same number again, and fails if a written set holds it.
        if (const int32_t r = b5TakeNumber(&id); r != 0) return r;
        if (const int32_t r = b5put(id, entry[2], entry + 3); r != 0) return r;
        std::vector<int32_t> again(entry, entry + count);
        // b5put registers nothing itself, so the deleting entry is made here; case 1 reads only
        // the id and ignores the words after it.
        again[0] = 1;
        serviceUndoAddRestore(b5Undo, again.data(), count);
        return 0;
    }
    case 3:
        return count >= 3 ? b5AddMember(entry[1], entry[2]) : 0;
    case 4:
        return count >= 2 ? b5RemoveMember(entry[1]) : 0;
    default:
        return 0;
    }
}

KV_END_C
