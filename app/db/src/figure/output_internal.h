// A bounded output stream for the converters that rebuild streams: every
// write checks the room first, so a converter can never write past the
// capacity its caller gave.
#pragma once
#include <cstdint>
#include <cstring>

namespace kv::db {

class OutStream {
public:
    OutStream(double* words, int64_t capacity) : w_(words), cap_(capacity < 0 ? 0 : capacity) {}

    int64_t size() const { return n_; }
    int64_t room() const { return cap_ - n_; }
    bool fits(int64_t n) const { return n >= 0 && n <= cap_ - n_; }
    double* at(int64_t i) { return w_ + i; }

    bool put(double word)
    {
        if (n_ >= cap_) return false;
        w_[n_++] = word;
        return true;
    }
    bool put(const double* words, int64_t n)
    {
        if (!fits(n)) return false;
        if (n > 0) std::memmove(w_ + n_, words, static_cast<size_t>(n) * 8);
        n_ += n;
        return true;
    }
    // Where the next word goes, for a routine that writes up to room()
    // words itself; grow() then takes them in.
    double* tail() { return w_ + n_; }
    void grow(int64_t n)
    {
        if (n > 0 && n <= cap_ - n_) n_ += n;
    }
    // Drops the last n words written (n <= size()).
    void drop(int64_t n) { n_ -= n; }
    // Removes words [from, from + n) and moves the rest down.
    void erase(int64_t from, int64_t n)
    {
        if (n <= 0 || from < 0 || from + n > n_) return;
        std::memmove(w_ + from, w_ + from + n, static_cast<size_t>(n_ - from - n) * 8);
        n_ -= n;
    }

private:
    double* w_;
    int64_t cap_;
    int64_t n_ = 0;
};

}  // namespace kv::db
