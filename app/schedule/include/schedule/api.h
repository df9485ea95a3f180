// What the construction schedule and animation (subsystem 36) offers its
// callers: the schedule command loop and its window, the schedule of a drawing
// set up, saved and reset, the motion-control checks of the figure edits, the
// tasks of elements and the light tasks, and the frame counter of the
// playback. An entry not bound keeps its neutral default, which writes no
// out-parameter: a caller that reads one presets the value it takes when the
// entry is unbound.
#pragma once

#include <cstdint>

#include "hlwaz/providerapi.h"

// X(result, name, (parameters), absent value, contract)
#define KV_SCHEDULE_API(X)                                                                                           \
    /* ---- the command loop and the schedule window ---- */                                                         \
    X(int32_t, CKMAIN, (int32_t * event, int32_t * pick), 0,                                                         \
      "the schedule command loop for the event and pick of the main loop; its status; 0 when unbound")               \
    X(int32_t, ckhopn, (int32_t * source, int32_t * code), 1,                                                        \
      "the schedule window's share of an input event; 0 consumed; 1 when unbound (not consumed)")                    \
    X(int32_t, ckOpenWindow, (void), 1,                                                                              \
      "opens the schedule window with its playback panel; 0, 1 when it cannot be shown; 1 when unbound")             \
    X(void, ckCloseWindow, (void), 0, "closes the schedule window; nothing when unbound")                            \
    X(int32_t, ckRefresh, (void), 1,                                                                                 \
      "reloads the schedule window from the drawing and redraws it; 0; 1 when unbound, nothing done")                \
    X(void, redockSchedule, (void), 0, "the schedule window docked beside the panes again; nothing when unbound")    \
    X(int32_t, scheduleFrame, (void), 0, "the playback's frame counter; 0 when unbound")                             \
    X(void, ckwdsp, (const int32_t* times, int32_t n), 0,                                                            \
      "the model shown in every view window at one schedule time (n 1) or over an interval (n 2), in the reference " \
      "unit; nothing when unbound")                                                                                  \
    /* ---- the schedule of a drawing ---- */                                                                        \
    X(int32_t, ckScheduleSetup, (int32_t mode), 0,                                                                   \
      "sets the schedule up for the drawing (mode 0 on opening); 0; 0 when unbound")                                 \
    X(int32_t, ckScheduleSave, (void), 0, "stores the schedule in the drawing; 0; 0 when unbound")                   \
    X(void, ckResetSchedule, (void), 0, "forgets the session's schedule on close; nothing when unbound")             \
    X(void, scheduleDateChanged, (void), 0,                                                                          \
      "the schedule date changed: the attribute displays that follow it are rebuilt; nothing when unbound")          \
    /* ---- the schedule side of the figure edits ---- */                                                            \
    X(int32_t, ckDeleteGuard, (const int32_t* keys, int32_t count), 0,                                               \
      "non-zero when a key is the guide line of a record not among the keys, or too many are; 0 while not "          \
      "built (nothing refused)")                                                                                     \
    X(int32_t, ckMoveGuard, (const int32_t* keys, int32_t count, int32_t* users, int32_t capacity, int32_t* n), 0,   \
      "non-zero when a key follows a guide line not among the keys, or a list overflows; the records "               \
      "following a key from outside into users (at most capacity, *n of them); 0 when unbound, *n untouched")        \
    X(void, ckStripCopies, (const int32_t* keys, int32_t count), 0,                                                  \
      "the copies' task versions and guide links dropped; nothing when unbound")                                     \
    X(int32_t, ckHasTask, (int32_t key), 0, "1 when the element key is linked to a task, else 0; 0 when unbound")    \
    X(int32_t, ckEditHook, (int32_t element, int32_t figure, int32_t * window, int32_t * event), 0,                  \
      "the property dialog of the element's first task, figure picked; 0 not linked, else the dialog's "             \
      "result; the ending event in *window, *event; 0 when unbound")                                                 \
    X(int32_t, ckGetGuideLine, (int32_t option, int32_t * guide), 1,                                                 \
      "the guide line of a figure option element; 0; 1 not an option element; 2 unread; 1 when unbound")             \
    X(int32_t, ckReadGuideLine, (int32_t option, float* fractions, double* out, int32_t capacity, int32_t* n), 1,    \
      "the guide line's stream and start and end fractions of a figure option element; 0 (*n 0 without "             \
      "one); 1 unread; 1 when unbound")                                                                              \
    /* ---- tasks ---- */                                                                                            \
    X(int32_t, lightTaskGet, (int32_t record, double* position, double* aim), 1,                                     \
      "ckLightTaskGet: the position and aim point (3 doubles each) of a light task's parameter block; 0; 1 when "    \
      "unbound, nothing read")                                                                                       \
    X(int32_t, lightTaskPut, (int32_t record, const double* position, const double* aim), 1,                         \
      "ckLightTaskPut: writes them back; 0; 1 when unbound, nothing written")                                        \
    /* ---- the light tasks' options and guide lines, read by the light command ---- */                              \
    X(int32_t, ckGetLightOption, (int32_t figure, int32_t n, double* words, int32_t capacity, int32_t* length), 1,   \
      "the n-th (from 0) light option (element 103) of the light tasks on a light's figure, at most capacity "       \
      "words; 0; 1 no such option; 1 when unbound (a plain light)")                                                  \
    X(int32_t, ckPutLightOption, (int32_t figure, int32_t n, const double* words, int32_t length), 1,                \
      "writes that option back; 0; 1 when unbound, nothing written")                                                 \
    X(int32_t, ckLightOptionGuide, (const double* option, int32_t length), 0,                                        \
      "the guide line record the words of a light option (a code-103 element) name; 0 none; 0 when unbound")         \
    /* ---- the in-cell choice list ---- */                                                                          \
    X(int32_t, bxCellComboChoice,                                                                                    \
      (int32_t window, int32_t pane, int32_t row, int32_t column, int32_t field, const char* const* texts,           \
       int32_t count, int32_t* index, char* text, int32_t capacity, int32_t* length, int32_t* eventWindow,           \
       int32_t* event),                                                                                              \
      1,                                                                                                             \
      "a drop-down of the texts over cell (row, column) of the field; 0 chosen (*index, the text and its length); "  \
      "1 cancelled; 5 not shown; 10 no such window; the ending event out; 1 when unbound")                           \
    X(int32_t, bxCellDropList,                                                                                       \
      (int32_t window, int32_t pane, int32_t field, int32_t row, int32_t column, const char* const* texts,           \
       int32_t count, int32_t* index, char* text, int32_t capacity, int32_t* length, int32_t* eventWindow,           \
       int32_t* event),                                                                                              \
      1, "the same list with the field before the cell; 1 when unbound")

// Turns the list above into the type ScheduleApi; api.cpp passes the same list to the defining
// macro, so a new entry needs just one new X row. The absent value must be a result callers
// already handle: ckhopn gives 1, not consumed, so the event goes on to others, and ckDeleteGuard
// gives 0, so nothing is refused. A 0 from an unbound ckMoveGuard leaves *n unwritten, so the
// caller must set it to 0 beforehand. Changing a row's parameters affects the provider and the
// callers alike, and they must be built against the same list.
KV_PROVIDER_API(ScheduleApi, KV_SCHEDULE_API);

namespace kv::schedule {
// Callers reach the entries through this reference, as in api().ckHasTask(key), and need not ask
// first whether the schedule is bound: an unbound ckHasTask answers 0, no task. Where the absent
// value equals a real result, the two cannot be told apart: bxCellComboChoice gives 1 both when
// the user cancels and when nothing is bound, and ckScheduleSave gives 0 both when it has stored
// the schedule and when nothing was there to store it. It is inline because the header may be
// included in many source files.
inline const ScheduleApi& api() { return ::kv::lateTable<ScheduleApi>().get(); }
}  // namespace kv::schedule
