// The skeleton every table-driven stream walker shares: a fixed stack of
// open elements, each opened by the walker's element(), walked item by item
// by its step(), and closed when its levelDone() says so; the enclosing
// element then learns through nestedDone() that its nested element is done.
//
// A walker W derives from NestedWalk<W, Level, N> and provides
//   int32_t element(int64_t& p, int64_t limit)  opens or writes the element at p
//   bool levelDone(const Level&, int64_t p)
//   int32_t close(Level&, int64_t& p)           finishes the innermost element
//   void nestedDone(Level& outer)
//   int32_t step(Level&, int64_t& p)            one layout item
//   int32_t atEnd()                             the status when the stream is used up
// Any non-zero status ends the walk with that status.
#pragma once
#include <cstdint>

namespace kv::db {

template <class Walker, class Level, int32_t MaxLevels>
class NestedWalk {
protected:
    int32_t walk(int64_t n)
    {
        int64_t p = 0;
        for (;;) {
            if (depth_ == 0) {
                if (p >= n) return self().atEnd();
                if (const int32_t r = self().element(p, n)) return r;
                continue;
            }
            Level& l = top();
            if (self().levelDone(l, p)) {
                if (const int32_t r = self().close(l, p)) return r;
                --depth_;
                if (depth_ > 0) self().nestedDone(top());
                continue;
            }
            if (const int32_t r = self().step(l, p)) return r;
        }
    }

    bool full(int32_t limit = MaxLevels) const { return depth_ >= limit; }
    void open(const Level& level) { stack_[depth_++] = level; }
    Level& top() { return stack_[depth_ - 1]; }
    // An element written whole, without a level of its own, counts as a
    // nested element of the enclosing one.
    int32_t afterInline()
    {
        if (depth_ > 0) self().nestedDone(top());
        return 0;
    }

private:
    Walker& self() { return static_cast<Walker&>(*this); }
    Level stack_[MaxLevels] = {};
    int32_t depth_ = 0;
};

}  // namespace kv::db
