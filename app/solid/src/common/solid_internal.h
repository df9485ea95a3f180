// Shared by the routines of the loop, plane and region kernels: reading
// records of a stream, scoped changes of the kernel tolerance and of the
// expansion options, and takes from the work buffers.
//
// Invariants
//  - No walker reads a payload word before the record's count has been
//    checked against the words it may use (stepElement / elementFits).
//  - A scope that changes the kernel tolerance, an expansion option or the
//    hatch mode puts the value it found back on every exit.
//  - Recursive walkers stop with status 2 beyond kMaxNesting levels.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "db/counts.h"
#include "db/stream.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwaz/status.h"
#include "solid/services.h"
#include "graphics/api.h"

namespace kv::solid {

using kv::db::EC;

// Deepest nesting a recursive walker follows (containers, nested regions).
inline constexpr int kMaxNesting = 100;

inline int32_t codeAt(const double* h) { return kv::db::headerCode16(h); }
inline int32_t countAt(const double* h) { return kv::db::headerCount(h); }
inline double header(int32_t code, int32_t count) { return kv::db::makeHeader(code, count); }
inline void setCount(double* h, int32_t count) { kv::db::setHeaderCount(h, count); }
// The kind of a code (2D codes less 10000) and whether it is a 2D form.
inline int32_t kindOf(int32_t code) { return kv::db::kindOf(code); }
inline bool is2D(int32_t code) { return kv::db::is2DCode(code); }

// The record at pos fits in [0, end) (header and count words).
inline bool fits(const double* s, int64_t end, int64_t pos) { return kv::db::elementFits(s, end, pos); }
// Words of the record at h (count + 1).
inline int64_t recordWords(const double* h) { return kv::db::elementWords(h); }
// Whether a part of a record of head + count * per words, its counts read
// from the stream, lies within room words; checked in 64 bits, negative
// counts and overflow refused.
inline bool countedFits(int64_t head, int64_t count, int64_t per, int64_t room)
{
    const std::optional<int64_t> w = kv::counts::words(head, {count, per});
    return w && *w <= room;
}
// Words a push or pull spans under the skip rule; -1 when damaged or past end.
inline int64_t bracketWords(const double* s, int64_t end, int64_t pos)
{
    int64_t p = pos;
    if (!kv::db::stepElement(s, end, p, kv::db::StepRule::SkipBrackets)) return -1;
    return p - pos;
}

// Walks the records of a stream: a container that enter(code) names is
// entered (its header passed over alone, its members read next); visit(h)
// gets every other record. 0; 2 for a damaged stream; or visit's status.
template <class Enter, class Visit>
int32_t forEachRecord(const double* s, int64_t words, Enter enter, Visit visit)
{
    for (int64_t pos = 0; pos < words;) {
        if (!fits(s, words, pos)) return kv::fail(2);
        const double* h = s + pos;
        if (enter(codeAt(h))) {
            pos += 1;
            continue;
        }
        if (const int32_t st = visit(h); st != 0) return st;
        pos += recordWords(h);
    }
    return 0;
}

// Exact comparisons of points of n coordinates.
inline bool samePoint(const double* a, const double* b, int n)
{
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}
inline double dist2(const double* a, const double* b, int n)
{
    double s = 0;
    for (int i = 0; i < n; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
    return s;
}

// Coordinates the kernel's tracers can span: finite and within any
// drawing's extent. Damaged values are refused before they reach them.
inline constexpr double kMaxCoordinate = 1e15;
inline bool saneCoordinates(const double* v, int64_t n)
{
    for (int64_t i = 0; i < n; ++i)
        if (!(std::fabs(v[i]) <= kMaxCoordinate)) return false;
    return true;
}

inline double kernelEps()
{
    double eps = 0;
    m_a6z7eg(&eps);
    return eps;
}

// The kernel's length tolerance, put back as found when the scope ends.
class ToleranceScope {
public:
    ToleranceScope() { m_a6z7eg(&saved_); }
    explicit ToleranceScope(double eps) : ToleranceScope() { m_a6z7es(eps); }
    ~ToleranceScope() { m_a6z7es(saved_); }
    ToleranceScope(const ToleranceScope&) = delete;
    ToleranceScope& operator=(const ToleranceScope&) = delete;
    double found() const { return saved_; }
    void set(double eps) { m_a6z7es(eps); }

private:
    double saved_ = 0;
};

// An integer expansion option, put back as found when the scope ends.
class IntOptionScope {
public:
    explicit IntOptionScope(int32_t number) : number_(number) { kv::graphics::api().agGetIntOption(number, &saved_); }
    IntOptionScope(int32_t number, int32_t value) : IntOptionScope(number) { set(value); }
    ~IntOptionScope() { kv::graphics::api().agSetIntOption(number_, saved_); }
    IntOptionScope(const IntOptionScope&) = delete;
    IntOptionScope& operator=(const IntOptionScope&) = delete;
    int32_t found() const { return saved_; }
    void set(int32_t value) { kv::graphics::api().agSetIntOption(number_, value); }

private:
    int32_t number_;
    int32_t saved_ = 0;
};

// A real expansion option, put back as found when the scope ends.
class RealOptionScope {
public:
    explicit RealOptionScope(int32_t number) : number_(number), saved_(kv::graphics::api().agGetRealOption(number)) {}
    RealOptionScope(int32_t number, double value) : RealOptionScope(number) { set(value); }
    ~RealOptionScope() { kv::graphics::api().agSetRealOption(number_, saved_); }
    RealOptionScope(const RealOptionScope&) = delete;
    RealOptionScope& operator=(const RealOptionScope&) = delete;
    double found() const { return saved_; }
    void set(double value) { kv::graphics::api().agSetRealOption(number_, value); }
    // Lowers the option to limit when it is larger.
    void atMost(double limit)
    {
        if (saved_ > limit) set(limit);
    }

private:
    int32_t number_;
    double saved_;
};

// The engine's hatch mode, put back as found when the scope ends.
class HatchModeScope {
public:
    explicit HatchModeScope(int32_t mode) : saved_(services().agGetHatchMode()) { services().agSetHatchMode(mode); }
    ~HatchModeScope() { services().agSetHatchMode(saved_); }
    HatchModeScope(const HatchModeScope&) = delete;
    HatchModeScope& operator=(const HatchModeScope&) = delete;

private:
    int32_t saved_;
};

// azerr put back as found when the scope ends: for kernel calls whose
// failure the caller handles itself and must not leak into a success.
class StatusKeeper {
public:
    StatusKeeper() : saved_(azerr) {}
    ~StatusKeeper() { azerr = saved_; }
    StatusKeeper(const StatusKeeper&) = delete;
    StatusKeeper& operator=(const StatusKeeper&) = delete;

private:
    int32_t saved_;
};

// The status of a kernel call whose failure the caller reports in its own
// terms: azerr is left as found.
template <class F>
int32_t quiet(F f)
{
    StatusKeeper keep;
    return f();
}

// n doubles (at least one) from the innermost work level; 0, or 10 (azerr 10).
inline int32_t takeDoubles(int64_t n, double** out)
{
    if (n > INT32_MAX / 2) return kv::fail(10);
    if (m_adgwbd(static_cast<int32_t>(n < 1 ? 1 : n), out) != 0) return kv::fail(10);
    return 0;
}
inline int32_t takeInts(int64_t n, int32_t** out)
{
    if (n > INT32_MAX) return kv::fail(10);
    if (m_adgwbi(static_cast<int32_t>(n < 1 ? 1 : n), out) != 0) return kv::fail(10);
    return 0;
}
template <class T>
inline int32_t takeAddresses(int64_t n, T*** out)
{
    static_assert(sizeof(T*) == 8);
    if (n > INT32_MAX / 2) return kv::fail(10);
    void** p = nullptr;
    if (m_adgwba(static_cast<int32_t>(n < 1 ? 1 : n), &p) != 0) return kv::fail(10);
    *out = static_cast<T**>(static_cast<void*>(p));
    return 0;
}

// A work array of doubles that an expansion fills, grown by a fixed step
// while the expansion reports a full buffer. Growth extends the array in
// place when the next take is adjacent, else takes a fresh array of the
// larger size (the expansion is run again anyway).
class GrowingBuffer {
public:
    // 0, or 10 when the first take fails.
    int32_t start(int64_t size)
    {
        capacity_ = size;
        return takeDoubles(size, &data_);
    }
    // 0, or 10 at the work-buffer limit.
    int32_t grow(int64_t step)
    {
        double* more = nullptr;
        if (capacity_ + step > INT32_MAX) return kv::fail(10);
        if (takeDoubles(step, &more) != 0) return kv::fail(10);
        if (more == data_ + capacity_) {
            capacity_ += step;
            return 0;
        }
        double* fresh = nullptr;
        if (takeDoubles(capacity_ + step, &fresh) != 0) return kv::fail(10);
        data_ = fresh;
        capacity_ += step;
        return 0;
    }
    double* data() const { return data_; }
    int32_t capacity() const { return static_cast<int32_t>(capacity_); }

private:
    double* data_ = nullptr;
    int64_t capacity_ = 0;
};

// Runs `expand(buffer, capacity, &words)` until it does not report a full
// buffer (status 1), growing the buffer by step each time. 0 with the words
// written, 10 at the work-buffer limit, or the expansion's other status.
template <class Expand>
int32_t expandGrowing(GrowingBuffer& buffer, int64_t step, int32_t& words, Expand expand)
{
    for (;;) {
        words = 0;
        const int32_t status = expand(buffer.data(), buffer.capacity(), &words);
        if (status == 0) return 0;
        if (status != 1) return status;
        if (buffer.grow(step) != 0) return kv::fail(10);
    }
}

// ---- routines shared between the files of the library -------------------------
// A figure expanded for its faces into buffer (taken here: words + 10000
// doubles, grown by 10000 while the engine reports it full); *expanded the
// words written. 10 at the work-buffer limit, or the engine's status.
int32_t expandForFaces(const double* stream, int32_t words, GrowingBuffer& buffer, int32_t& expanded);
// a8lTr32a with the words reached written even when it fails.
int32_t localize32a(const double* system, const double* stream, int32_t words, double* out, int32_t capacity,
                    int32_t* reached);
// The box of one record (words long) into six doubles (z 0 for a 2D form),
// started afresh; the engine's box routine's status.
int32_t boxOfRecord(const double* record, int64_t words, double* box);

}  // namespace kv::solid
