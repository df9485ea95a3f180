// The hidden-line pass driver: the work drawing made from a view window's
// layer rows for the two kernel stages, its stream filter and shared state:
// the perspective scale applied to every projected stream of a perspective
// window, and the count of figures the pass had to leave out.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Scale centre x, y, z and factor of a perspective window's streams.
KV_EXPORT extern double bzPerspScale[4];
// Figures left out by the current pass because they could not be read,
// expanded or written; reset at each pass. The command reports a non-zero
// count (message 3901) instead of losing lines silently.
KV_EXPORT extern int32_t bzSkippedFigures;
// The message number of that report.
#define BZ_MSG_SKIPPED_FIGURES 3901

// bzPerspScale from the view frame origin O and the first view angle a:
// centre the view-space origin (0, 0, 0), factor |O| / -a. 0; 1 (azerr 1)
// when a is 0, the scale left as it was.
KV_EXPORT int32_t bzSetPerspScale(const double* origin, double angle);
// Shows message 3901 under routine when the last pass left figures out;
// the count.
KV_EXPORT int32_t bzReportSkippedFigures(const char* routine);

// Rewrites length words of stream into out (capacity words) so that what
// does not face the view is expanded into primitives: containers 35, 48,
// 22, 23, 49 and 68 are entered (at most 20 open), attribute records and
// brackets copied, the last dimension colour (88-90) and width (91-93)
// records put in force before an expansion. cellAttributes (attributeCount
// 32-bit words of records) give the cell's colour (first 74 record) for the
// dimension colour vector. drawingDb is selected while hatchings become
// display geometry (window + 10000). 0 (*outLength written); 1 out full;
// 2 more than 20 open brackets. Elements that cannot be expanded are left
// out and counted in bzSkippedFigures.
KV_EXPORT int32_t bzvchk(int32_t drawingDb, int32_t workDb, int32_t window, const double* stream, int32_t length,
                         const int32_t* cellAttributes, int32_t attributeCount, double* out, int32_t capacity,
                         int32_t* outLength);

// ---- the pass ----
// The hidden-line pass over rows of cells of the source window (current
// database): each row becomes a row record of workDb (rowRecords[i]) whose
// element records hold the row's figures projected as the window shows
// them, entered in the index of clone (a free slot: the source is cloned
// into it at its client size and released again on every way out; 0: a
// free slot is looked up, none: 1); then bhin0(type) and bhmh0 on the
// clone's box buffer. type 0 drawing generation, 1 image output. counts[i]
// cells of row i follow each other in cells; marks2[i] the hidden-surface
// and marks1[i] the keep-3D mark (-1 entered as 0); names at nameStride
// bytes, blank-padded, or (stride 0) an array of zero-terminated names. 0;
// 9999 interrupted; row failure x 1000 + 1; clone or box failure x 1000 +
// 2; source box x 1000 + 3; the kernel's code. Every setting it changes is
// put back on every way out.
KV_EXPORT int32_t bzczdpr(int32_t window, int32_t type, const int32_t* cells, const int32_t* counts,
                          const int32_t* marks2, const int32_t* marks1, const void* names, int32_t nameStride,
                          int32_t rows, int32_t clone, int32_t workDb, int32_t* rowRecords);
// One row: its row record in workDb (*rowRecord), its entry (key the row
// record, words 3 and 4 the marks) in clone's index, its wall mark in
// BzRowTable (name beginning with 壁 in a plan view), then bzczmn for each
// cell, with the window's back-face switch at 0 while hidden is exactly 0.
// 0; 2 no row record; attribute stack x 1000 + 1; index x 1000 + 3; cell
// failure x 1000 + 4.
KV_EXPORT int32_t bzzct2(int32_t window, const int32_t* cells, int32_t count, int32_t hidden, int32_t keep3D,
                         const char* name, int32_t nameLength, int32_t clone, int32_t workDb, int32_t* rowRecord);
// One cell: the figures the loaded box buffer holds under the cell,
// expanded for window, written as figures of workDb with element records
// chained into rowRecord and their boxes put into key set boxSet (the
// row's entry set). 0; 1 the cell's attributes refused by the stack; 2 an
// element record cannot be made. Figures that cannot be read, expanded or
// written are left out and counted.
KV_EXPORT int32_t bzczmn(int32_t cell, int32_t window, int32_t boxSet, int32_t workDb, int32_t rowRecord);

// The expansion the cells use (aozdpxSame's form); null puts aozdpxSame
// back. Tests watch the state through it.
typedef int32_t (*BzExpand)(int32_t window, int32_t element, double* out, int32_t capacity, int32_t* words,
                            int32_t* more);
KV_EXPORT void bzSetExpand(BzExpand expand);
// The first kernel stage the pass runs (bhin0's form); null puts bhin0 back.
typedef int32_t (*BzFirstStage)(int32_t type);
KV_EXPORT void bzSetFirstStage(BzFirstStage stage);

KV_END_C
