// Substitution texts: a drawing's table of named text values, kept in the
// data words of its named set "%&置換文字", loaded into memory on first use,
// changed with undo records, and substituted into the text of figures whose
// variable list names them.
//
// Stored form (data words of the set record, from data word 1): a database
// variable list, one variable per entry: key the name blank-padded to whole
// words, value [text length (below 1: no text), the text blank-padded].
// Tables stored in the older layout (entry count, then per entry name
// length, value length (-1 none), name and value blank-padded) are read
// and written back as variables. The loader checks every length against
// the record's size.
//
// Invariants
//  - The table in memory belongs to the database current when it was
//    loaded; saving it while another database is current does nothing.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hlwaz/export.h"

extern "C" {

// Loads the current drawing's table (the set is made when missing) and
// attaches its undo record; nothing when it is loaded. 0; 99 (azerr 99)
// when the set cannot be had; 98 no memory; 2 (azerr 2) when the stored
// table is damaged (nothing loaded, the record left as it is).
KV_EXPORT int32_t alSubstLoad(void);
// Flags 1: writes the table into its set (the record emptied first; a name
// over 100 words or a value over 101 left out); 2: frees the table, which
// loads again on its next use. Nothing when no table is loaded or another
// database is current. 0; 1 (azerr 1) when the record cannot be written.
KV_EXPORT int32_t alSubstSave(int32_t flags);
// The value of a name (exactly nameLen bytes): 0; 1 (azerr 1) longer than
// capacity; 2 (azerr 2) no such name.
KV_EXPORT int32_t alSubstValue(const char* name, int32_t nameLen, char* out, int32_t capacity, int32_t* valueLen);
// Removes a name (the last entry takes its place); 0 whether or not found.
KV_EXPORT int32_t alSubstRemove(const char* name, int32_t nameLen);
// Sets a name's value (valueLen 0 or less: no value), adding the name when
// missing, with an undo record. 0; 98 (azerr 98) when the table cannot grow;
// 97 (azerr 97) a name over 256 bytes or a value over 36, which the stored
// form cannot hold (the old value kept).
KV_EXPORT int32_t alSubstSet(const char* name, int32_t nameLen, const char* value, int32_t valueLen);
// Adds every name of a figure record's variable list the table lacks; puts
// the figure in the table's set when it has no set owner. 0; 2 (azerr 2).
KV_EXPORT int32_t alSubstRegisterNames(int32_t rec);
// The undo step's restore callback of the table's records.
KV_EXPORT int32_t alSubstUndo(const int32_t* record, int32_t words);
// Substitutes the values of rec's variable names in the first text element
// of stream s (capacity and *length in 8-byte words). 0; 1 (azerr 1) the text
// would not fit; 2 (azerr 2) the variable list cannot be read; 3 (azerr 3) a
// name has no usable value; 4 (azerr 4) the text element is damaged. The
// stream is unchanged on any failure.
KV_EXPORT int32_t b7cmchg(int32_t rec, double* s, int32_t capacity, int32_t* length);
}

namespace kvview {

// The table in memory: entries and capacity (tests).
int32_t substCount();
int32_t substCapacity();
// Forgets the table (tests and a closed drawing).
void substReset();
// Checks a table of n words in the older layout: its entry count, or -1
// when damaged.
int32_t substParse(const int32_t* words, int32_t n);
// The entries of a set record in either layout; 0, 2 damaged.
int32_t substRead(int32_t set, std::vector<std::string>* names, std::vector<std::string>* values,
                  std::vector<int32_t>* lengths);
// The substitution of b7cmchg once the names are read: lookup gives a
// name's value as alSubstValue does.
int32_t substInStream(double* s, int32_t capacity, int32_t* length, const std::vector<std::string>& names,
                      const std::function<int32_t(const std::string&, char*, int32_t, int32_t*)>& lookup);

}  // namespace kvview
