// Options of a drawing: numbered named alternatives with numbered keys
// (optionally with a text), the current key of each option, and the option
// switch that decides whether current keys select what is shown.
//
// The store keeps a memory copy of the current database's options and
// current keys (in one of two banks, for the parts library's second
// database); every operation first makes the copy belong to the current
// database (b4OptLoad) and works on the copy. b4term writes it back under
// the variable "OPTION  " of record 1: [current-key record, option-list
// record], both work records. Changes register their inverses on the open
// undo step (b4OptUndo). Names and texts are Shift-JIS bytes with a length.
// Results other than 0 are also stored in azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// ---- the store ----
// 0, or 99 when memory runs out (nothing loaded then).
KV_EXPORT int32_t b4OptLoad(void);
// which -1: 100 more options; k: the key capacity of option position k
// (1-based) becomes its key count + 10. 0, or 99.
KV_EXPORT int32_t b4OptGrow(int32_t which);
// Mode 1 writes, 2 releases, 3 writes and releases the current bank's copy.
// A copy of another database is released by mode 2 unwritten and left
// alone by 1 and 3. 0, or 98 when work memory runs out.
KV_EXPORT int32_t b4term(int32_t mode);
KV_EXPORT void b4OptBank(int32_t bank);
KV_EXPORT int32_t b4OptBankLoad(int32_t bank);
KV_EXPORT int32_t b4OptBankTerm(int32_t bank, int32_t mode);

// ---- options and keys ----
// 0; 2 number not above 0; 3 the number or the name is taken; 99.
KV_EXPORT int32_t b4OptCreate(int32_t option, const char* name, int32_t length);
// 0; 2 no option has the name.
KV_EXPORT int32_t b4OptFindName(const char* name, int32_t length, int32_t* option);
// 0 (no terminator); 1 buffer too small (*length set, nothing copied); 2.
KV_EXPORT int32_t b4OptName(int32_t option, char* buffer, int32_t capacity, int32_t* length);
// Renames. 0; 2 no such option; 3 some option (this one too) has the name.
KV_EXPORT int32_t b4chg3(int32_t option, const char* name, int32_t length);
// 0; 2 no such option; 3 figures use it.
KV_EXPORT int32_t b4OptDelete(int32_t option);
// 0; 2 no such option; 3 the key number, or a non-empty text, is taken; 99.
KV_EXPORT int32_t b4OptKeyAdd(int32_t option, int32_t key, const char* text, int32_t length);
// Key numbers from the 0-based position in *cursor; *cursor the next
// position, 0 after the last key. 0; 2.
KV_EXPORT int32_t b4OptKeys(int32_t option, int32_t* keys, int32_t capacity, int32_t* count, int32_t* cursor);
KV_EXPORT int32_t b4OptKeyCount(int32_t option, int32_t* count);
KV_EXPORT int32_t b4OptKeyFind(int32_t option, const char* text, int32_t length, int32_t* key);
// 0 (length 0 for a key without text); 1 buffer too small; 2; 9 no store.
KV_EXPORT int32_t b4OptKeyText(int32_t option, int32_t key, char* buffer, int32_t capacity, int32_t* length);
// 0-based positions of the option and (key not 0) the key. 0; 2.
KV_EXPORT int32_t b4OptKeyIndex(int32_t option, int32_t key, int32_t* optionPosition, int32_t* keyPosition);
// 0; 2; 3 another key of the option has the text.
KV_EXPORT int32_t b4OptKeyChange(int32_t option, int32_t key, const char* text, int32_t length);
// 0; 2; 3 figures use the key, or it is the current key beside other keys.
KV_EXPORT int32_t b4OptKeyDelete(int32_t option, int32_t key);
// The entity records whose keyed sets test the option (and key, unless 0),
// with the data position of the set; scanned from record *cursor on, *cursor
// the next record to scan or 0 at the end.
KV_EXPORT void b4sfd3(int32_t option, int32_t key, int32_t* ids, int32_t* positions, int32_t wanted,
                      int32_t* found, int32_t* cursor);
// The undo callback of option changes.
KV_EXPORT int32_t b4OptUndo(const int32_t* record, int32_t length);

// ---- current keys and the switch ----
// 0; 3 the option has no current key; 2 no such option; 99.
KV_EXPORT int32_t b4OptCurrent(int32_t option, int32_t* key);
// A negative key clears. 0; 2 no such option; 99.
KV_EXPORT int32_t b4OptSetCurrent(int32_t option, int32_t key);
// pairs [option, key] (length in int32s); previous keys out in the same form
// (-1 none). 0; 2 an option is missing (nothing changed); 99.
KV_EXPORT int32_t b4OptSetCurrents(const int32_t* pairs, int32_t length, int32_t* previous);
// 0 found; 2 not found, *position where the pair would go (0-based pairs).
KV_EXPORT int32_t b4OptCurSearch(int32_t option, int32_t* position);
KV_EXPORT int32_t b4OptSwitchGet(void);
KV_EXPORT void b4OptSwitchSet(int32_t value);
// The option copies held for database oldDb now belong to newDb (a save
// that reopens the drawing under a new id); others are left.
KV_EXPORT void b4OptRekey(int32_t oldDb, int32_t newDb);

KV_END_C

#ifdef __cplusplus
namespace kv::db {

struct OptionStoreState {
    int32_t loadedDb, keyRecord, optionRecord, keyCapacity, keyFill, optionCapacity, optionCount, bank;
};
OptionStoreState optionStoreState();
// Drops both banks without writing and sets the switch to 1 (tests).
void resetOptionStore();

}  // namespace kv::db
#endif
