// A copy in memory of key files whose entries are a key and a record: the
// records by key, in each file's order, for lookups by a full key that
// would otherwise walk the file's tree. The name indexes of the parts and
// of the attribute items keep one.
//
// Invariants
//  - A file's copy holds while the file's stamp (m_k4qchg) is the one it
//    was made or last brought in step at; any other change drops it.
//  - A bucket lists the records of one key in the file's order, unless a
//    record was added where some were (ordered false).
//  - A copy is made at a file's first lookup; one that was dropped is made
//    again only after as many lookups of the unchanged file as half its
//    entries, so a file that changes between its lookups costs them no
//    more than before.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace kv::db {

class KeyFileCopy {
public:
    static constexpr int32_t kMaxKeyWords = 8;
    // The records of one key.
    struct Bucket {
        int32_t first = 0;
        bool ordered = true;
        std::vector<int32_t> more;
        // Visits the records in order while visit returns true.
        template <class F>
        void each(F visit) const
        {
            if (!visit(first)) return;
            for (const int32_t r : more)
                if (!visit(r)) return;
        }
        int32_t size() const { return 1 + static_cast<int32_t>(more.size()); }
        // The record a search of the file finds among those that match:
        // the first, in the file's order; 0 when none matches. *known false
        // (and 0) when two match and the order is not known here.
        template <class F>
        int32_t firstMatch(F matches, bool* known) const
        {
            int32_t found = 0;
            *known = true;
            each([&](int32_t record) {
                if (!matches(record)) return true;
                if (found != 0) {
                    *known = false;
                    return false;
                }
                found = record;
                return !ordered;
            });
            return *known ? found : 0;
        }
    };
    // Entries of entryWords words: the key in the first keyWords, the
    // record in the last.
    KeyFileCopy(int32_t keyWords, int32_t entryWords);

    // The copy of the file holds (made now when it may be): *held true and
    // the key's records, null when it has none. *held false: the lookup is
    // left to the file.
    const Bucket* find(int32_t file, const int32_t* key, bool* held);
    // Taken before a change of the file and handed to the call after it:
    // the copy follows the change when it held before it.
    uint64_t before(int32_t file) const;
    void put(int32_t file, uint64_t before, const int32_t* key, int32_t record);
    // The first entry of the record under the key left the file.
    void erase(int32_t file, uint64_t before, const int32_t* key, int32_t record);
    // The copy of a file that is closed; 0: of every file.
    void forget(int32_t file);

private:
    using Key = std::array<int32_t, kMaxKeyWords>;
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Copy {
        uint64_t stamp = 0;
        bool held = false;
        uint64_t quietStamp = 0;  // the stamp the lookups since the drop saw
        int32_t quietLookups = 0;
        std::unordered_map<Key, Bucket, KeyHash> byKey;
    };
    Key keyOf(const int32_t* words) const;
    bool make(int32_t file, Copy& c) const;
    Copy* current(int32_t file);
    void drop(Copy& c, uint64_t stamp);

    int32_t keyWords_, entryWords_;
    std::map<int32_t, Copy> copies_;
};

}  // namespace kv::db
