// The sounds of the sound tasks: each task of the row "音声" plays its file
// while the schedule's current time lies in its interval (bounds included),
// a "?" before the path playing it in a loop.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

// At most this many sounds play at once.
constexpr int32_t kCkMaxSounds = 100;
// A longer stored path is refused.
constexpr int32_t kCkMaxSoundPath = 257;

KV_BEGIN_C

// The sounds for t: started on entering a task's interval, a repeating one
// that ended played again, stopped and closed on leaving it. Nothing while
// no current time is set. 0; 1 (azerr 1) a task's path was longer than
// kCkMaxSoundPath (that task skipped, the others done).
KV_EXPORT int32_t ckSoundMove(int32_t t);
// Every sound stopped and closed (the drawing closes).
KV_EXPORT void ckStopSounds(void);
// The tasks whose sounds are open, at most capacity; their number.
KV_EXPORT int32_t ckSoundTasks(int32_t* tasks, int32_t capacity);

KV_END_C
