// Entry-list records.
#include <vector>

#include "db/entrylist.h"
#include "hlwa4/record.h"
#include "access_internal.h"

extern "C" {

// Splits a record's words into entries of an id, a byte count and a payload rounded up to whole
// words, so 5 bytes take 2 words and the next id lies 4 words on. Ids come out in portions: when
// room runs out, the position of the next entry is kept for the following call, and 0 stands for
// both start and end.
int32_t argzil(int32_t rec, int32_t start, int32_t* ids, int32_t room, int32_t* n, int32_t* position)
{
    *n = 0;
    std::vector<int32_t> w = kv::db::recordWords(rec);
    const size_t from = static_cast<size_t>(start <= 0 ? 1 : start) - 1;
    if (w.size() <= from) return 0;
    w.erase(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(from));
    size_t at = *position > 0 ? static_cast<size_t>(*position) : 0;
    while (at + 2 <= w.size()) {
        const int32_t bytes = w[at + 1];
        if (bytes < 0) break;
        const size_t next = at + 2 + (static_cast<size_t>(bytes) + 3) / 4;
        if (next > w.size()) break;
        if (*n >= room) {
            *position = static_cast<int32_t>(at);
            return 0;
        }
        ids[(*n)++] = w[at];
        at = next;
    }
    *position = 0;
    return 0;
}

int32_t argzilNext(int32_t rec, int32_t* ids, int32_t room, int32_t* n, int32_t* position)
{
    return argzil(rec, 1, ids, room, n, position);
}

// The position lives across calls, so a list longer than room is continued by calling again with
// the same record.
int32_t argzilOnce(int32_t rec, int32_t* ids, int32_t room, int32_t* n)
{
    static int32_t position = 0;
    return argzil(rec, 1, ids, room, n, &position);
}

}  // extern "C"
