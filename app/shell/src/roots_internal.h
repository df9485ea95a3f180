// Helpers shared by the compact save, the named roots and the id repairs:
// variables of record 1, database selection, relations and data in chunks.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvroots {

// A variable key: blank-padded Shift-JIS text of 1 or 2 words.
struct Key {
    explicit Key(std::string_view text);
    int32_t w[2];
    int32_t words;
};
// Reads a variable of record 1 of the current database: its words (0 when missing).
int32_t readVar(const Key& key, int32_t* value, int32_t capacity);
// A one-word variable; 0 when missing.
int32_t readVar1(const Key& key);
void putVar(const Key& key, const int32_t* value, int32_t n);
void select(int32_t db);
int32_t currentDb();
// A named set of the current database by its name; 0 when none.
int32_t namedSet(std::string_view name);
int32_t firstMember(int32_t set);
// Every record related through a relation (read 1000 at a time).
std::vector<int32_t> related(int32_t record, int32_t relation);
// The one record related through a relation; 0 when none or more than one.
int32_t onlyRelated(int32_t record, int32_t relation);
// All data words of a record (read 1000 at a time), and their write.
std::vector<int32_t> dataWords(int32_t record);
void writeWords(int32_t record, const std::vector<int32_t>& words);
// Whether two paths name one file (normalised, compared without regard to case).
bool samePath(const std::string& a, const std::string& b);

}  // namespace kvroots
