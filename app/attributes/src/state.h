// The process-wide state of the attribute cache and the record helpers every
// source of the subsystem shares.
//
// Invariants
//  - owner names the database whose item set, key files and last id are
//    loaded; the key-file ids are 0 when its key files could not be made.
//  - Every read of drawing data goes through words(), which never leaves
//    the record's data words.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hlwaz/date.h"

namespace kv::attributes {

inline constexpr int32_t kFirstUserItem = 40001;
inline constexpr int32_t kFirstMemoItem = 48000;
inline constexpr int32_t kFirstBuiltin = 49001;
inline constexpr int32_t kNamedSetBase = 10000000;

struct CacheState {
    int32_t owner = 0;  // AttrCacheOwner
    int32_t itemSet = 0;
    int32_t nameFile = 0, idFile = 0;
    int32_t lastId = kFirstUserItem - 1;
    int32_t tableSet = 0;
    int32_t loading = 0;  // reload guard
    bool tableAllocated = false;
    std::vector<int32_t> index;   // arIndexTable: 6-word entries
    int32_t indexCapacity = 0;    // in words, grown by 60
    int32_t keyFilesIn = 0;       // the database the index's key files are in
    int32_t keyFileDb = 0;        // tests
    bool refuseKeyFiles = false;  // tests
};

CacheState& cache();
int32_t currentDb();
// Reloads when another drawing became current.
void ensureLoaded();
// The data words of a valid record; empty otherwise.
std::vector<int32_t> words(int32_t record);
bool valid(int32_t record);
int32_t recordType(int32_t record);
// The record's full name (prefix slot 7), at most max bytes.
std::string nameOf(int32_t record, int32_t max = 400);
// The highest user id below the memo ids among the item set's members.
int32_t scanLastId(int32_t set);
// Members of a named set, oldest first.
std::vector<int32_t> members(int32_t set);
int32_t variable(const char* name8);
void putVariable(const char* name8, int32_t value);
int32_t keyFileDatabase();
// The key files built for a drawing; false (both 0) when it has none.
bool keyFilesOf(int32_t database, int32_t* nameFile, int32_t* idFile);

// The name key file's copy in memory (namememo.cpp). Its keys are the
// first kNameKeyWidth bytes of the names, blank padded.
inline constexpr int32_t kNameKeyWidth = 20;
// The record of the name under its key, as the file's lookup finds it;
// *answered false when the lookup is left to the file.
int32_t nameMemoFind(int32_t file, const char* key, std::string_view name, bool* answered);
// Taken before a change of the file and handed to the call after it: the
// copy follows the change when it held before it.
uint64_t nameMemoBefore(int32_t file);
void nameMemoPut(int32_t file, uint64_t before, const char* key, int32_t record);
void nameMemoDelete(int32_t file, uint64_t before, const char* key, int32_t record);
// The copy of a file that is closed (0: of every file).
void nameMemoForget(int32_t file);

}  // namespace kv::attributes

namespace kv::attributes {
// The type of an item: the built-in table, else word 2 of its definition.
int32_t itemType(int32_t item);
}  // namespace kv::attributes

namespace kv::attributes {
// arTextEditWindow, the edit control read-only when asked (OK then keeps
// the text as it was given).
int32_t textEditWindow(const char* title, int32_t* window, int32_t* event, double* point, int32_t* keys,
                       int32_t capacity, int32_t* count, char* text, int32_t textCapacity, int32_t* length,
                       bool readOnly);
}  // namespace kv::attributes

namespace kv::attributes {
// The origin of stored dates: the drawing's reference date and its unit
// (1971-01-01 when the drawing holds no valid one).
struct DateReference {
    int32_t unit = 0;
    AzDateTime date{};
};
DateReference dateReference();
}  // namespace kv::attributes
