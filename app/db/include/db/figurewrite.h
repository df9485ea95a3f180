// Writing element streams into stored figures.
//
// a7WriteFigure takes a stream in the reading target's system and stores it
// in the figure's own: an existing structured figure is rewritten record by
// record (A7CPU); a new figure becomes a composite while StoreNewAsComposite
// is 1 (at start) and structured records while it is 0; an existing
// composite has its stream replaced (position 0) or extended (an append at
// the position the last write left).
//
// Composite record words (1-based, header included): 12, 13, 14 integer
// fields 1 (always 1), 2 (48 or 10048) and 3 (1 + the number of push
// brackets); 15 the coordinate-system chain (data-side slot 1); from 19 the
// stream, two database words a stream word. Header word 2 is 4 x the last
// word position (18 + 2 x stream words).
//
// Statuses of a7WriteFigure (also in azerr): 2 fewer than 1 word, or an
// append position outside the figure; 1 no record can be created; -2 the
// scan met a code it cannot step (a negative code, a code that may not be
// stored, a bracket whose count is neither 0 nor 1); -3 more than 20 open
// elements; -4 the stream ends inside an open element, or an element runs
// past the element holding it; 7 the frame to the figure's system cannot be
// had; 8 the database refused the stream's words; the codes of the
// structured store. On a failure nothing is written.
//
// Statuses of the structured store (also in azerr): 1 a rewrite without an
// id, or a record cannot be created or rewritten; 2 an attribute record
// cannot be created or the attribute stack refused a push or pop; 3 a layout
// type outside 1-26 or a layout starting before its table; 4 a repeat that
// leaves the layout; 5 an element whose kind has head form 0 or no layout; 6
// an area, the nesting stack (40) or the merged attribute list (200)
// overflows; 7 an element code of 0 or below where an element was expected,
// an element running past the stream, or a type-26 word that is not a
// line-type record.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

KV_EXPORT int32_t a7WriteFigure(int32_t* figure, double* stream, int32_t n, int32_t* position);
// Rewrites an existing structured figure from a stream in the target system.
KV_EXPORT int32_t A7CPU(int32_t figure, const double* stream, int32_t n);
// Overwrites n stream words of a composite from stream word k (database
// words 19 + 2k on). 0; 1 no cell to write into; 2 k negative or n below 1.
KV_EXPORT int32_t a7PutStreamWords(int32_t figure, const double* words, int32_t n, int32_t k);
// Overwrites n stream words of a stored figure from stream word k, in the
// figure's own system: a composite's words in place, a structured figure
// rewritten from its stream so patched. 0; 2 k negative, n below 1, not a
// figure or a run past its stream; the store's status otherwise.
KV_EXPORT int32_t a7PutFigureWords(int32_t figure, const double* words, int32_t n, int32_t k);
// The structure scan: 0 with *pushes, or a negative status as above.
KV_EXPORT int32_t a7ScanLevels(const double* stream, int32_t n, int32_t* pushes);
// The 1-based positions of the top-level elements other than attribute
// records and counted brackets, negated for an element carrying a tag;
// *tagged 1 when one does. 0; 1 (azerr 1) more than capacity elements.
KV_EXPORT int32_t a7ListElements(const double* stream, int32_t n, int32_t* positions, int32_t capacity,
                                 int32_t* count, int32_t* tagged);
// StoreNewAsComposite.
KV_EXPORT void a7SetSkipCheck(int32_t value);
KV_EXPORT void a7GetSkipCheck(int32_t* value);

// Checks a stream from outside (a7StreamCheck) and stores it with
// a7WriteFigure (*figure 0 makes a new figure). 0; 100 + condition when the
// check refuses it (nothing stored); the check's status when it cannot run;
// else the status of the write.
KV_EXPORT int32_t a7CheckStream(int32_t* figure, double* stream, int32_t n);

// 1 when the first element of the stream past attribute records and their
// brackets places or refers to other figures (point members, references,
// tile hatchings; codes 100, 115, 131-134, 150, 158, 159 in either form),
// else 0.
KV_EXPORT int32_t a7StreamHasMembers(const double* stream, int32_t n);
// Stores such a stream as structured records, so that what it places is
// linked: *figure 0 makes a new figure, else the figure is rewritten. 0, or
// the status of the structured store.
KV_EXPORT int32_t a7WriteMemberFigure(int32_t* figure, const double* stream, int32_t n);

// The structured store: the first top-level element of the stream (with the
// attribute records before it and its nested elements) as a new figure, or
// in place of an existing figure's contents.
KV_EXPORT int32_t a7StoreStructured(int32_t* figure, const double* stream, int32_t n);
KV_EXPORT int32_t a7RewriteStructured(const int32_t* figure, const double* stream, int32_t n);
// mode 1 new, 3 rewrite.
KV_EXPORT int32_t a7StreamToRecords(int32_t mode, int32_t* figure, const double* stream, int32_t n);
// One record of a kind with its fields filled. 0; 1 a code without kind, a
// kind without integer fields, fewer integers than its fixed fields or a
// double count that does not fit; 2 no record can be created (rewrite: id
// not positive); 3 more fixed fields than values (the record is deleted).
KV_EXPORT int32_t a7NewKindRecord(int32_t* id, int32_t code, const int32_t* integers, int32_t integerCount,
                                  const double* doubles, int32_t doubleCount);
KV_EXPORT int32_t a7RewriteKindRecord(int32_t id, int32_t code, const int32_t* integers, int32_t integerCount,
                                      const double* doubles, int32_t doubleCount);
// Integer and real field counts of a kind up to a repeat or rest entry. 0
// fixed; 1 no such kind; 2 the integer list ends in a repeat or rest; 3 the
// real list ends in a repeat; 4 both; 5 neither list. Non-zero also in azerr.
KV_EXPORT int32_t a7KindRecordShape(int32_t code, int32_t* integerCount, int32_t* doubleCount);
// An attribute record (type 10, class words (1, code of its first record,
// 0)) holding a copy of n 8-byte words of attribute records. 0 with *id; 1
// n <= 0, a first record outside codes 70-99, or no record can be created.
KV_EXPORT int32_t a7StoreAttrRecord(int32_t* id, const double* records, int32_t n);

// The stored form of a code, for tools and tests: *form 0 bad, 1 whole, 2
// list, 3 head, 4 tail, 5 one nested and tail, 6 head and tail, 7 head word,
// one nested and tail, 8 attribute, 9 push, 10 pull; *head and *tail words.
KV_EXPORT void a7StoredShape(int32_t code, int32_t* form, int32_t* head, int32_t* tail);

KV_END_C

#ifdef __cplusplus
namespace kv::db {

// What writes a composite's stream words: m_a2pn2 unless a test puts a
// failing one in (nullptr puts m_a2pn2 back).
using StreamWordWriter = int32_t (*)(int32_t cell, int32_t pos, int32_t n, const int32_t* values, int32_t* nextCell,
                                     int32_t* nextPos);
void setStreamWordWriter(StreamWordWriter writer);

// While one lives, the new composites a7WriteFigure writes are linked into
// their system's chain when it ends, in the order written and as one-by-one
// links leave the chain, but with each of its words written once. The
// holder reads no written figure's system link before then; one made while
// another lives adds its figures to the other's (a split's cuts within its
// command), linked when the other ends.
class KV_EXPORT SystemLinksDeferred {
public:
    SystemLinksDeferred();
    ~SystemLinksDeferred();
    SystemLinksDeferred(const SystemLinksDeferred&) = delete;
    SystemLinksDeferred& operator=(const SystemLinksDeferred&) = delete;
};

// Links what the living holder holds (nothing when none lives);
// b4DeleteTree does it before it deletes anything.
KV_EXPORT void flushHeldSystemLinks();

}  // namespace kv::db
#endif
