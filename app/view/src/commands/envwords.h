// Settings records in 8-byte words: writing them into a caller's room and
// walking a span of them without reading past it.
#pragma once
#include <cstdint>
#include <cstring>

namespace kv::view {

// A word's first and second int32 and the double it holds.
inline int32_t firstInt(int64_t w)
{
    int32_t v[2];
    std::memcpy(v, &w, 8);
    return v[0];
}
inline int32_t secondInt(int64_t w)
{
    int32_t v[2];
    std::memcpy(v, &w, 8);
    return v[1];
}
inline double wordDouble(int64_t w)
{
    double d;
    std::memcpy(&d, &w, 8);
    return d;
}
inline int64_t pairWord(int32_t a, int32_t b)
{
    const int32_t v[2] = {a, b};
    int64_t w;
    std::memcpy(&w, v, 8);
    return w;
}
inline int64_t doubleWord(double d)
{
    int64_t w;
    std::memcpy(&w, &d, 8);
    return w;
}

// One record of a span: its tag, its count and the count words after the header.
struct EnvRec {
    int32_t tag;
    int32_t count;
    const int64_t* words;
};

// Calls f for each record of the span; a count that runs past the span
// (or is negative) ends the walk.
template <class F>
void forEachRecord(const int64_t* records, int32_t units, F f)
{
    if (!records) return;
    for (int32_t at = 0; at < units;) {
        const int32_t tag = firstInt(records[at]);
        const int32_t count = secondInt(records[at]);
        if (count < 0 || count > units - at - 1) return;
        f(EnvRec{tag, count, records + at + 1});
        at += count + 1;
    }
}

// Appends records into the caller's room; a record is written only whole.
class RecordWriter {
public:
    RecordWriter(int64_t* at, int32_t room) : at_(at), room_(room < 0 ? 0 : room) {}
    // Writes tag with the words; false (nothing written) when it does not fit.
    bool put(int32_t tag, std::initializer_list<int64_t> words)
    {
        const int32_t n = static_cast<int32_t>(words.size());
        if (n + 1 > room_ - used_) return false;
        at_[used_++] = pairWord(tag, n);
        for (int64_t w : words) at_[used_++] = w;
        return true;
    }
    int32_t used() const { return used_; }

private:
    int64_t* at_;
    int32_t room_;
    int32_t used_ = 0;
};

}  // namespace kv::view
