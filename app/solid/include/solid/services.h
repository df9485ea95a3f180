// What the loop, plane and region kernels take through their table from the
// subsystems above them: the graphics expansion engine, the curve tessellation,
// the element evaluator, the loop kernel's face clip, two flags of the
// figure commands and the material settings, and the projection of drawing
// generation. The solid Booleans are reached through their own table
// (booleans/api.h).
//
// Each entry is a function pointer with a neutral default (stated per entry):
// the absent value the caller expects, else a failure status and no effect.
// Owners install theirs at start-up (the graphics subsystems from their own
// start-up: this library never links them); tests install doubles. An entry
// left null in what is installed keeps its default, so callers never meet a
// null.
//
// Streams are arrays of 8-byte words (held as doubles); lengths and
// capacities count 8-byte words.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
#include <vector>

#include "hlwaz/latebound.h"
#endif

#include "hlwaz/export.h"

KV_BEGIN_C

struct SolidServices {
    // ---- graphics expansion engine -------------------------------------------
    // (the expansion, the options, the boxes and the outline converters are
    // the engine's own table, graphics/api.h)
    // The engine's hatch mode (0 filled, 1 hatch lines, 2 records with their
    // outline flattened). Default: reads 0, writes ignored.
    int32_t (*agGetHatchMode)(void);
    void (*agSetHatchMode)(int32_t mode);

    // ---- curve tessellation ----------------------------------------------------
    // agampv: the polyface and polyhedron groups of a stream rewritten with a
    // normal after every face vertex (kind 9), averaged over the faces that
    // share the vertex. 1 when the output is full. Default: 2, nothing written.
    int32_t (*agampv)(const double* stream, int32_t words, double* out, int32_t capacity, int32_t* written);
    // agNurbsRev: a NURBS record (18, 19, 10018, 10019) of `length` words
    // copied to out and reversed there; 5 for another code. Default: 5,
    // nothing written.
    int32_t (*agNurbsRev)(const double* record, int32_t length, double* out);
    // agBezElemLength: the length of a Bezier record (16, 17 or the 2D
    // forms), each cubic piece integrated until it changes by less than
    // precision x 0.001. Default: 2, length 0.
    int32_t (*agBezElemLength)(const double* record, double precision, double* length);

    // ---- element evaluation ---------------------------------------------------------
    // aegp: the stream projected into the view plane of system (12 doubles)
    // as a 2D stream; range = two single-precision limits, options = six
    // option words. 1 when the capacity is too small. Default: 2.
    int32_t (*aegp)(const double* system, double value, const float* range, const int32_t* options,
                    double tolerance, const double* stream, int32_t words, double* out, int32_t capacity,
                    int32_t* wordsOut);
    // aeSetProjFlag: the evaluator's projection flag. Default: ignored.
    void (*aeSetProjFlag)(int32_t value);

    // agstol0 counting points: one 3D outline record (circle, arc, ellipse, Bezier, spline) of
    // `words` words flattened at the current chord tolerance into a bare
    // point list, *stride doubles a point (3 asked, the stride used back);
    // *count the points. Default: 2, nothing written.
    int32_t (*flattenOutlinePoints)(const double* record, int32_t words, int32_t* stride, double* points, int32_t capacity,
                       int32_t* count);
    // agrdGetSETwin: the start and end point of a 2D path and the directions
    // of travel there; any output may be null. Default: 2, nothing written.
    int32_t (*agrdGetSETwin)(const double* stream, int32_t words, double* start, double* startDirection, double* end,
                             double* endDirection);

    // ---- figure commands and material settings --------------------------------------
    // FigPointsAdmitted: 1 while point elements count as curves and surfaces.
    // FigDimMode: the current window's figure dimension mode (2: 2D forms).
    // Default: 0 both.
    int32_t (*figPointsAdmitted)(void);
    int32_t (*figDimMode)(void);

    // ---- point input and figure settings --------------------------------------------
    // aqSnapProj: the projection of the window the snap search is searching
    // (1 parallel, 2 perspective); *distance its perspective distance.
    // Default: 1, distance 1.
    int32_t (*aqSnapProj)(double* distance);
    // apmcnv / apDimCnv: an old text (42, 10042) / old dimension line (147,
    // 10147) rewritten in the current layout at out (room in words), *words
    // written; 0, 1 or 2 no room, 5 another code. Default: 5.
    int32_t (*apmcnv)(const double* record, double* out, int32_t room, int32_t* words);
    int32_t (*apDimCnv)(const double* record, double* out, int32_t room, int32_t* words);

    // ---- groups, view windows, model display and point input -----------------------
    // GroupCount: the number of groups of the current drawing. Default: 0.
    int32_t (*groupCount)(void);
    // GroupsByName: the numbers (1 to the group count) of the groups whose
    // name matches (length, or -1 for a terminated name); 1 when more than
    // capacity match. Default: 0 with *count 0 (no such group).
    int32_t (*groupsByName)(const char* name, int32_t length, int32_t* numbers, int32_t capacity, int32_t* count);
    // awGetWorkPlane: window n's work plane in the current coordinate system
    // (origin and the axes X, Y, Z: 12 doubles). Default: the world XY plane.
    void (*awGetWorkPlane)(int32_t window, double* plane);
    // alesst: entries of the window's element index of one mode and kind, 5
    // int32 each (record, its type code, the group owning it, a reserved
    // word, the element list), in portions: *cursor 0 starts and is 0 after
    // the last. Default: 0 with no entries.
    int32_t (*alesst)(int32_t mode, int32_t kind, int32_t window, int32_t* entries, int32_t capacity,
                      int32_t* count, int32_t* cursor);
    // aoIdxListAll: the element records of an element list, in portions as
    // alesst. Default: 0 with none.
    int32_t (*aoIdxListAll)(int32_t list, int32_t* elements, int32_t capacity, int32_t* count, int32_t* cursor);
    // aoElemRecordByView: the first `words` words of an element's display
    // record as seen in a view function. 0 on success. Default: 2.
    int32_t (*aoElemRecordByView)(int32_t figure, int32_t element, int32_t view, double* buffer, int32_t words);
    // aoElemGeomByView: the display geometry of an element for a view
    // function as a stream of *words words; 1 when capacity is too small.
    // Default: 2, nothing written.
    int32_t (*aoElemGeomByView)(int32_t element, int32_t view, double* buffer, int32_t capacity, int32_t* words);
};

// Installs the entries (copied); null entries, or a null table, keep or
// restore the defaults.
KV_EXPORT void a8SetSolidServices(const struct SolidServices* services);
// The installed entries, every one callable.
KV_EXPORT const struct SolidServices* a8GetSolidServices(void);

KV_END_C

#ifdef __cplusplus
namespace kv::solid {
inline const SolidServices& services() { return *a8GetSolidServices(); }
}  // namespace kv::solid
KV_LATE_TABLE_OF(SolidServices);
#endif
