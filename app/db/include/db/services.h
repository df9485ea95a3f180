// Services the figure store and database access take from subsystems that
// are built later (annotation and text geometry, the expansion engine).
// Their owners fill the entries at start-up; an empty entry answers as the
// callers' failure status says, and tests put doubles in.
#pragma once
#include <stdint.h>

extern "C" {

struct FigureServices {
    // agmojnR: the four corners of a text element's frame in model
    // coordinates (12 doubles for a 3D element, 8 for a 2D one); 0 on
    // success. Missing: 1 (the text's extent cannot be computed).
    int32_t (*textCorners)(const double* textElement, double* corners);
    // agGetIntOption: integer expansion option 0-37 into *value; 0, or 1 for
    // a number outside that range. Missing: 1.
    int32_t (*intOption)(int32_t number, int32_t* value);
};

}

namespace kv::db {

// Installs the entries (copied); nullptr empties them all.
void setFigureServices(const FigureServices* services);
const FigureServices& figureServices();
// Calls through the table with the neutral answers of empty entries.
int32_t serviceTextCorners(const double* textElement, double* corners);
int32_t serviceIntOption(int32_t number, int32_t* value);

}  // namespace kv::db
