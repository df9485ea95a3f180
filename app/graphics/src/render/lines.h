// What the line, curve and hatching drawers share: line-type patterns fitted
// to a line's length and walked along its pieces, plain point lists sent to
// GL, and the line-end marks at a path's ends.
#pragma once
#include <cstdint>

#include "render/renderer.h"

namespace kvrender {

// A line type's pattern, lengths already in model units. Kind 0 or 1 plain,
// 2 marks (pairs of mark kind and distance), 3 dashes and gaps beginning with
// a dash, 13 the same beginning with a gap.
struct LinePattern {
    static constexpr int kMaxValues = 198;
    int32_t kind = 0;
    int32_t m = 0;       // values
    double length = 0;   // L
    double v[kMaxValues] = {};

    bool patterned() const { return kind == 2 || kind == 3 || kind == 13; }
    // D: the first value (dashes) or the first distance (marks).
    double first() const { return kind == 2 ? v[1] : v[0]; }
    void scale(double f);
    // The length of one walk through the values (dashes and gaps, or distances).
    double cycle() const;
};

// Where a walk stands in a pattern: the value (dashes) or pair (marks) in
// use and the part of it already used.
struct PatternPos {
    int32_t i = 0;
    double c = 0;
};

// The pattern of the current line type (cells from bcLineTypeDef, lengths
// divided by S), or a plain one when neither PatternLineSwitch is 1 nor the
// type is above 199. A definition that cannot be walked (length 0 or not
// finite, no values, values summing to 0) is plain.
LinePattern currentPattern();
// A pattern read from LineTypeDef cells (kind, count, length, values) with
// lengths divided by s; plain when it cannot be walked.
LinePattern patternFromCells(const int32_t* cells, int32_t capacity, double s);
// Makes a pattern walkable: plain when its length or values cannot be walked.
void checkPattern(LinePattern& p);

// The pattern fitted to a length T. a and b: the end rule of dash patterns
// (f = T / (n L + a D), consumed b x the fitted D). bySegment: one segment
// of a line fitted alone (mark patterns and patterns beginning with a gap
// are then used as they are). A length far beyond the pattern's (more than
// kMaxRepeats repeats) gives a plain pattern.
constexpr double kMaxRepeats = 1e5;
void fitPattern(LinePattern& p, PatternPos& pos, double t, double a, double b, bool bySegment);

// Walks a fitted pattern along one straight piece: dash patterns emit
// vertex pairs into the GL_LINES (or GL_POINTS) bracket the caller opened,
// mark patterns draw point marks. pos is carried to the next piece. only:
// which dashes are emitted (all, those of length 0, the others).
enum class Dashes { All, Dots, Long };
void patternRun(int32_t dim, const double* start, const double* unit, double length, const LinePattern& p,
                PatternPos& pos, Dashes only = Dashes::All);

// One vertex of a line: 3D, or 2D at TextDepthOffset when it is not 0.
void lineVertex(int32_t dim, const double* p);
// n points stride doubles apart drawn plainly with one GL primitive.
void drawPointsPlain(const double* points, int32_t n, int32_t stride, int32_t dim, GLenum mode);

// Draws the line-end marks of an open path of n points (dim coordinates)
// whose ends are line ends as the flags say, and cuts the marks' extents
// off the path in place (*n may change). Returns whether a mark kind was
// non-zero, so that the caller calls the override list.
bool lineEndMarks(int32_t dim, double* points, int32_t* n, bool startEnd, bool endEnd, const LineEndMark& start,
                  const LineEndMark& end);

}  // namespace kvrender
