// Shared pieces of the text geometry: the parsed text element and small helpers.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/stream.h"

namespace kv::annot {

// A text element (44, 47, 10044, 10047) as read by textElement(): every
// pointer lies inside the element.
struct TextElem {
    const double* e = nullptr;
    int32_t code = 0;
    int32_t dim = 3;      // 2 for the 2D forms
    int32_t words = 0;    // count + 1
    uint8_t flags = 0, dir = 0, ref = 0, italic = 0;
    float height = 0, width = 0, spacing = 0, lineSpacing = 0, rotation = 0;
    int32_t weight = 0;
    int32_t fontLength = 0;
    const char* font = nullptr;
    const double* frame = nullptr;  // 12 (3D) or 6 (2D) doubles
    int32_t frameWord = 0;
    bool boxed = false;             // code 44 / 10044
    double boxW = 0, boxH = 0;
    uint8_t halign = 0, valign = 0, fit = 1;
    int32_t textWord = 0;
    int32_t textLength = 0;         // < 0 only for a boxed text without text
    const char* text = nullptr;
    bool wide() const { return (flags & 8) != 0; }
    bool vertical() const { return dir == 2 || dir == 3; }
};

// 0, or 5 when the element is not a whole text element.
int32_t textElement(const double* e, TextElem& t);

// Headers are read through db/stream.h: the code is the low 16 bits, the
// element tag beside it is not part of it.
inline void putHeader(double* w, int32_t code, int32_t count) { *w = kv::db::makeHeader(code, count); }
inline void putPair(double* w, int32_t a, int32_t b) { putHeader(w, a, b); }

// Process-wide state of the text generator read by agTextBox.
struct TextBox {
    double box[6];
    bool has = false;
    void clear() { has = false; }
    void add(double x, double y, double z) {
        if (!has) { box[0] = box[3] = x; box[1] = box[4] = y; box[2] = box[5] = z; has = true; return; }
        const double p[3] = {x, y, z};
        for (int k = 0; k < 3; ++k) {
            if (p[k] < box[k]) box[k] = p[k];
            if (p[k] > box[3 + k]) box[3 + k] = p[k];
        }
    }
};
TextBox& textBox();

// Local 2D points of the frame to world points (dim 2 or 3 doubles each).
void toWorld(const TextElem& t, const double* frame, const double* local, int32_t n, double* out);

// Integer option by number (0 when unknown) and real option.
int32_t intOpt(int32_t n);
void setIntOpt(int32_t n, int32_t v);
double realOpt(int32_t n);
// The view scale factor (real option 111); 1 when it is not positive and
// finite, so that a missing scale leaves drawing units.
inline double viewScaleFactor()
{
    const double s = realOpt(111);
    return s > 0 && s <= 1.7976931348623157e308 ? s : 1.0;
}

// The glyph of one character by the element's encoding (UTF-16 or Shift-JIS).
int32_t fetchGlyph(bool wide, const char* ch, double* pts, int32_t cap, int32_t* values, int32_t* counts,
                   int32_t countCap, int32_t* contours);
// The glyph fit with a parsed element.
void glyphFit(const TextElem& t, const char* ch, int32_t cls, double* pts, const int32_t* counts, int32_t contours,
              int32_t values);
// Selects the element's font and metrics as the layout does.
void selectElementFont(const TextElem& t);
// Text after macros when option 24 is 1: into a work area of the level open.
// 0, 1 expansion failed, 10 no work area.
int32_t macroText(const TextElem& t, int32_t extraInts, int32_t extraBytes, std::vector<int32_t>& area,
                  const char** text, int32_t* length);
// Layout into classes and positions (sized by length), with an explicit text.
int32_t layout(const TextElem& t, const char* text, int32_t length, int32_t* classes, double* positions,
               int32_t capacity, int32_t* count, double* boxSize);
// Reference point offsets of a box W x H.
void refOffset(int32_t ref, double W, double H, double* x0, double* y0);
// Is the frame mirrored (cross product of X and Y negative / against Z)?
bool mirrored(const TextElem& t, const double* frame);
// A closed circle of 30 chords, 31 points (first = last), 2 doubles each.
void circlePoints(double cx, double cy, double r, bool startLeft, double* out);
// Smallest enclosing circle of n 2D points.
void enclosingCircle(const double* pts, int32_t n, double* cx, double* cy, double* r);

}  // namespace kv::annot

namespace kv::annot {
// Reverses the order of n 2D points in place.
inline void reversePointsOf(double* p, int32_t n) {
    for (int32_t i = 0, j = n - 1; i < j; ++i, --j) {
        const double x = p[2 * i], y = p[2 * i + 1];
        p[2 * i] = p[2 * j], p[2 * i + 1] = p[2 * j + 1];
        p[2 * j] = x, p[2 * j + 1] = y;
    }
}
}  // namespace kv::annot
