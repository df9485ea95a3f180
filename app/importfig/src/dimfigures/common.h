// What the dimension figure builders share: the block walk, the first text,
// the decimals, the value check, the terminator analysis and the output.
#pragma once
#include <cstdint>
#include <vector>

namespace kv::importfig {

struct Vec2 {
    double x = 0, y = 0;
};
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator*(Vec2 a, double s) { return {a.x * s, a.y * s}; }
inline double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline double cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline Vec2 pointAt(const double* p) { return {p[0], p[1]}; }

// A kernel answer without its status left in azerr: the builders report
// their own statuses.
template <class F>
int32_t quiet(F&& f);

// The first text record of a block, its fields checked against its count.
struct BlockText {
    const double* record = nullptr;
    int32_t e = 0;  // attribute words after word 1
    bool utf16 = false;
    int32_t align = 0;
    double height = 0;
    Vec2 origin, xAxis, yAxis;
    const char* bytes = nullptr;  // the text field's bytes
    int32_t length = 0;           // in bytes
};

// Calls visit(record, words) for each record of the block in order, attribute
// brackets stepped over with the words they announce (their figures still
// visited); stops at the first record that does not fit the stream or when
// visit returns false.
template <class Visit>
void walkBlock(const double* stream, int32_t n, Visit&& visit);

// A text record (10047, 10044) read into t; false when its fields do not fit.
bool readText(const double* record, int64_t words, BlockText* t);
// The first text of the block; false when it has none.
bool firstText(const double* stream, int32_t n, BlockText* t);
// The digits after the first '.' of a text.
int32_t decimalsOf(const BlockText& t);
// The number the text shows; false when it shows none.
bool numberOf(const BlockText& t, double* value);

// The value check: 2 with the text's number when the shown number differs
// from the measured value at the decimals, else 1 with 0.
void valueCheck(const BlockText& t, int32_t decimals, double measured, int32_t* mode, double* stored);

// The terminator analysis of a record (kind 140-143) between the ends a and
// b, dir the reference direction, dir2 the extension direction or null.
struct Terminators {
    int32_t kind = 0;
    float size1 = 0, size2 = 0;
    std::vector<double> attrs;  // m words; empty: no bracket
};
Terminators analyse(int32_t kind, const double* stream, int32_t n, Vec2 a, Vec2 b, Vec2 dir, const Vec2* dir2);

// The record and its bracket into out through a work array of outCapacity
// doubles taken in the caller's level: 0, 5 no room, 14 no work array.
int32_t writeOutput(const std::vector<double>& record, const Terminators& t, double* out, int32_t outCapacity,
                    int32_t* outCount);

// The record's head and copies of the first text: words 0 to e+7.
std::vector<double> recordStart(int32_t code, int32_t words, const BlockText& t);
// Words of two int32 / of an int32 and a float.
double intsWord(int32_t lo, int32_t hi);
double intFloatWord(int32_t lo, float hi);
double floatIntWord(float lo, int32_t hi);

// The text-height share of textGap by alignment: full for 1, 4, 7, half for
// 2, 5, 8.
double heightShare(int32_t align, double height);

}  // namespace kv::importfig

#include "db/stream.h"
#include "hlwaz/status.h"

namespace kv::importfig {

template <class F>
int32_t quiet(F&& f)
{
    const int32_t saved = azerr;
    const int32_t r = f();
    azerr = saved;
    return r;
}

template <class Visit>
void walkBlock(const double* stream, int32_t n, Visit&& visit)
{
    for (int64_t pos = 0; pos < n;) {
        const double* h = stream + pos;
        const int32_t code = kv::db::headerCode16(h);
        int64_t span;
        if (kv::db::isBracketCode(code)) span = kv::db::bracketSpan(h, n - pos);
        else span = kv::db::headerCount(h) < 0 ? -1 : kv::db::elementWords(h);
        if (span < 1 || span > n - pos) return;
        if (!kv::db::isBracketCode(code) && !visit(h, span)) return;
        pos += span;
    }
}

}  // namespace kv::importfig
