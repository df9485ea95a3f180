// Typed records of the current database and access to their words.
//
// A record is a cell chain read as 32-bit words from 1: [type, total bytes,
// prefix bytes], the rest of the prefix, then the data words. Data word i is
// record word P + i (P prefix words); a negative data index -k addresses
// prefix word k. Internal inconsistencies (a typed field the type has not,
// bad positions or counts) stop the process with "* <name>   <code>".
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// ---- creation, deletion, identity ----
// Empty record of type 1-11; 0, or 3 when no cell can be had (azerr keeps
// the cell store's code). A type outside 1-11 stops ("a4cinf" 1).
KV_EXPORT int32_t m_a4cinf(int32_t type, int32_t* record);
// As m_a4cinf followed by m_a4pcn(record, k, n, words): a new record with
// prefix words k to k + n - 1 set, in one call. 0, 3 as m_a4cinf, or 2 as
// m_a4pcn when the words lie outside the prefix (the record stays made).
KV_EXPORT int32_t m_a4cinfw(int32_t type, int32_t k, int32_t n, const int32_t* words, int32_t* record);
KV_EXPORT int32_t m_a4cuk(int32_t* record);    // type 1
KV_EXPORT int32_t m_a4ck(int32_t* record);     // type 2
KV_EXPORT int32_t m_a4cek(int32_t* record);    // type 3
KV_EXPORT int32_t m_a4crk(int32_t* record);    // type 4, link list
KV_EXPORT int32_t m_a4chk(int32_t* record);    // type 5, member hub
KV_EXPORT int32_t m_a4cer(int32_t* record);    // type 6
KV_EXPORT int32_t m_a4crr(int32_t* record);    // type 7
KV_EXPORT int32_t m_a4ckcb(int32_t* record);   // type 8, key control block
KV_EXPORT int32_t m_a4crkk(int32_t* record);   // type 9
KV_EXPORT int32_t m_a4cd(int32_t* record);     // type 10
KV_EXPORT int32_t m_a4cwk(int32_t* record);    // type 11, work record
// New member of named set `set`, appended to its chain; 0, or 1 (record 0,
// azerr 1) when no cell can be had. A set argument that is not a named-set
// record stops ("a4ci").
KV_EXPORT int32_t m_a4ci(int32_t set, int32_t* record);
// Takes the record out of its named set, then frees its cells. Other
// relations are not removed: callers unlink first.
KV_EXPORT void m_a4finf(int32_t record);
// Takes the record out of the named set that owns it; 0, or 12 when the
// owner word names no named set.
KV_EXPORT int32_t m_a4ds(int32_t record);
// m_a4ds of each of n records, as in that order: the members of one set
// leave its chain in one pass. 0, or the code of damage met reading them
// (nothing taken out).
KV_EXPORT int32_t m_a4dsn(const int32_t* records, int32_t n);
// Type code (word 1).
KV_EXPORT int32_t m_a4gcc(int32_t record);
// 1 when record is the first cell of an allocated chain with a positive
// type word, else 0. azerr is left as it was.
KV_EXPORT int32_t m_a4vc(int32_t record);
// The type code of a record m_a4vc finds valid (one look-up for both), else
// 0. azerr is left as it was.
KV_EXPORT int32_t m_a4vct(int32_t record);

// ---- typed prefix fields (readers return the word) ----
KV_EXPORT int32_t m_a4gsop(int32_t record);   // owner of the member chain or set
KV_EXPORT int32_t m_a4gsfp(int32_t record);   // next member
KV_EXPORT int32_t m_a4gsbp(int32_t record);   // previous member
KV_EXPORT int32_t m_a4gcnp(int32_t record);   // name-record link
KV_EXPORT int32_t m_a4gckc(int32_t record);   // key-control-block link
KV_EXPORT int32_t m_a4gcop(int32_t record);   // default relation
KV_EXPORT int32_t m_a4gcpf(int32_t record);   // relation high-water (type 10)
KV_EXPORT int32_t m_a4gof(int32_t record);    // flag word (types 4, 7)
KV_EXPORT int32_t m_a4ghop(int32_t record);   // first root-cache word (types 3, 4)
KV_EXPORT int32_t m_a4gcob(int32_t record);   // control-block word (type 8)
KV_EXPORT int32_t m_a4gci1(int32_t record);   // integer fields 1-3
KV_EXPORT int32_t m_a4gci2(int32_t record);
KV_EXPORT int32_t m_a4gci3(int32_t record);
// Owner word (word 4) through *owner; 0 for a type without one. Returns 0.
KV_EXPORT int32_t m_a4ss(int32_t record, int32_t* owner);
// Writers return the cell store's status.
KV_EXPORT int32_t m_a4pci1(int32_t record, int32_t value);
KV_EXPORT int32_t m_a4pci2(int32_t record, int32_t value);
KV_EXPORT int32_t m_a4pci3(int32_t record, int32_t value);
KV_EXPORT int32_t m_a4psof(int32_t record);   // flag word = 1
KV_EXPORT int32_t m_a4prof(int32_t record);   // flag word = 0

// ---- prefix words (k: record word, header included) ----
// Word k; 0 when k > P. k < 1 stops ("a4gc" 2).
KV_EXPORT int32_t m_a4gc(int32_t record, int32_t k);
// Writes word k, 1 <= k <= P, else stops ("a4pc" 2).
KV_EXPORT void m_a4pc(int32_t record, int32_t k, int32_t value);
// Words k..k+n-1 clipped at P; *got words read. 0, or 2 (k < 1 or n < 1).
KV_EXPORT int32_t m_a4gcn(int32_t record, int32_t k, int32_t n, int32_t* buffer, int32_t* got);
// Writes words k..k+n-1 inside the prefix; 0, or 2 with a report "a4pcn".
KV_EXPORT int32_t m_a4pcn(int32_t record, int32_t k, int32_t n, const int32_t* buffer);

// ---- data words (i >= 1; i < 0 is prefix word -i) ----
// Data word i, 0 beyond the end. A record in named-slot mode stops.
KV_EXPORT int32_t m_a4gd(int32_t record, int32_t i);
// The same without the named-slot test.
KV_EXPORT int32_t m_a4gdx(int32_t record, int32_t i);
// In named-slot mode i > 0 names a slot (0 when absent); else as m_a4gdx.
KV_EXPORT int32_t m_a4gds(int32_t record, int32_t i);
// n words from i clipped at the end, *got read; i <= 0 reads prefix words
// from -i; n < 1 stops ("a4gdn" 2).
KV_EXPORT void m_a4gdn(int32_t record, int32_t i, int32_t n, int32_t* buffer, int32_t* got);
// Double in data words i, i+1 (0.0 when i+1 lies beyond the end).
KV_EXPORT double m_a4gdd(int32_t record, int32_t i);
// 4-byte real in data word i (0.0 beyond the end).
KV_EXPORT float m_a4gdr(int32_t record, int32_t i);
// Writes data word i, lengthening the record; i <= 0 writes prefix word -i.
// 0, or 1 when the chain cannot be extended (the record is unchanged).
KV_EXPORT int32_t m_a4pd(int32_t record, int32_t i, int32_t value);
// n words from i, lengthening the record; i < 1 writes prefix words from -i;
// n < 1 stops ("a4pdn" 2). 0, or 1 as m_a4pd.
KV_EXPORT int32_t m_a4pdn(int32_t record, int32_t i, int32_t n, const int32_t* buffer);
KV_EXPORT int32_t m_a4pdd(int32_t record, int32_t i, double value);
// As m_a4gdn and m_a4pdn for i >= 1, going on from a caller's cursor:
// cursor[0] != 0 names the cell and cell position where data word i lies (as
// the previous call left it), 0 starts at the record's first cell; the cursor
// is left after the last word. The caller keeps a cursor only while nothing
// else shortens, moves or frees the record's words (a record of its own).
KV_EXPORT void m_a4gdnk(int32_t record, int32_t i, int32_t n, int32_t* buffer, int32_t* got, int32_t* cursor);
KV_EXPORT int32_t m_a4pdnk(int32_t record, int32_t i, int32_t n, const int32_t* buffer, int32_t* cursor);
// Forgets the sequential position cache; returns 0.
KV_EXPORT int32_t m_a4aclr(void);

// ---- characters, four to a data word, lowest byte first ----
// n characters from data word k; what the record lacks reads as blanks.
KV_EXPORT void m_a4gdcn(int32_t record, int32_t k, int32_t n, char* buffer);
// Stores n characters from data word k, the last word blank-padded; 0, or 1
// when the chain cannot be extended.
KV_EXPORT int32_t m_a4pdcn(int32_t record, int32_t k, int32_t n, const char* buffer);

// ---- sizes (words) ----
KV_EXPORT int32_t m_a4gcsz(int32_t record);   // P
KV_EXPORT int32_t m_a4gdsz(int32_t record);   // data words
KV_EXPORT void m_a4pdsz(int32_t record, int32_t n);   // exactly n data words
// Record n words long in all; ignored when 4n is below the prefix bytes.
KV_EXPORT void m_a4bpsz(int32_t record, int32_t n);
// Prefix of n words (n >= 3, else stops "a4pcsz" 1), data moving with it.
KV_EXPORT void m_a4pcsz(int32_t record, int32_t n);

// First type-2 record up the default relation (record itself when of type
// 2); 0 when a record on the way has no partner.
KV_EXPORT int32_t m_a4gokk(int32_t record);

KV_END_C
