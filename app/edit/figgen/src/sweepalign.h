// The sweep alignment: the input given first moved onto the one given last
// and, in 3D, turned about the sweep direction by a reference click and a
// drag.
#pragma once
#include <stdint.h>

namespace kv::figgen {

enum class AlignEnd { Finish, Restart, End, Failed };

struct AlignInput {
    double* record;       // header, parent (np words), guide (ng words), ...
    int32_t np, ng;
    const double* parentCopy;  // the inputs as given, unmoved
    const double* guideCopy;
    bool guideLast;       // the guide was given last: the parent moves
    bool solid;
    int32_t choice;       // SweepGuideChoice of the command
    int32_t overlayAtStart;
    double* work;         // 300000 doubles
    int32_t workWords;
};

// Finish: the record moved in place; Restart: a queued command (both
// inputs to be forgotten); End: no record (after a cancel the source is 0
// and the event -1); Failed: status 2 (the parent does not expand, or the
// solid's overlay was refused).
AlignEnd sweepAlign(const AlignInput& in, int32_t* source, int32_t* event);

}  // namespace kv::figgen
