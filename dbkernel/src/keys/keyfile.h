// Internal side of the key files: size query with the node size, and the
// hooks the undo journal uses to keep the table of open key files in step.
#pragma once
#include <cstdint>

namespace kv::store {
// Provided by the undo journal. Whether the current database is journaled, and
// the recorder of a key file's root, height limit and entry count before a
// change (records them only while a step is being recorded; 1 on failure).
__attribute__((weak)) bool a2ujournaled();
__attribute__((weak)) int32_t a2urkey(int32_t id, int32_t root, int32_t limit, int32_t count);
}  // namespace kv::store

namespace kv::keys {

int32_t k4qsizn(int32_t id, int32_t* keyWords, int32_t* keyType, int32_t* entryLength,
                int32_t* nodeSize);
// The same four values from the stored block of a record of the current database.
void k4qsizx(int32_t record, int32_t* keyWords, int32_t* keyType, int32_t* entryLength,
             int32_t* nodeSize);

// Copies the database and record arrays (capacity words each) into *buffer,
// (re)allocating it with 2 * capacity words when the table grew; count = ids
// handed out. Non-zero when the buffer cannot be had. Free with k4snapFree.
int32_t k4snap(int32_t** buffer, int32_t* capacity, int32_t* count);
void k4snapFree(int32_t* buffer);
// Applies a journal entry during a replay: words [kind, n, payload...], kind 23
// (id, root, limit, count) or 24 (count, databases[count], records[count]).
// direction 1: undo or cancel. 0, or 1-3 as a status.
int32_t k4urec(const int32_t* entry, int32_t direction);
// Releases every key file kept for the current database (entry = minus its id).
void k4uclr();
// Releases one id: frees its cache cell when cached, then the id.
void k4rels(int32_t id);

}  // namespace kv::keys
