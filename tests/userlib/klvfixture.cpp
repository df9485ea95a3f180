// A user library that files the display fixture drawing in the current cell
// through the program's own writers: a line of length 1000 along X from the
// origin, a square face, a boxed text, a hatched square and one placed part
// (a point member placing a small triangle written into the same drawing);
// and a linear dimension and a height solid apart. Every argument comes by
// address.
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/figurewrite.h"
#include "figset/records.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "layers/lists.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Words = std::vector<double>;

double ints(int32_t a, int32_t b)
{
    double w = 0;
    const int32_t v[2] = {a, b};
    std::memcpy(&w, v, 8);
    return w;
}
double floats(float a, float b)
{
    double w = 0;
    const float v[2] = {a, b};
    std::memcpy(&w, v, 8);
    return w;
}
double bytes(const unsigned char (&b)[4], int32_t second)
{
    double w = 0;
    std::memcpy(&w, b, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &second, 4);
    return w;
}
// Text blank-padded to whole words.
void text(Words& s, const char* t, size_t n)
{
    const size_t words = (n + 7) / 8;
    const size_t at = s.size();
    s.resize(at + words);
    std::memset(&s[at], ' ', words * 8);
    std::memcpy(&s[at], t, n);
}

Words square(int32_t code, double x0, double y0, double x1, double y1)
{
    return {ints(code, 12), x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0};
}

// A boxed text of height h at (x, y): a text attribute record, the
// position, the axes, width and height, then the text.
Words boxedText(const char* t, double x, double y, float h)
{
    static const char kFont[] = "ＭＳ ゴシック";
    const size_t fontLength = sizeof kFont - 1, length = std::strlen(t);
    const int32_t m = int32_t((fontLength + 7) / 8);
    Words s{0, ints(46, 4 + m)};
    const unsigned char style[4] = {6, 0, 5, 0};
    double first = 0;
    std::memcpy(&first, style, 4);
    std::memcpy(reinterpret_cast<char*>(&first) + 4, &h, 4);
    s.push_back(first);
    s.push_back(floats(h, h / 10));
    s.push_back(floats(90, 0));
    s.push_back(ints(0, int32_t(fontLength)));
    text(s, kFont, fontLength);
    for (double v : {x, y, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}) s.push_back(v);
    s.push_back(double(h) * double(length));
    s.push_back(h);
    const unsigned char flags[4] = {0, 0, 1, 0};
    s.push_back(bytes(flags, int32_t(length)));
    text(s, t, length);
    s[0] = ints(44, int32_t(s.size()) - 1);
    return s;
}

// Solid lines at 45 degrees every 100 across the square (x0, y0)-(x1, y1):
// the region (a face), the hatch frame, the scales and one family.
Words hatching(double x0, double y0, double x1, double y1)
{
    Words s{0, ints(7, 0), ints(26, 16), ints(8, 15)};
    for (double v : {x0, y0, 0.0, x1, y0, 0.0, x1, y1, 0.0, x0, y1, 0.0, x0, y0, 0.0}) s.push_back(v);
    for (double v : {x0, y0, 0.0, 1.0, 0.0, 0.0}) s.push_back(v);
    s.push_back(floats(1, 1));
    for (double v : {45.0, 0.0, 0.0, 0.0, 100.0}) s.push_back(v);
    s.push_back(floats(0, 0));
    s.push_back(ints(0, 0));
    s[0] = ints(130, int32_t(s.size()) - 1);
    return s;
}

int32_t file(Words s)
{
    int32_t figure = 0;
    return b0AddCurCellFigure(s.data(), int32_t(s.size()), &figure);
}

}  // namespace

// FIXTURE: the figures of the display fixture in the current cell; 0, or
// the first failing status.
EXPORT int kvfixture()
{
    if (int32_t r = file({ints(5, 6), 0, 0, 0, 1000, 0, 0}); r != 0) return r;
    Words face{ints(26, 13)};
    const Words outline = square(8, -2000, 500, -1000, 1500);
    face.insert(face.end(), outline.begin(), outline.end());
    if (int32_t r = file(face); r != 0) return r;
    if (int32_t r = file(boxedText("KLV", 200, 700, 300)); r != 0) return r;
    if (int32_t r = file(hatching(-2000, -1500, -1000, -500)); r != 0) return r;

    // The placed part: a triangle kept as a figure of its own, represented
    // by a part record, placed at (1000, -1000) by a point member.
    Words triangle{ints(8, 9), 0, 0, 0, 400, 0, 0, 200, 400, 0};
    int32_t shape = 0, position = 0;
    if (int32_t r = a7WriteFigure(&shape, triangle.data(), int32_t(triangle.size()), &position); r != 0) return r;
    int32_t part = 0;
    if (int32_t r = m_a4cd(&part); r != 0) return r;
    m_a4pci1(part, 1);
    m_a4pci2(part, 48);
    int32_t lookup = 0, mode = 0;
    m_a4qmod(&lookup, &mode);
    m_a4smod(0, 2);
    m_a4l(part, 5, shape, 0);
    m_a4smod(lookup, mode);
    return file({ints(100, 16), ints(part, 0), 1000, -1000, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1});
}

// FIXDIM: a linear dimension with its value text, written by the
// dimension writer of the figure settings, in the current cell: the points
// (2000, -2500) and (4500, -2500) measured on a line at y -1500.
EXPORT int kvfixtureDim()
{
    const double points[6] = {2000, -2500, 0, 4500, -2500, 0};
    const double distances[2] = {1000, 1000};
    const double position[3] = {2000, -1500, 0};
    const double frame[12] = {2000, -1500, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double direction[3] = {1, 0, 0}, extension[3] = {0, 1, 0};
    Words s(400);
    int32_t words = 0;
    if (int32_t r = apDimExtendedWrite(1, points, 2, distances, position, frame, direction, extension, s.data(),
                                       int32_t(s.size()), &words);
        r != 0)
        return r;
    s.resize(size_t(words));
    return file(s);
}

// FIXSOLID: one height solid in the current cell, the square from
// (-1500, -1500) to (1500, 1500) raised 3000 along Z: the solid alone, so
// that a start file may put it in before it opens windows.
EXPORT int kvfixtureSolid()
{
    Words s{0};
    const Words base = square(8, -1500, -1500, 1500, 1500);
    s.insert(s.end(), base.begin(), base.end());
    for (double v : {0.0, 0.0, 1.0, 3000.0}) s.push_back(v);
    s[0] = ints(104, int32_t(s.size()) - 1);
    return file(s);
}
