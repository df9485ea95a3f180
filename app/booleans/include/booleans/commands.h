// The figure commands of the solid Boolean operations: figures read with
// the attributes of their cells, and a list of figures combined by one
// operation figure after figure. C linkage; statuses are also left in azerr.
#pragma once

#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// Reads the stored figure into buffer (capacity words) as a run: behind the
// push (137) of its cell's item data when the cell has some, then the
// figure's stream, then an empty pull (138). *context n + 2 with n words
// of item data (0 without), *bare the figure's stream inside the buffer,
// *bareWords its words, *runWords the run's. 0; -50 the figure cannot be
// read (or does not fit).
KV_EXPORT int32_t avReadCellFigure(int32_t figure, double* buffer, int32_t capacity, int32_t* context, double** bare,
                                   int32_t* bareWords, int32_t* runWords);

// Combines the figures of keys (count of them, figure 1 first) by the
// operation through avoprt, figure 1 with the second, the result with the
// third and so on; work is a list of the same capacity. The last `added`
// keys are the ones just appended. A union moves a figure that meets none
// of the running result behind the others and tries it again later; the
// other operations drop a figure that misses (its display rebuilt, keys and
// count shortened). A running result that became empty (a difference whose
// figure swallowed figure 1) is the result: the figures after it are kept.
// *result and *resultWords the combined stream inside buffer, *context
// figure 1's context words. 0; -50 a figure cannot be read; -10 figures
// that do not interact (*result figure 1's run when figures were added);
// another driver status (*result figure 1's run).
KV_EXPORT int32_t avCombineFigures(int32_t operation, int32_t* keys, int32_t* count, int32_t* work, double* buffer,
                                   int32_t capacity, int32_t added, double** result, int32_t* resultWords,
                                   int32_t* context);

// Stores the elements of a Boolean result: the first into the figure
// target (a key of 0 or less: a new figure), each further one as a new
// figure, each with the attribute state in force at it (its brackets and
// the state at entry); a target that is not a composite takes plain
// figures, else composites. keys the figures in order, *made their number.
// 0; 1 keys full; callee x 1000 + 2 (the attribute state), 3 (storing or
// making a plain figure), 4 (adding attributes), 5 (a composite write),
// 6 (pushing a bracket).
KV_EXPORT int32_t avStoreResult(int32_t target, const double* stream, int32_t words, int32_t* keys, int32_t capacity,
                                int32_t* made);

// The opening cut: a picked cutter subtracted from the targets of each pass
// (the count keys of selection first, then picked ones), one undo step a
// pass; window and event are the point input's pair. 0 when the user
// leaves; 1 (azerr) when *count exceeds capacity, before anything is shown.
KV_EXPORT int32_t AV1CUT(int32_t* window, int32_t* event, int32_t* selection, int32_t capacity, int32_t* count);

// Shows each of the n figures as a red temporary preview; previews their
// ids, *made how many (0 when capacity is below n). Always 0.
KV_EXPORT int32_t av1cutDT(const int32_t* keys, int32_t n, int32_t* previews, int32_t capacity, int32_t* made);

// The cut's two inputs: a pick of the cutter and a selection of targets
// (the point input's pick and the layers' selection; tests replace them).
struct avCutInput {
    int32_t (*pick)(int32_t* window, int32_t* event, int32_t* keys, int32_t capacity, int32_t* count);
    int32_t (*select)(int32_t* window, int32_t* event, int32_t* keys, int32_t capacity, int32_t* count);
};
// Replaces the inputs (a copy is kept); null puts back the own.
KV_EXPORT void avSetCutInput(const struct avCutInput* routines);

// The set operation's choices kept between uses: figure 1 and the other
// figures deleted (1) or kept (0) after it; the view window it runs in (0:
// the current one).
KV_EXPORT extern int32_t avDeleteFirst;
KV_EXPORT extern int32_t avDeleteOthers;
KV_EXPORT extern int32_t avModeWindow;
KV_EXPORT void avSetModeWindow(int32_t window);

// The set operation on the edit command's count selected figures: checks
// them, runs the figure-processing mode and stores its result as new
// figures (created, at most createdCapacity) in one undo step captioned by
// the operator; deleted the source figures the caller deletes. status and
// event the command's words. 0 (also when the user cancelled or left); 1
// created full; else the failure, reported: -50, -20 a member figure or a
// user hatching not first, -10 figures that do not meet, -54 no cell, or
// the mode's status.
KV_EXPORT int32_t avzwa0(const int32_t* selection, int32_t count, int32_t* created, int32_t createdCapacity,
                         int32_t* createdCount, int32_t* deleted, int32_t* deletedCount, int32_t* status,
                         int32_t* event);

// The figure-processing mode (sub-window 97) over count figures; list the
// figures that take part (listCount), buffer the computation's area and
// *result its result inside it, *context figure 1's cell-attribute length
// (0 for a union), *userHatch the 1-based position of a user hatching. 0 OK
// with a result; -1 cancelled or the panel closed; 9 left by event 999 or
// another window; 40 OK without a result; 1 list full; 3 no view frame or
// thumbnail; 6 the panel; 20 no memory; 30 a display box; 50 a read; else
// the computation's failure.
KV_EXPORT int32_t avzhyo(int32_t* figures, int32_t count, int32_t* list, int32_t listCapacity, int32_t* listCount,
                         double* buffer, int32_t bufferDoubles, double** result, int32_t* resultWords, int32_t* context,
                         int32_t* userHatch, int32_t* status, int32_t* event);

// figure 0: box (xmin, ymin, xmax, ymax) emptied; else grown by the 2D box
// under which the mode's window shows figure. 0; -1 no box.
KV_EXPORT int32_t avFigureBox(int32_t figure, double* box);

// Frames fields 4 and 5 of sub-window `window` and draws the two 64 x 64
// one-bit thumbnails 2 pixels inside them.
KV_EXPORT void avDrawThumbnails(int32_t window, int32_t pane, const int32_t* colours, int32_t base,
                                const uint16_t* first, const uint16_t* others);

// The mode's inputs: the wait for a pick or a panel event (the edit
// commands' pick loop) and the field and column of a panel click.
struct avModeInput {
    int32_t (*wait)(int32_t* window, int32_t* event, int32_t* keys, int32_t capacity, int32_t* count);
    void (*cell)(int32_t* field, int32_t* column);
};
// Replaces the inputs (a copy is kept); null puts back the own.
KV_EXPORT void avSetModeInput(const struct avModeInput* routines);

KV_END_C
