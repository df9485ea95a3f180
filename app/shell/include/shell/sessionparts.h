// Small pieces of the session around the drawing files: the resets when a
// drawing closes, the slot range and frame reset, the default attributes of
// start-up, the translation of saved window entries into another database,
// the work database of long operations and the record-id translation of
// copies between databases.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {
// The per-drawing state of the modules back to its start, in a fixed order. 0.
KV_EXPORT int32_t b1CloseResets(int32_t slot);
// Resets one slot's coordinate-system state. 0; 1 (azerr 1) slot out of range.
KV_EXPORT int32_t b1ResetSlotFrames(int32_t slot);
// 0 when 1 <= slot <= the slot table's capacity (10), else 1 (azerr 1).
KV_EXPORT int32_t b1SlotInRange(int32_t slot);
// Pushes the base attribute level with the default attributes; a7AttrPush's result.
KV_EXPORT int32_t B1ZOKU(void);
// The 28 words B1ZOKU pushes.
KV_EXPORT void b1DefaultAttributeStream(int32_t* words);
// Translates saved window entries (n of 5 words) and their tail into database
// target and sorts them; the display's own keys (-100 .. 1) stay, a listed id
// without counterpart (a deleted element) becomes 0. 0; 2 an entry's key
// without counterpart or a tail shorter than its counts.
KV_EXPORT int32_t b1CSAL(int32_t* entries, int32_t n, int32_t* tail, int32_t tailLength, int32_t target);
// The id in target of a record of the current database after a record-graph
// copy (negated copy mark, or the named set of the same name); 0 none.
KV_EXPORT int32_t b1CopyTargetId(int32_t record, int32_t target);
// The work database, opened on first use. 0 with *db; 1 table full; 2 no
// temporary folder; code * 1000 + 3 no names; code * 1000 + 4 open failed.
KV_EXPORT int32_t b1WorkDb(int32_t* db);
// Discards the work database and deletes its files.
KV_EXPORT void B1WDBO(void);
// 1 the main figure of its comment, 0 another figure of it, 2 no comment
// figure (not in "@@コメント", no single comment record, or none listed).
KV_EXPORT int32_t b1IsCommentFig(int32_t figure);
// The comment set b1IsCommentFig looks in ("@@コメント" of the current
// database), 0 when there is none; and b1IsCommentFig with the set looked
// up once for many figures (commentSet 0: 2 for every figure).
KV_EXPORT int32_t b1CommentSet(void);
KV_EXPORT int32_t b1IsCommentFigIn(int32_t commentSet, int32_t figure);
// Copies the key file whose control record is source (current database) into
// database target, each entry's record id (the word after the key) translated
// by b1CopyTargetId; mode 1 puts "INTO", 0 "OVER". 0 with *newFile; 1 short
// control block; 2 the copy cannot be made; 3 the source cannot be opened or
// read; 4 an entry cannot be put; 5 an id without counterpart. On a failure
// nothing is left in target; the current database is the caller's.
KV_EXPORT int32_t b1CopyKeyFile(int32_t source, int32_t target, int32_t* newFile, int32_t mode);
KV_EXPORT int32_t b1CopyKeyFileOver(int32_t source, int32_t target, int32_t* newFile);
// Start-up after the main window: the coordinate read-out and the guidance
// window open, the highlight lists are switched on.
KV_EXPORT void b1OpenStartWindows(void);
}
