// What the screen toolkit takes from subsystems that are not built yet (the
// figure store, the drawing-database layer's start and end, the image
// output). Each is a function pointer installed by its owner at start-up;
// while one is missing the toolkit does what the entry says and claims
// nothing more.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct FormsServices {
    // a7ReadFigure: the figure of a record as an element stream (capacity and
    // length in 8-byte words); missing: 1, nothing read.
    int32_t (*readFigure)(int32_t record, double* stream, int32_t capacity, int32_t* length, int32_t* status);
    // a7CheckStream: stores a stream as a figure record of the current
    // database (*record 0: a new one, its id given back); missing: 1, nothing stored.
    int32_t (*checkStream)(int32_t* record, const double* stream, int32_t length);
    // A7CPU: replaces the stream of a figure record; missing: 1, nothing changed.
    int32_t (*replaceStream)(int32_t record, const double* stream, int32_t length);
    // biReadImage: an image file as an element stream; missing: this folder's
    // own reader (BMP files).
    int32_t (*readImage)(const char* path, double* stream, int32_t capacity, int32_t* words);
    // b4DbInit / b4DbTerm on the current database; missing: nothing.
    void (*dbInit)(void);
    void (*dbTerm)(void);
};

// Installs the services (copied); nullptr removes them all.
void bxSetFormsServices(const FormsServices* services);
const FormsServices& bxFormsServices();
// The names of the entries still missing.
std::vector<std::string> bxMissingFormsServices();
