// Settings the mode's routines change for a stretch and put back on every
// path: expansion options, the wait cursor with back-buffer drawing.
#pragma once
#include <cstdint>

#include "graphics/agoptions.h"
#include "transform/highlight.h"

namespace kv::transform {

// An integer option of the expansion engine, put back when the scope ends.
class IntOptionScope {
public:
    IntOptionScope(int32_t number, int32_t value) : number_(number)
    {
        agGetIntOption(number, &saved_);
        agSetIntOption(number, value);
    }
    ~IntOptionScope() { agSetIntOption(number_, saved_); }
    IntOptionScope(const IntOptionScope&) = delete;
    IntOptionScope& operator=(const IntOptionScope&) = delete;

private:
    int32_t number_;
    int32_t saved_ = 0;
};

// A real option of the expansion engine, put back when the scope ends.
class RealOptionScope {
public:
    RealOptionScope(int32_t number, double value) : number_(number)
    {
        agGetRealOption(number, &saved_);
        agSetRealOption(number, value);
    }
    double saved() const { return saved_; }
    ~RealOptionScope() { agSetRealOption(number_, saved_); }
    RealOptionScope(const RealOptionScope&) = delete;
    RealOptionScope& operator=(const RealOptionScope&) = delete;

private:
    int32_t number_;
    double saved_ = 0;
};

// The base chord tolerance at 16 times its value for a coarse tessellation.
class CoarseChords {
public:
    CoarseChords() : scope_(101, base() * 16) {}

private:
    static double base()
    {
        double v = 0;
        agGetRealOption(101, &v);
        return v;
    }
    RealOptionScope scope_;
};

// The wait cursor and back-buffer drawing, undone only by the scope that
// set them.
class BusyDrawing {
public:
    BusyDrawing()
    {
        bqDisplay()->getCursor(&saved_);
        if (saved_ != 1) {
            set_ = true;
            bqDisplay()->setCursor(1);
            bqDisplay()->setDrawMode(1);
        }
    }
    ~BusyDrawing()
    {
        if (!set_) return;
        bqDisplay()->setDrawMode(0);
        bqDisplay()->setCursor(saved_);
    }
    BusyDrawing(const BusyDrawing&) = delete;
    BusyDrawing& operator=(const BusyDrawing&) = delete;

private:
    int32_t saved_ = 0;
    bool set_ = false;
};

}  // namespace kv::transform
