// The converters of older records: old texts (42) into plain texts (47),
// old linear dimension lines (147) into linear records (140), and the
// text-attribute record (46) of both.
//
// Invariants
//  - Each converter copies its source into its work buffer before it writes,
//    so the output may lie over the source (the figure store converts in
//    place).
//  - Nothing is read past the source's header count; a source too short for
//    its layout is refused with 5, and the output is written only once it
//    is known to fit.
#include <cstring>

#include "figset/records.h"
#include "figset/services.h"
#include "graphics/text.h"
#include "hlwa6/matrix.h"
#include "hlwa6/vector.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "words.h"

using namespace kv::figset;

namespace {

// The source's words (head included), or 0 when its count is unusable.
int64_t sourceWords(const double* source)
{
    const int32_t count = kv::db::headerCount(source);
    return count < 0 ? 0 : static_cast<int64_t>(count) + 1;
}

// A copy of `words` words of the source in the work buffer.
int32_t copyOf(const double* source, int64_t words, double** copy)
{
    if (words > INT32_MAX) return 5;
    if (m_adgwbd(static_cast<int32_t>(words), copy) != 0 || !*copy) return 10;
    std::memcpy(*copy, source, static_cast<size_t>(words) * sizeof(double));
    return 0;
}

// The text parameters' word of an old record and its form; -1 when it is
// neither 42 nor 147 or too short.
int32_t paramsAt(const double* s)
{
    const int32_t code = kv::db::headerCode32(s);
    int32_t at = -1;
    if (code == 42) at = 10;
    else if (code == 10042) at = 7;
    else if (code == 147) at = 7;
    else if (code == 10147) at = 5;
    if (at < 0 || sourceWords(s) < at + 3) return -1;
    return at;
}

int32_t faceLength(const char* face) { return m_aalen(face, 64); }

// The attribute record from a source already checked; `out` has room.
int32_t putAttr(const double* s, int32_t at, double* out)
{
    const char* face = TextDefaultFace;
    const int32_t L = faceLength(face);
    const int32_t n = wordsOf(L);
    const double* t = s + at;
    putInts(out, 46, 4 + n);
    unsigned char* b = bytesOf(out + 1);
    b[0] = bytesOf(t)[0];
    b[1] = bytesOf(t)[4];
    b[2] = bytesOf(t + 1)[0];
    b[3] = 0;
    putFloat(out + 1, 1, kv::db::highFloat(t + 1));
    putFloat(out + 2, 0, kv::db::lowFloat(t + 2));
    putFloat(out + 2, 1, kv::db::highFloat(t + 2));
    putFloat(out + 3, 0, 90.0f);
    putFloat(out + 3, 1, 0.0f);
    putInts(out + 4, 0, L);
    putPadded(out + 5, face, L);
    return 5 + n;
}

int32_t attrWords() { return 5 + wordsOf(faceLength(TextDefaultFace)); }

int32_t done(int32_t st, int32_t* words)
{
    if (words) *words = 0;
    return kv::fail(st);
}

int32_t textConvert(const double* source, double* out, int32_t capacity, int32_t* words)
{
    const int32_t code = kv::db::headerCode32(source);
    if (code != 42 && code != 10042) return done(5, words);
    const bool flat = code == 10042;
    const int64_t n = sourceWords(source);
    const int32_t textAt = flat ? 10 : 13;
    if (paramsAt(source) < 0 || n < textAt + 1) return done(5, words);
    const int64_t textWords = n - textAt;
    const int64_t total = 1 + attrWords() + (flat ? 6 : 12) + textWords;
    if (!out || total > capacity) return done(1, words);
    double* s = nullptr;
    if (const int32_t st = copyOf(source, n, &s)) return done(st, words);

    int32_t w = 1;
    w += putAttr(s, paramsAt(s), out + w);
    double frame[12];
    m_a6tmi3(frame);
    if (flat) {
        const double f[6] = {s[1], s[2], 1, 0, 0, 1};
        std::memcpy(out + w, f, sizeof f);
        w += 6;
    } else {
        std::memcpy(frame, s + 1, 3 * sizeof(double));
        std::memcpy(out + w, frame, sizeof frame);
        w += 12;
    }
    std::memcpy(out + w, s + textAt, static_cast<size_t>(textWords) * sizeof(double));
    w += static_cast<int32_t>(textWords);
    putInts(out, flat ? 10047 : 47, w - 1);
    if (words) *words = w;
    return 0;
}

int32_t dimConvert(const double* source, double* out, int32_t capacity, int32_t* words)
{
    const int32_t code = kv::db::headerCode32(source);
    if (code != 147 && code != 10147) return done(5, words);
    const bool flat = code == 10147;
    const int64_t n = sourceWords(source);
    const int64_t c = n - 1;
    const int32_t D = flat ? 2 : 3, per = flat ? 7 : 9, fixed = flat ? 17 : 22;
    if (c < fixed) return done(5, words);
    const int64_t k = (c - fixed) / per;
    const int64_t total = (flat ? 22 : 31) + (attrWords() - 5) + per * k;
    if (!out || total > capacity) return done(1, words);
    double* s = nullptr;
    if (const int32_t st = copyOf(source, n, &s)) return done(st, words);

    int32_t w = 1;
    w += putAttr(s, paramsAt(s), out + w);
    if (flat) {
        const double f[6] = {0, 0, s[3], s[4], s[1], s[2]};
        std::memcpy(out + w, f, sizeof f);
        w += 6;
    } else {
        double f[12] = {};
        std::memcpy(f + 3, s + 4, 3 * sizeof(double));
        std::memcpy(f + 6, s + 1, 3 * sizeof(double));
        m_a6vep3(f + 3, f + 6, f + 9);
        std::memcpy(out + w, f, sizeof f);
        w += 12;
    }
    const int32_t carried = flat ? 8 : 10;
    std::memcpy(out + w, s + carried, 4 * sizeof(double));
    w += 4;
    const int32_t p1 = carried + 4;
    for (const int32_t i : {1, 2, 0}) {
        std::memcpy(out + w, s + p1 + i * D, static_cast<size_t>(D) * sizeof(double));
        w += D;
    }
    const int32_t points = p1 + 3 * D;
    std::memcpy(out + w, s + points, static_cast<size_t>(per * k) * sizeof(double));
    w += static_cast<int32_t>(per * k);
    putInts(out, flat ? 10140 : 140, w - 1);
    if (words) *words = w;
    return 0;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t apmzcnv(const double* source, double* out, int32_t capacity, int32_t* words)
{
    if (words) *words = 0;
    kv::WorkLevel level("apmzcnv");
    if (!source) return kv::fail(5);
    const int32_t code = kv::db::headerCode32(source);
    if (code != 42 && code != 10042 && code != 147 && code != 10147) return kv::fail(5);
    const int32_t at = paramsAt(source);
    if (at < 0) return kv::fail(5);
    const int32_t need = attrWords();
    if (!out || capacity < 7 || capacity < need) return kv::fail(1);
    double* s = nullptr;
    if (const int32_t st = copyOf(source, at + 3, &s)) return kv::fail(st);
    const int32_t w = putAttr(s, at, out);
    if (words) *words = w;
    return 0;
}

KV_EXPORT int32_t apmcnv(const double* source, double* out, int32_t capacity, int32_t* words)
{
    kv::WorkLevel level("apmcnv");
    if (!source) return done(5, words);
    return textConvert(source, out, capacity, words);
}

KV_EXPORT int32_t apscnv1(const double* source, double* out, int32_t capacity, int32_t* words)
{
    kv::WorkLevel level("apscnv1");
    if (!source) return done(5, words);
    return dimConvert(source, out, capacity, words);
}

KV_EXPORT int32_t apOldDimConvert(const double* source, double* out, int32_t capacity, int32_t* words)
{
    if (!source || (kv::db::headerCode32(source) != 147 && kv::db::headerCode32(source) != 10147))
        return done(5, words);
    return apscnv1(source, out, capacity, words);
}

KV_EXPORT int32_t apOldDimCnv(const double* source, double* out, int32_t capacity, int32_t* words)
{
    return apOldDimConvert(source, out, capacity, words);
}

KV_EXPORT int32_t apDimCnv(const double* source, double* out, int32_t capacity, int32_t* words)
{
    return apOldDimConvert(source, out, capacity, words);
}

}  // extern "C"
