// Upgrade steps of stored figures, run by the shell's version loop when an
// older drawing is opened: the roughness value of curves and rotation
// elements (version 6), the U angle of texts (7), the hatching layout (8),
// text reference points moved by the font's descent (14) and by their
// placement (16), and texts of font kinds 2 and 6 bracketed with a solid
// line type and a thin width (17).
//
// Every step visits the figure records 1 through the count of m_a2qpcn,
// reads each in its own coordinates, converts it and writes it back. A
// figure that cannot be read, grown, converted or written is reported on
// the diagnostic channel ("DPR ERROR !!", "BUFF ERROR !!", "a7cpx ERROR !!"
// with the id or capacity) and left as it was; the step goes on. A step
// returns 1 (azerr 1) only when it cannot start (no work memory), so that a
// retry never converts a figure twice.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Version 7 to 8: every text attribute's U angle becomes 0.
KV_EXPORT int32_t a7gtoh(void);
// Version 8 to 9: the first hatching of every figure in the current layout.
KV_EXPORT int32_t a7htoi(void);
// The U angle of every text attribute of a stream, at any depth, set to 0.
// 0 one was found; 1 none; 2 a kind without description or a bad layout.
KV_EXPORT int32_t a7TextAngleToH(double* stream, int32_t length);
// The first top-level hatching (130, 10130) of a stream rewritten in the
// current layout in place, a pattern hatching (136) when it matches the
// hatch list. 0 (*length updated); 1 none; 2 it would not fit capacity; 3
// the hatch-list lookup or a line-type conversion failed, or the hatching
// is damaged.
KV_EXPORT int32_t a7htoi1(double* stream, int32_t capacity, int32_t* length);

// Version 6 to 7.
KV_EXPORT int32_t a7DBcnv6(void);
// One figure record: 0, or 1 when a composite's stream cannot be walked.
KV_EXPORT int32_t a7cnv6Fig(int32_t figure);
KV_EXPORT int32_t a7ftg(int32_t figure);
// Versions 14 to 15, 16 to 17 and 17 to 18.
KV_EXPORT int32_t a7DBcnv14(void);
KV_EXPORT int32_t a7DBcnv16(void);
KV_EXPORT int32_t a7DBcnv17(void);
// Step 17 on one stream or one group (prelude, element, trailer): *outLength
// 0 when nothing changed. 0; 1 no room; 2 a distance text without a text or
// a text without a text attribute, or a damaged stream; 3 the attribute
// merge failed.
KV_EXPORT int32_t a7cnv17Stream(const double* input, int32_t length, double* output, int32_t capacity,
                                int32_t* outLength);
KV_EXPORT int32_t a7cnv17Group(const double* group, int32_t length, double* output, int32_t capacity,
                               int32_t* outLength);

KV_END_C

#ifdef __cplusplus
namespace kv::db {
// The figure loop of the upgrade steps for steps of other folders: each
// figure (attribute records left out) read whole in its own coordinates
// into one buffer that grows by 10000 words, and handed to visit(context,
// id, buffer, length, capacity); failures reported as above. 0; 1 (azerr 1)
// no work memory to start.
using FigureVisit = void (*)(void* context, int32_t id, double* buffer, int32_t length, int32_t capacity);
int32_t eachStoredFigure(const char* level, FigureVisit visit, void* context);
}  // namespace kv::db
#endif
