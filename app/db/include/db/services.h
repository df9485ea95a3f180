// Services the figure store and database access take from subsystems that
// are built later (annotation and text geometry, the expansion engine, the
// loop kernels, the view windows, the figure settings, attributes and memos,
// the record copy and the exchange import, the shell's drawing slots).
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
    // The shell's current drawing slot, 1-10, 0 when none is current.
    // Missing: 1 (one drawing).
    int32_t (*currentDrawingSlot)(void);
    // awGetViewFrame: the view frame (12 doubles) of window n (1-100) and the
    // coordinate system it is given in; 0. Missing: 1 (no view to take).
    int32_t (*viewFrame)(int32_t window, int32_t* system, double* frame);
    // awDropMatrixCache(n, cs): drops cached view matrices; (0, 0) all.
    // Missing: nothing to drop.
    void (*dropViewMatrices)(int32_t window, int32_t system);
    // agExpand: an element stream expanded into a primitive stream; 0, 1 the
    // buffer is too small, other values other failures. Missing: 2.
    int32_t (*expand)(const double* stream, int32_t length, double* buffer, int32_t capacity, int32_t* outLength);
    // a8PlChk: plane check of a face; 0 when it ran, *notPlanar non-zero for
    // a face that is not planar. Missing: 1 (it cannot run).
    int32_t (*planeCheck)(const double* face, int32_t* notPlanar);
    // a6lgs2 / a6lgs3: signed area of a closed 2D outline stream, area
    // vector of a closed 3D one; 0. Missing: 1.
    int32_t (*outlineArea2d)(const double* outline, int32_t length, double* area);
    int32_t (*outlineArea3d)(const double* outline, int32_t length, double* areaVector);
    // apmcnv / apOldDimCnv: an old text (42, 10042) or old linear dimension
    // (147, 10147) in the current layout at out (capacity in words), *words
    // written; 0, 2 no room, other codes failures. Missing: 5.
    int32_t (*convertOldText)(const double* element, double* out, int32_t capacity, int32_t* words);
    int32_t (*convertOldDimension)(const double* element, double* out, int32_t capacity, int32_t* words);
    // ARGIDAT: the display text of an attribute item of an element into
    // buffer (capacity in bytes), *length its bytes; 0. Missing: 9 (no
    // attribute items to look up).
    int32_t (*attributeText)(int32_t element, int32_t item, int32_t third, char* buffer, int32_t capacity,
                             int32_t* length);
    // b4DeleteTree: deletes the records and everything they own; 0, or 1-3
    // the failing stage. Missing: 1 (nothing deleted).
    int32_t (*deleteTree)(const int32_t* ids, int32_t n);
    // b4MarkedOwner: the copy of a record in the running copy session, 0 when
    // it is not copied. Missing: 0.
    int32_t (*markedOwner)(int32_t record);
    // ceMapId / ceMapPacked: the exchange import's translation of an element
    // id (0 none) and of a packed value. Missing: 0 / the value itself.
    int32_t (*importMapId)(int32_t id);
    int32_t (*importMapPacked)(int32_t value);
};

}

namespace kv::db {

// Installs the entries (copied); nullptr empties them all.
void setFigureServices(const FigureServices* services);
const FigureServices& figureServices();
// Calls through the table with the neutral answers of empty entries.
int32_t serviceTextCorners(const double* textElement, double* corners);
int32_t serviceIntOption(int32_t number, int32_t* value);
int32_t serviceDrawingSlot();
int32_t serviceViewFrame(int32_t window, int32_t* system, double* frame);
void serviceDropViewMatrices(int32_t window, int32_t system);
int32_t serviceExpand(const double* stream, int32_t length, double* buffer, int32_t capacity, int32_t* outLength);
int32_t servicePlaneCheck(const double* face, int32_t* notPlanar);
int32_t serviceOutlineArea2d(const double* outline, int32_t length, double* area);
int32_t serviceOutlineArea3d(const double* outline, int32_t length, double* areaVector);
int32_t serviceConvertOldText(const double* element, double* out, int32_t capacity, int32_t* words);
int32_t serviceConvertOldDimension(const double* element, double* out, int32_t capacity, int32_t* words);
int32_t serviceAttributeText(int32_t element, int32_t item, char* buffer, int32_t capacity, int32_t* length);
int32_t serviceDeleteTree(const int32_t* ids, int32_t n);
int32_t serviceMarkedOwner(int32_t record);
int32_t serviceImportMapId(int32_t id);
int32_t serviceImportMapPacked(int32_t value);

}  // namespace kv::db
