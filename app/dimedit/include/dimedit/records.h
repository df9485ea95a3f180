// The dimension records (codes 140 to 143, their 2D forms 10140 to 10143,
// and the wrapper 149 / 10149 around one of them) read word by word.
//
// A stored figure is outside input: bqsnRecordInfo admits a record only when
// every count in it holds inside the words given, and every other routine of
// the subsystem reads only the positions it admitted.
//
// Positions are word indices counted from the element's own head word; for a
// wrapper they already include the one word of its head, so they address the
// inner record's words directly. A position that a kind lacks is -1.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

enum {
    kDimLinear = 0,
    kDimAngular = 1,
    kDimDiameter = 2,
    kDimRadius = 3,
};

struct DimRecordInfo {
    int32_t dim;           // 3, or 2 for the 10000 forms
    int32_t kind;          // kDimLinear .. kDimRadius
    int32_t wrapped;       // 1 inside a 149 wrapper
    int32_t inner;         // the inner record's head word (0, or 1 in a wrapper)
    int32_t innerCount;    // N, the inner record's count
    int32_t words;         // the element's words in all, head included
    int32_t t;             // the text attribute's last word
    int32_t frame;         // placement or value-text frame (12 or 6 words)
    int32_t height;        // extension overshoot (140) or arc radius (141)
    int32_t textOffset;    // value-text offset
    int32_t marker;        // marker kind and first size
    int32_t marker2;       // second marker size and decimals
    int32_t basePoint;     // B of 140, the arc point of 141
    int32_t direction;     // D of 140
    int32_t extension;     // E of 140
    int32_t slots;         // first point slot of 140
    int32_t points;        // P of 140, else 0
    int32_t stride;        // point slot size: 9, or 7 in 2D
    int32_t sideFlags;     // the two side flags of 141
    int32_t line1;         // first point of line 1 of 141 (after its head)
    int32_t line2;         // first point of line 2 of 141
    int32_t unitDir;       // U of 142 / 143
    int32_t embedded;      // head of the embedded circle or arc of 142 / 143
    int32_t embeddedCode;  // its code
    int32_t radius;        // its radius word, -1 when neither circle nor arc
    int32_t modeWord;      // mode pair at N - 1 of 141 to 143
    int32_t valueWord;     // fixed value at N of 141 to 143
    int32_t formatWord;    // the wrapper's format word
    int32_t formatText;    // first word of its format text
    int32_t formatLength;  // L, its bytes
};

// Reads the element at word index of stream (length words in use) into
// *info. 0; 3 (azerr 3) when it is no dimension record or one whose counts
// do not hold inside the stream, *info then cleared.
KV_EXPORT int32_t bqsnRecordInfo(const double* stream, int32_t length, int32_t index, struct DimRecordInfo* info);

// The gap between a linear dimension's measured points and the starts of
// their extension lines, and the extension mode, as the first point gives
// them: mode 0 and gap 0 when its extension length is exactly 0, else mode 3.
// 0; 3 (azerr 3) a refused record or no linear dimension.
KV_EXPORT int32_t bqsnGapOf(const double* stream, int32_t length, int32_t index, double* gap, int32_t* mode);

KV_END_C

#ifdef __cplusplus
namespace kv::dimedit {

// An admitted record over its stream: positions and typed reads of them.
class DimRecordView {
public:
    DimRecordView(const double* stream, int32_t length, int32_t index)
        : base_(stream ? stream + index : nullptr), status_(bqsnRecordInfo(stream, length, index, &info_))
    {
    }
    bool ok() const { return status_ == 0; }
    const DimRecordInfo& info() const { return info_; }
    int32_t dim() const { return info_.dim; }
    int32_t points() const { return info_.points; }
    int32_t stride() const { return info_.stride; }
    // Words of the element, from its head.
    const double* at(int32_t word) const { return base_ + word; }
    // Slot i of a linear dimension: point, extension length, modes, value,
    // text position.
    int32_t slot(int32_t i) const { return info_.slots + i * info_.stride; }
    int32_t slotLength(int32_t i) const { return slot(i) + info_.dim; }
    int32_t slotModes(int32_t i) const { return slot(i) + info_.dim + 1; }
    int32_t slotValue(int32_t i) const { return slot(i) + info_.dim + 2; }
    int32_t slotText(int32_t i) const { return slot(i) + info_.dim + 3; }

private:
    const double* base_;
    DimRecordInfo info_{};
    int32_t status_;
};

// The two int32 halves of a word.
int32_t wordLow(const double* word);
int32_t wordHigh(const double* word);
void setWordLow(double* word, int32_t value);
void setWordHigh(double* word, int32_t value);

}  // namespace kv::dimedit
#endif
