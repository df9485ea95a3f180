// The walk-through panel (sub-window 207) laid over the bottom left of a
// view window: plays the walk-through of the work file forwards, backwards
// and endlessly, steps it with a slider, resamples it to a frame count,
// loads and saves it as *.avb files, and in its video mode writes it as a
// video at a frame rate and duration.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Settings kept while the program runs: the wanted number of frames (0 the
// records as stored, else 2..100000), the pause after a played frame in
// milliseconds (0..10000), the frame count the video panel's seconds refer
// to, and the video's frames per second (positive; 24.0 at start).
KV_EXPORT extern int32_t awWalkFrameCount;
KV_EXPORT extern int32_t awWalkDelay;
KV_EXPORT extern int32_t awWalkTotalFrames;
KV_EXPORT extern double awWalkFps;

// The current view window plays the walk-through in fileName (nameLength
// bytes; 0 asks for an *.avb file in the folder of "DBSERVER"). The work
// file is named first when it has none. sourceOut and eventOut receive the
// event that closed the panel.
KV_EXPORT void awWalkScriptEntry(const char* fileName, int32_t nameLength, int32_t* sourceOut, int32_t* eventOut);

// Shows the walk-through of fileName (copied over the work file unless it
// is the work file) in view window `window` and runs the panel until it
// closes; an event outside it that closed it is left in sourceOut and
// eventOut. 0 closed; 1 (azerr 1) the walk-through cannot be read or the
// panel not built.
KV_EXPORT int32_t awmvsc(int32_t window, const char* fileName, int32_t nameLength, int32_t* sourceOut,
                         int32_t* eventOut);

// The video panel's seconds at a frame position: the total, the elapsed
// and the remaining whole seconds of awWalkTotalFrames at awWalkFps.
KV_EXPORT void awWalkSeconds(int32_t position, int32_t* total, int32_t* elapsed, int32_t* remaining);

// Copies a walk-through file byte for byte over target: written beside it
// and renamed into place. 0; 1 (both files left as they were) when it
// cannot be read or written.
KV_EXPORT int32_t awWalkCopyFile(const char* source, const char* target);

// The settings back to their start values (tests and a new session).
KV_EXPORT void awWalkReset(void);

}  // extern "C"
