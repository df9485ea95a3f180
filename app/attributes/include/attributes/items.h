// The attribute item catalogue of the current drawing: the item types, the
// built-in items, user items with their definition records in the item set
// "%&属性項目", the sub-items of structure items and the table link of table
// items. Names are a byte pointer and a byte length (no terminator).
// Routines return 0 or a code that they also store in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Registers an item. *id in: the id for a new definition (0: a new one);
// out: the new id, or minus the id of an existing user item of that name
// (its type word then set to type), or 0. 1 a built-in name, or the item set
// or record cannot be made; 5 / 6 the name / id key file refused the entry;
// 8 no 16-bit id left; 10 no work memory.
KV_EXPORT int32_t artpvl(const char* name, int32_t length, int32_t type, int32_t* id);
KV_EXPORT int32_t arDefineNew(const char* name, int32_t length, int32_t type, int32_t* id);
// Find by name: -(i+1) for built-in item i, the definition record of a user
// item, 0 unknown. 0, or 10.
KV_EXPORT int32_t arItemDefByName(const char* name, int32_t length, int32_t* result);
// The item id and type of a name (0 and 0 unknown).
KV_EXPORT int32_t arFindItemByName(const char* name, int32_t length, int32_t* id, int32_t* type);
// The name of an item cut to capacity (1 when cut), its type; unknown:
// *length 0, type unchanged.
KV_EXPORT int32_t arItemName(int32_t id, char* name, int32_t capacity, int32_t* length, int32_t* type);
// The definition record of a user item, 0 none.
KV_EXPORT int32_t arItemDefFind(int32_t id, int32_t* record);
// The table header of that name in "一般表": -id existing, +id new, 0 no set.
KV_EXPORT int32_t arhdef(const char* name, int32_t length, int32_t* result);
KV_EXPORT int32_t arTableSetGet(void);
KV_EXPORT int32_t arItemSetGet(void);
// The undo restore callback of the catalogue's key files and item set.
// words[0] the action: 1 [record, item, key length, 20 key bytes] takes a
// definition's entries out, 2 puts them back; 3 [record, new key length and
// bytes, old key length and bytes] gives a renamed entry its old key; 4
// [flag, set] forgets (0) or restores (1) the item set. Each run registers
// its inverse. 0; 4 an id entry of another record; a failed key-file read
// azerr * 1000 + 3, a refused put azerr * 1000 + 6 (id) or + 5 (name).
KV_EXPORT int32_t arDefUndoCallback(const int32_t* words, int32_t count);

// Sub-items of structure (type 21) items; sizes in bytes.
// 2 no definition, 3 sub-item type above 4, 4 not a structure, 1 the name
// exists (*number its number), 7 a name over 28 bytes, 10 no work memory.
KV_EXPORT int32_t arstpv(int32_t item, const char* name, int32_t length, int32_t type, int32_t size, int32_t* number);
// Sub-item n of a definition record: 4 no such sub-item, 1 name cut.
KV_EXPORT int32_t arstgn(int32_t record, int32_t n, char* name, int32_t capacity, int32_t* length, int32_t* type,
                         int32_t* size);
KV_EXPORT int32_t arSubItemGet(int32_t item, int32_t n, char* name, int32_t capacity, int32_t* length, int32_t* type,
                               int32_t* size);
// The numbers cursor+1.. (at most capacity); the cursor stays on the last
// number given when the buffer filled, else 0. 4 a count above the list.
KV_EXPORT int32_t arSubItemList(int32_t item, int32_t* numbers, int32_t capacity, int32_t* count, int32_t* cursor);
KV_EXPORT int32_t arSubItemNumbers(int32_t record, int32_t* numbers, int32_t capacity, int32_t* count, int32_t* cursor);
// The number of the sub-item of that exact name, 0 none; 4 a damaged list.
KV_EXPORT int32_t arstgi(int32_t record, const char* name, int32_t length, int32_t* number);
KV_EXPORT int32_t arSubItemFind(int32_t item, const char* name, int32_t length, int32_t* number);
// Count and total size of the sub-items.
KV_EXPORT int32_t arStructInfo(int32_t item, int32_t* count, int32_t* bytes);
KV_EXPORT int32_t arStructSizes(int32_t record, int32_t* count, int32_t* bytes);

KV_END_C

#ifdef __cplusplus
#include <array>
#include <string_view>

namespace kv::attributes {

struct arBuiltinItem {
    int32_t id;
    std::string_view name;
    int32_t type;
};

// Display names of the item types 1..36, and the mnemonics of 1..21 as
// 8-byte entries padded with NUL bytes.
extern const std::array<std::string_view, 36> arItemTypeNames;
extern const std::array<std::array<char, 8>, 21> arItemTypeMnemonics;
extern const std::array<arBuiltinItem, 30> arBuiltinItems;
// The fixed memo items (id, name).
extern const std::array<arBuiltinItem, 6> arMemoItems;

constexpr int32_t packItem(int32_t item, int32_t sub) { return (item & 0xffff) | (sub << 16); }
constexpr int32_t packedItem(int32_t word) { return word & 0xffff; }
constexpr int32_t packedSub(int32_t word) { return (word >> 16) & 0xffff; }

}  // namespace kv::attributes
#endif
