// Element-kind tables: what every element code looks like, as data.
//
// For each kind slot (1-500) the tables hold its name, the integer fields and
// relations of the database record that stores a figure of the kind, its
// real (double) fields, the word layout of the element in a stream, a head
// form and a reversal rule. A 3D code c has slot c; a 2D code 10000 + c has
// slot N3 + c; kinds defined after the third group opened have slot base + c.
//
// The compiled file is the 23 blocks of ElementKindTables in order, int32
// little-endian on any host, no header: 225,212 bytes. The source is
// command text of the program "A7TSET", one statement a line (at most 78
// characters, LF or CR LF), compiled through the command-language host loop.
//
// Invariants
//  - The live tables are either all zero or passed validTables: every range
//    lies inside its list, every repeat step lands inside its own range on a
//    non-repeat entry, layout types are 1-26 or repeats, names are
//    terminated, N3, the 2D top and the third-group base lie in 0-500.
//  - A failed load or compile leaves the live tables as they were.
//  - The compiled file is written beside its final name and renamed over it.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

enum {
    kA7Slots = 500,
    kA7Fields = 3000,
    kA7RealFields = 2000,
    kA7LayoutItems = 2500,
    kA7SmallCodes = 50,
    kA7KindNameBytes = 20,
    kA7ItemNameBytes = 30,
    kA7TablesBytes = 225212,
};

// The 23 blocks, in file order. Ranges are (first, last) 1-based indexes
// into the lists; first 0: none; last 0: opened but empty (no entries).
struct ElementKindTables {
    char kindNames[kA7Slots][kA7KindNameBytes];      // 1
    int32_t fieldRange[kA7Slots][2];                 // 2
    int32_t fieldPosition[kA7Fields];                // 3 record word (prefix slot or data word)
    int32_t fieldPartner[kA7Fields];                 // 4 slot on the partner record, 0 none
    int32_t fieldKind[kA7Fields];                    // 5 0 value, 1-3 relation, 99 rest, <0 repeat
    int32_t fieldDeleteFollow[kA7Fields];            // 6 0 never, 1 unless still held, 2 always
    int32_t fieldOwned[kA7Fields];                   // 7 copy follow in walk mode 1; owned
    int32_t fieldCopyFollow[kA7Fields];              // 8 walk modes 2, 3: 0, 1, 2 = mode 3 only
    int32_t fieldCopyLink[kA7Fields];                // 9 the copy keeps the link
    int32_t realRange[kA7Slots][2];                  // 10
    int32_t realPosition[kA7RealFields];             // 11 data word of the double(s)
    int32_t realType[kA7RealFields];                 // 12 0-2, 5 one double; 3 frame; 4 rest; <0 repeat
    int32_t headForm[kA7Slots];                      // 13 0 none, 1 plain, other: head word
    int32_t layoutRange[kA7Slots][2];                // 14
    int32_t layoutOffset[kA7LayoutItems];            // 15 record position of the item
    int32_t layoutType[kA7LayoutItems];              // 16 LayoutType or -k repeat
    char layoutNames[kA7LayoutItems][kA7ItemNameBytes]; // 17
    int32_t reverseRule[kA7Slots];                   // 18
    int32_t reversePair[kA7Slots][2];                // 19
    int32_t smallCodes[kA7SmallCodes];               // 20
    int32_t n3;                                      // 21 highest 3D code: base of the 2D slots
    int32_t top2d;                                   // 22 highest slot after the 2D kinds
    int32_t thirdBase;                               // 23 slot base of the third group
};

KV_BEGIN_C

// The live tables (static storage for the life of the process).
KV_EXPORT const struct ElementKindTables* a7KindTables(void);

// Start-up: read the compiled file; when it cannot be opened, compile the
// source and write the compiled file. 0 loaded; 1 the compiled file exists
// but cannot be used; 2 not found and the source does not compile; 3
// compiled but the compiled file cannot be written (the tables are loaded).
// Names with lengths (negative: NUL-terminated). Also in azerr.
KV_EXPORT int32_t a7ElementTables(const char* source, int32_t sourceLength, const char* compiled,
                                  int32_t compiledLength);
// 0 read; 1 name of 260 characters or more, or the file cannot be opened;
// 2 the file is shorter or longer than the 23 blocks; 3 the blocks fail the
// checks. Nothing changes unless 0.
KV_EXPORT int32_t a7ReadTypeTables(const char* name, int32_t length);
// 0 written; 1 name of 260 characters or more; 20000 + status the file
// cannot be opened, 30000 + status a block cannot be written, 40000 + status
// closing or putting it in place fails. The old file stays until the new one
// is whole.
KV_EXPORT int32_t a7WriteTypeTables(const char* name, int32_t length);
// Compiles the source through program "A7TSET". 0 compiled; 1 a line cannot
// be queued, is longer than 78 characters, is not an A7TSET statement, or the
// interpreter reported an error; 3 a table limit was exceeded or the result
// fails the checks; 4 name of 256 characters or more, or the file cannot be
// opened; the program stack's status when "A7TSET" cannot be found or
// pushed. The live tables change only on 0.
KV_EXPORT int32_t A7TSET(const char* name, int32_t length);

// Slot of a code, 0 when it has none: below 1, above 20000, a 3D code above
// N3 (once N3 is fixed: those slots hold 2D kinds), a slot above 500, or a
// slot with no field, real-field, reversal or layout description.
KV_EXPORT int32_t a7CodeIndex(int32_t code);
// 1 for the half-word layout types 6, 11, 17 and 19-23, else 0.
KV_EXPORT int32_t a7FormatTakesWord(int32_t layoutType);
KV_EXPORT int32_t a7HalfWordType(int32_t layoutType);

// Blocks as raw bytes (little-endian file image) and back, for tools and
// tests: 0, or 2 when the size is not 225,212, 3 when the checks fail.
KV_EXPORT void a7TablesToBytes(const struct ElementKindTables* tables, unsigned char* out);
KV_EXPORT int32_t a7TablesFromBytes(const unsigned char* bytes, int64_t size, struct ElementKindTables* out);
// 1 when the tables pass the checks of the invariants, else 0.
KV_EXPORT int32_t a7TablesValid(const struct ElementKindTables* tables);

KV_END_C

#ifdef __cplusplus
namespace kv::db {

// Installs tables as the live ones after checking them (tests and tools);
// false and no change when they fail the checks.
bool installKindTables(const ElementKindTables& tables);
// Clears the live tables to zero (tests).
void clearKindTables();

// What a slot's layout says, read once by the walkers.
struct KindLayout {
    int32_t slot = 0;
    int32_t headForm = 0;
    int32_t first = 0;  // first item (1-based), 0 none
    int32_t last = 0;   // last item, 0 none
    bool usable() const { return slot > 0 && headForm != 0 && first > 0 && last >= first; }
};
KindLayout kindLayout(int32_t code);
// Type and offset of layout item i (1-based); no bounds check beyond the list.
inline int32_t itemType(const ElementKindTables& t, int32_t i) { return t.layoutType[i - 1]; }
inline int32_t itemOffset(const ElementKindTables& t, int32_t i) { return t.layoutOffset[i - 1]; }

// Entries of a list with repeats, shared by the field and real-field walks:
// a repeat entry -k goes back k entries, and the next repetition starts
// `after` + the entry's position value behind the last position used; later
// entries of a repetition keep their nominal distances.
struct RepeatCursor {
    int32_t first = 0, last = 0, i = 0;
    int32_t lastUsed = 0, prevNominal = 0, prevPos = 0, start = 0, repeatEntry = 0;
    bool inRepeat = false, pending = false;

    void reset(const int32_t range[2]);
    // The next entry: its index, position and, when it begins a repetition,
    // the repeat entry that began it (else 0). False at the end, or at a
    // repeat that would not advance.
    bool next(const int32_t* kinds, const int32_t* positions, int32_t after, int32_t& index, int32_t& position,
              int32_t& startedBy);
};

// Field walk over a slot's integer fields with their repeats: each call of
// next() yields the field (list index, position, partner, kind) in the order
// a record holds them. Ends (false) when the fields run out, a repeat
// would not advance, or a position or a repeated partner lies beyond 2^28;
// callers stop it earlier by their own limits.
struct FieldStep {
    int32_t index;     // 1-based list index of the field entry
    int32_t position;  // record position of this occurrence
    int32_t partner;   // partner slot of this occurrence, 0 none
    int32_t kind;      // 0-3, 99
};
class FieldWalk {
public:
    FieldWalk(const ElementKindTables& tables, int32_t slot);
    bool next(FieldStep& step);
    // True when the walk has taken at least one repeat step.
    bool repeated() const { return c_.inRepeat; }

private:
    const ElementKindTables& t_;
    RepeatCursor c_;
};

// Real-field walk: each next() yields one entry (list index, data word,
// type 0-5). Repeats start at the last double used + 2 + the entry's
// position value; type 4 ends the walk after it.
struct RealStep {
    int32_t index;
    int32_t position;
    int32_t type;
};
class RealFieldWalk {
public:
    RealFieldWalk(const ElementKindTables& tables, int32_t slot);
    bool next(RealStep& step);

private:
    const ElementKindTables& t_;
    RepeatCursor c_;
    bool ended_ = false;
};

// Layout walk as record positions: items in order with their repeats; a
// repeat item shifts every later position by its own offset less the
// offset of the item it returns to. Ends (false) at a repeat that would not
// advance and at a position beyond 2^28.
struct LayoutStep {
    int32_t index;
    int32_t type;
    int32_t position;
};
class LayoutPositionWalk {
public:
    LayoutPositionWalk(const ElementKindTables& tables, int32_t slot);
    bool next(LayoutStep& step);

private:
    const ElementKindTables& t_;
    int32_t first_ = 0, last_ = 0, i_ = 0, shift_ = 0, lastStart_ = 0;
};

}  // namespace kv::db
#endif
