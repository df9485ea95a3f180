// Small builders the DXF readers call while they convert entities: the
// ellipse and elliptic-arc elements of a DXF ellipse, the tidying of a
// composite curve just built from a polyline or a boundary path, the
// difference of two planar loops, the shared-vertex test of two faces and
// the regrouping of a block's figure by attribute context.
//
// Records are given by the address of their header word (int32 code, int32
// count of 8-byte words). Imported blocks are outside data: every routine
// reads only words its records' counts admit, and a builder that refuses
// its input writes nothing.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The elliptic-arc element (13, count 18; 19 words in out) of a DXF
// ellipse: centre, major-axis vector from the centre, minor / major ratio,
// extrusion normal, start and end parameters in radians. Its last word is
// 1.0.
KV_EXPORT void a8DxfEla(const double* centre, const double* majorAxis, double ratio, const double* normal, double start,
                        double end, double* out);
// The whole ellipse element (12, count 15; 16 words in out), last word 1.0.
KV_EXPORT void a8DxfEln(const double* centre, const double* majorAxis, double ratio, const double* normal, double* out);

// Joins the runs of segments and open polylines of a composite curve (22,
// 23, 10022, 10023) in place into open polylines, the first point of a
// member left out when it lies within eps of the run's last point. One
// member left replaces the composite (a run of a closed composite becomes a
// closed polyline without a repeated last point). *length, the record's
// words, is read (the record must lie inside it) and set to the words the
// result takes. A record that is no composite curve, or whose members do not
// fit their counts, is left as it was.
KV_EXPORT void a8JoinComposite(double* record, int32_t* length);

// The first loop record minus the loop records of second (words long),
// through the planar loop Boolean (difference); its status, output and
// *written passed on.
KV_EXPORT int32_t a8LoopDiff(const double* first, const double* second, int32_t words, double* out, int32_t capacity,
                             int32_t* written);

// *touch 1 when some vertex of the second figure (a face 25 or a polyface
// 38 of faces) lies within eps of a vertex of the first, else 0. Only faces
// of point kinds 8 and 9 take part (kind 9 compared on x, y and z); other
// records are passed over. wordsA and wordsB bound the two records.
KV_EXPORT void a8FacesTouch(const double* a, int32_t wordsA, const double* b, int32_t wordsB, int32_t* touch);

// The figure's stream rewritten so that the records drawn under one
// attribute context stand together: loose records first, then each context
// once (its push bracket, its records in stream order, a pull when the
// context set any attribute). A leading set (35) or figure-information
// composite (48), either form, stays first with its count covering the
// output. out holds words words and may be stream itself. 0, or, also in
// azerr: 1 out too small or the attribute stack refused a level; 2 no work
// buffer; 3 the context gatherer failed; 4 the record gatherer failed; 5 the
// attribute stack cannot be saved. *written is set only on success; the
// attribute stack is as found on every exit.
KV_EXPORT int32_t a8zord(const double* stream, int32_t words, double* out, int32_t* written);

KV_END_C

#ifdef __cplusplus
// The names the DXF readers call these by.
inline void a8DxfEllipseArcElement(const double* c, const double* m, double k, const double* n, double s, double e,
                                   double* out)
{
    a8DxfEla(c, m, k, n, s, e, out);
}
inline void a8DxfEllipseElement(const double* c, const double* m, double k, const double* n, double* out)
{
    a8DxfEln(c, m, k, n, out);
}
inline void a8JoinCurveRuns(double* record, int32_t* length) { a8JoinComposite(record, length); }
#endif
