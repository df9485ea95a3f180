// Relations between records of the current database: links and link lists,
// listing partners, member chains, named-set membership and list upkeep.
//
// Relation codes: 0 the type's default relation, -k prefix word k, +k data
// side relation k (the named slot k of a record in named-slot mode). Listing
// routines share one cursor: set it to 0 before the first call and pass it
// back unchanged; each call writes at most max ids and *n; a cursor of 0 on
// return means nothing is left. Inconsistencies stop the process after the
// records' index paths are dumped ("* <name>   <code>").
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// ---- links ----
// Links a's relation ra with c's relation rc, whole or not at all.
// Stops: "a4l" 1 layout type, 4 unusable code, 5 single word occupied,
// 6 key-control-block partner types; "a4bl" 3 no cell for a list; "a4bsx" 7.
KV_EXPORT void m_a4l(int32_t a, int32_t ra, int32_t c, int32_t rc);
// Whether m_a4l would take that link, for records read from outside: 0 it
// would; else the stop of "a4l" it would make (1, 4, 5, 6), or 7 when a or
// c is no live record. Nothing changes.
KV_EXPORT int32_t m_a4lcan(int32_t a, int32_t ra, int32_t c, int32_t rc);
// Removes that link (both ends or neither); an entry missing on the other
// side stops ("a4bd" 7). Nothing to remove is quiet unless links are strict.
KV_EXPORT void m_a4d(int32_t a, int32_t ra, int32_t c, int32_t rc);
// As m_a4d, for a caller that knows a's link list holds c once, at data
// index hint: the entry there is checked and taken without a search (any
// other hint, or 0, searches as m_a4d does).
KV_EXPORT void m_a4dAt(int32_t a, int32_t ra, int32_t c, int32_t rc, int32_t hint);
// First relation word of a that holds b (0 none).
KV_EXPORT void m_a4bs(int32_t a, int32_t b, int32_t* word);
// Word after the tag of a's named-slot entry `name` (0 absent).
KV_EXPORT void m_a4sid(int32_t a, int32_t name, int32_t* word);

// ---- listing ----
// Partners through rel in stored order; a single partner is written only
// when max >= 1.
KV_EXPORT void m_a4sf(int32_t a, int32_t rel, int32_t* ids, int32_t max, int32_t* n, int32_t* cursor);
KV_EXPORT int32_t m_a4sf1(int32_t a, int32_t rel);
KV_EXPORT int32_t m_a4sfn(int32_t a, int32_t rel);
// Partners in reverse order.
KV_EXPORT void m_a4sb(int32_t a, int32_t rel, int32_t* ids, int32_t max, int32_t* n, int32_t* cursor);
// Entries of list when it is a's link list, else list itself.
KV_EXPORT void m_a4sfd(int32_t a, int32_t list, int32_t* ids, int32_t max, int32_t* n, int32_t* cursor);
// Chain members from the head (newest first) / from the tail (oldest first).
KV_EXPORT void m_a4sbh(int32_t a, int32_t rel, int32_t* ids, int32_t max, int32_t rc, int32_t* n,
                       int32_t* cursor);
KV_EXPORT void m_a4sfh(int32_t a, int32_t rel, int32_t* ids, int32_t max, int32_t rc, int32_t* n,
                       int32_t* cursor);
KV_EXPORT int32_t m_a4sfhn(int32_t a, int32_t rel, int32_t rc);
// Members of named set a, newest first / oldest first.
KV_EXPORT void m_a4sg(int32_t a, int32_t* ids, int32_t max, int32_t* n, int32_t* cursor);
KV_EXPORT void m_a4sgf(int32_t a, int32_t* ids, int32_t max, int32_t* n, int32_t* cursor);
// Owners of the chains c belongs to through its triple rel (-4 or +k).
KV_EXPORT void m_a4sfp(int32_t c, int32_t rel, int32_t* ids, int32_t max, int32_t* n, int32_t* cursor);
KV_EXPORT void m_a4sbp(int32_t c, int32_t rel, int32_t* ids, int32_t max, int32_t* n, int32_t* cursor);
KV_EXPORT int32_t m_a4sfpn(int32_t c, int32_t rel);
// 16-bit names of a's named slots; 0, 1 (not a named-slot record) or 2
// (max < 0), also in azerr.
KV_EXPORT int32_t m_a4rsf(int32_t a, int32_t* names, int32_t max, int32_t* n, int32_t* cursor);
// Lock brackets: nothing is locked; return 0.
KV_EXPORT int32_t m_a4slock(int32_t a, const int32_t* ids, int32_t count, int32_t x);
KV_EXPORT int32_t m_a4qlock(int32_t a, const int32_t* ids, int32_t count, int32_t x);

// ---- member chains ----
// Inserts c at the head of a's chain ra, c's triple at rc (-4 or +k).
KV_EXPORT void m_a4lh(int32_t a, int32_t ra, int32_t c, int32_t rc);
// As m_a4lh(a, ra, cs[i], rc) for i = 0 .. k-1 in turn, with the words of
// the chain written once where the members are in no chain through rc.
KV_EXPORT void m_a4lhn(int32_t a, int32_t ra, const int32_t* cs, int32_t k, int32_t rc);
// Removes c from that chain.
KV_EXPORT void m_a4dh(int32_t a, int32_t ra, int32_t c, int32_t rc);
// Adds record b to named set a ("a4ls" 11 when b is not of its member type).
KV_EXPORT void m_a4ls(int32_t a, int32_t b);

// ---- list upkeep ----
// Moves c's entry in a's list to just after e's (the front when e is 0);
// 0, or 2 (azerr 2) when c or e is not in the list.
KV_EXPORT int32_t m_a4bcho(int32_t a, int32_t ra, int32_t c, int32_t rc, int32_t e);
// Clears / sets the keep-order flag of the relation's list (rel >= 0); the
// setter makes the word an ordered list. Return 0.
KV_EXPORT int32_t m_a4prof2(int32_t a, int32_t rel);
KV_EXPORT int32_t m_a4psof2(int32_t a, int32_t rel);
// Converts b's stored back words: mode 1 positions to codes, else codes to
// positions. 0, or -1 when b was a dangling empty list and is freed.
KV_EXPORT int32_t m_a4CnvOwd(int32_t mode, int32_t b);

KV_END_C
