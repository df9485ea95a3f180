// Plane tests of faces, measures of single records, element tables,
// attribute contexts, boxes and face orientation for the solid engines and
// the figure store.
//
// Records are given by the address of their header word (int32 code, int32
// count of 8-byte words); a face (25, 26, 65, or 10026) holds its point-list
// word (point kind, number of values) at word 1, the values from word 2 and,
// for 25 and 65, its unit normal in the last three words. Statuses are also
// stored in azerr; eps is the kernel's length tolerance.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Whether a face is a valid plane polygon: *result 0 valid, 1 a point off the
// plane by more than eps, 2 the boundary crosses or touches itself, 3 fewer
// than three points or no plane. A stored normal (25, 65) is trusted; else
// the plane is fitted to all points. Returns 0; 5 for a point kind that is
// no closed point list a8StrideOf knows (result not written); 2 for a record that is no face; 10
// no work buffer; the crossing test's status.
KV_EXPORT int32_t a8PlChk(const double* face, int32_t* result);
// How two 3D faces (points of 3 doubles) meet: *kind 2 the planes meet and
// both faces reach the other's plane (line: a point and the point one unit
// along, moved through a vertex that only touches), 0 one plane, -1 apart.
KV_EXPORT void a8FaceCutLine(const double* a, const double* b, double* line, int32_t* kind);

// The points of one 3D record that carry a position of their own, following
// its members (2D records count nothing). 0; 2 when containers nest more
// than 100 deep (kept so: *count holds what was counted).
KV_EXPORT int32_t a8VertexCount(const double* record, int32_t words, int32_t* count);
// The length of an ellipse or elliptic arc (12, 13, 10012, 10013); the
// kernel's status, or 2 for another code (length not written).
KV_EXPORT int32_t a8EllLength(const double* record, double* length);

// ---- element tables, attribute contexts and boxes -----------------------------

// The addresses of a stream's curve records (kinds 4-21, either form) in
// stream order; sets, figure-information composites and composite curves are
// entered. 0; 1 when the table is full (*count not written); 2 for a damaged
// stream.
KV_EXPORT int32_t a8CurveTable(const double* stream, int32_t words, const double** table, int32_t capacity,
                               int32_t* count);
// The same for items: curves, composite curves whole, faces (25, 26, 65),
// polyfaces, polyhedra, texts (44, 47), dimension lines (140-143) and
// extensions (149); sets and figure-information composites entered, source
// texts (154) entered past their head (5 words in 2D form, 7 in 3D form).
KV_EXPORT int32_t a8ItemTable(const double* stream, int32_t words, const double** table, int32_t capacity,
                              int32_t* count);

// Attribute contexts: for each chosen record, the address of the entry of
// the context table (capacity words, *used of them filled) that holds the
// attribute state in force there, or null when none is. An entry is a push
// bracket: header 137 of count 1, a word whose low half is the number m of
// words that follow, then the attribute records (70-99), one a kind. Entries
// are unique; one table may serve several calls. inherit 0 reads the stream
// alone (the attribute stack saved, emptied and put back on every exit);
// otherwise the walk starts from the caller's state and leaves what the
// stream pushed. mode chooses the records: 0 faces (25, 26, 65, 213, the
// faces of polyfaces and polyhedra), 1 curves and faces, composite curves
// entered, 2 every item whole, with figure references (146) and vertex-list
// polyfaces (213). count must equal the records chosen. Statuses: 10 no work
// buffer; 1 the stack cannot be saved, pushed or popped; 2 the context table
// is full; 3 more or fewer records than count, a kind not accepted (a solid,
// for example), or a damaged stream. On failure *used is not written.
KV_EXPORT int32_t a8atgt(int32_t mode, int32_t inherit, const double* stream, int32_t words, const double** result,
                         int32_t count, double* table, int32_t capacity, int32_t* used);
KV_EXPORT int32_t a8atgtFaces(int32_t inherit, const double* stream, int32_t words, const double** result,
                              int32_t count, double* table, int32_t capacity, int32_t* used);
// The contexts of count wanted records (addresses inside the stream, in
// stream order); result i belongs to wanted i. 3 also when a wanted address
// is no record start the walk meets.
KV_EXPORT int32_t a8atgtTwin(int32_t inherit, const double* stream, int32_t words, const double* const* wanted,
                             const double** result, int32_t count, double* table, int32_t capacity, int32_t* used);

// The box of each listed record: a8ElemBoxes 6 doubles (z 0 for a 2D form),
// a8ElemBoxes2 4 (xmin, ymin, xmax, ymax) and only for 2D records (3 at the
// first 3D one, the entries before it filled). Entry i's address goes to
// boxAddresses[i]. A record the box routine finds nothing in gets zeros.
KV_EXPORT void a8ElemBoxes(const double* const* records, int32_t n, double* boxes, double** boxAddresses);
KV_EXPORT int32_t a8ElemBoxes2(const double* const* records, int32_t n, double* boxes, double** boxAddresses);

// ---- face orientation --------------------------------------------------------------

// Turns the 3D faces (25, 26, 65 of point kinds 8, 9, 14, 15) of a stream so
// that faces sharing an edge run along it in opposite directions, agreeing
// with the seed face (least box x, stream order on ties). destination has
// the source's words and may be the source. 0, also when a face has another
// point kind (nothing turned); 2 the faces are not connected through shared
// edges, or the stream is damaged (destination: the unchanged copy); 3 two
// faces still run one edge the same way (three faces on an edge, a
// one-sided surface); 10 no work buffer (the unchanged copy).
KV_EXPORT int32_t a8mnrm(const double* source, int32_t words, double* destination);

KV_END_C

#ifdef __cplusplus
// The name the solid engines call the face relation by.
inline void a8FaceRelation(const double* a, const double* b, double* line, int32_t* kind) { a8FaceCutLine(a, b, line, kind); }
inline int32_t a8FaceContexts(int32_t i, const double* s, int32_t w, const double** r, int32_t c, double* t, int32_t cap,
                              int32_t* u) { return a8atgtFaces(i, s, w, r, c, t, cap, u); }
inline int32_t a8RecordTable(const double* s, int32_t w, const double** t, int32_t c, int32_t* n) { return a8ItemTable(s, w, t, c, n); }
inline int32_t a8EllipseLength(const double* record, double* length) { return a8EllLength(record, length); }
inline int32_t a8FaceBoxes2D(const double* const* r, int32_t n, double* b, double** a) { return a8ElemBoxes2(r, n, b, a); }
#endif
