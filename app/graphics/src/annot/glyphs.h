// Outline access shared by the glyph contours and the glyph path pieces.
#pragma once
#include <cstdint>
#include <vector>

namespace kv::annot {

// Visits an outline: per contour start(), its records, end(); false stops.
struct OutlineVisitor {
    virtual ~OutlineVisitor() = default;
    virtual bool start(double x, double y) = 0;
    virtual bool record(uint16_t type, const double* points, int32_t n) = 0;
    virtual bool end() = 0;
};

// The cubic outline of one character of the current TrueType font: empty
// for a blank or a glyph the font lacks; 6 without a DC.
int32_t fetchOutline(bool wide, const char* ch, std::vector<unsigned char>& buffer, bool* noConversion);
void walkOutline(const std::vector<unsigned char>& buffer, OutlineVisitor& v);
int32_t cubicTan(const double* cp, int32_t n, double* out, double* tan, int32_t room, int32_t* written);
int32_t quadraticTan(double* cp, int32_t n, double* out, double* tan, int32_t room, int32_t* written);
// An outline as glyph path pieces (10006 straight, 10007 with tangents).
int32_t outlinePieces(const std::vector<unsigned char>& outline, double* out, int32_t room, int32_t* written);
bool turnsUpright(const char* ch, int32_t cls);
void reversePoints(double* points, int32_t n);

}  // namespace kv::annot
