// Parts along a path: line members (code 159, the part swept along the
// path), pitch members (132, or 10132 in 2D: copies at a pitch), and set
// members (133: line and pitch members sharing one path), with the member
// list window (58) the set editors show them in.
//
// Every record reader here takes the record's length and refuses a record
// whose counts do not add up with 2, leaving it untouched: stored members
// come back from the drawing to be edited.
#pragma once

#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// On while a line member is being placed: the parts list then refuses a
// part whose points cannot be collected.
KV_EXPORT extern int32_t abLineMemberCheck;

// The line member dialogue: a part chosen in the parts list, a curve picked
// as its path, the part turned about the path. mode 0 new, 1 a member of a
// set (record holds a template, its path from word 3), 2 re-edit (record
// holds a whole member). *length in: the words given; out: the member's
// words, 0 when nothing was made. 0, or 3 (modes 1 and 2) another window's
// event ended it; 1 the work buffers or capacity short, 2 the record could
// not be shown or expanded, or a given record damaged (azerr the status).
KV_EXPORT int32_t ablpz(int32_t mode, int32_t* eventValue, int32_t* eventCode, double* record, int32_t capacity,
                        int32_t* length);
// The pitch member dialogue, as ablpz.
KV_EXPORT int32_t abptz(int32_t mode, int32_t* eventValue, int32_t* eventCode, double* record, int32_t capacity,
                        int32_t* length);
// The set member editor in window 58: *length the set's words, 0 when
// nothing was made. 0; 1 the window cannot open; 2 a damaged set; 10 no
// work buffer.
KV_EXPORT int32_t abstz(int32_t* eventValue, int32_t* eventCode, double* record, int32_t capacity, int32_t* length);

// The word offsets of a set's members in record order (at most capacity,
// *count). 0; 1 more than capacity; 2 not a set or damaged (azerr too).
KV_EXPORT int32_t abSetMembers(const double* set, int32_t words, int32_t* offsets, int32_t capacity, int32_t* count);
// which -1 a line member template, -2 a pitch member template (nothing
// for an empty set), or a member's word offset: that member standing
// alone. 0; 1 capacity short; 2 not a set or not a member.
KV_EXPORT int32_t abSetMemberExtract(const double* set, int32_t words, int32_t which, double* out, int32_t capacity,
                                     int32_t* outWords);
// Removes the member at a word offset; *words the set's new length. 0; 2
// not a set, the offset outside 1 ... count or not a member.
KV_EXPORT int32_t abSetMemberRemove(double* set, int32_t* words, int32_t offset);
// Merges a standalone line or pitch member into a set: position -1
// appends, else the word offset of the member it replaces; the member's
// path becomes the set's. 0 with *length updated; 1 over capacity; 2 bad
// arguments or damaged records; 3 no member at position; 9900 no work
// buffer. The set is unchanged on failure.
KV_EXPORT int32_t abstzrep(double* set, int32_t capacity, int32_t* length, int32_t position, const double* member,
                           int32_t memberWords);
// The parts command 114: a set member picked in the drawing, its members
// edited in window 58 and the set written back as one undo step.
KV_EXPORT int32_t abstoki(int32_t* eventValue, int32_t* eventCode);

// The member list window (58). mode 0 the list, four buttons and confirm;
// 1 the list and confirm; 2 the list only. 0; 1 not opened.
KV_EXPORT int32_t abMemberListOpen(int32_t mode);
KV_EXPORT void abMemberListClose(void);
KV_EXPORT void abMemberListDraw(void);
// n rows (part record, element code) put at row, appended when row lies
// outside the rows. 0; 1 (azerr 1) past 100 rows.
KV_EXPORT int32_t abMemberListPut(int32_t row, const int32_t* parts, const int32_t* codes, int32_t n);
// n rows removed at row, or all when row < 0.
KV_EXPORT void abMemberListRemove(int32_t row, int32_t n);
KV_EXPORT void abMemberListSelect(int32_t row);
KV_EXPORT int32_t abMemberListSelected(void);
// The pressed button: 0 none, 1 line add, 2 pitch add, 3 delete, 4 edit.
KV_EXPORT void abMemberListSetMode(int32_t mode);
KV_EXPORT int32_t abMemberListMode(void);
// One event: 1 not for window 58; else 0 with *what 1 a row (*arg its
// index from 0), 2 confirm, 3 closed, 4 a button (*arg 1-4), 0 nothing.
KV_EXPORT int32_t abMemberListEvent(int32_t* eventValue, int32_t* eventCode, int32_t* what, int32_t* arg);
// The rows as the window holds them (for the editors and their tests).
KV_EXPORT int32_t abMemberListRows(void);
KV_EXPORT void abMemberListRow(int32_t row, int32_t* part, int32_t* code);
KV_EXPORT int32_t abMemberListTop(void);

KV_END_C

namespace kv::parts {

// The frame (origin, X, Y, Z: 12 doubles) a line member starts with on
// its path: the arc's when arc is set and the path is an arc (code 11),
// else along the first segment of points (first, second), X square to a
// reference that is world Z, or world Y for a path within eps of vertical.
void lineMemberFrame(const double* path, int32_t pathWords, const double* first, const double* second, bool arc,
                     double eps, double* frame);
// The line member record put together: kind, part, frame, scales, the path
// (pathWords), the work plane's normal. 0 with *length; 1 capacity short.
int32_t buildLineMember(int32_t kind, int32_t part, const double* frame, const double* scale, const double* path,
                        int32_t pathWords, const double* normal, double* out, int32_t capacity, int32_t* length);
// The pitch member: d 3 (code 132) or 2 (10132, a 6-double frame of origin
// and two axes, 2 scales); flags the three of abPitchFlags; values pitch,
// start and end offset. 0 with *length; 1 capacity short.
int32_t buildPitchMember(int32_t d, int32_t kind, const int32_t* flags, int32_t part, const double* frame,
                         const double* scale, const double* path, int32_t pathWords, const double* values, double* out,
                         int32_t capacity, int32_t* length);
// A stored line (159) or pitch (132, 10132) member checked against its
// length: 0 with the path's offset and words; 2 damaged.
int32_t memberLayout(const double* member, int32_t words, int32_t* pathAt, int32_t* pathWords);

}  // namespace kv::parts
