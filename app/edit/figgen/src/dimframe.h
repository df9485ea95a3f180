// The dialogue rules the dimension commands share: the overlay mode on for
// each wait and back off after it unless it was on at the start, the
// dimension settings panel open while the command runs (closed at the end
// when no figure was made), its events handled between the waits, the
// highlight slots cleared, free height and the guidance line cleared at
// the end.
#pragma once
#include <stdint.h>

#include <vector>

namespace kv::figgen {

class DimFrame {
public:
    enum class In { End, Cancel, View, Key, Double };

    // value: the panel with the value options; variant 0 linear, 1
    // diameter, 2 radius, 3 angle.
    DimFrame(bool value, int32_t variant);
    ~DimFrame();
    DimFrame(const DimFrame&) = delete;
    DimFrame& operator=(const DimFrame&) = delete;

    void guide(int32_t number);
    // One input: a snapped point, or a pick of one element (its key in
    // picked(), 0 none) with guide tracking off when trackOff.
    In wait(bool pick, bool trackOff, int32_t* source, int32_t* code, double* point, int32_t most = 1);
    int32_t picked() const { return picks_.empty() ? 0 : picks_.front(); }
    // Every key the pick found, nearest first.
    const std::vector<int32_t>& picks() const { return picks_; }
    int32_t window() const { return window_; }
    int32_t key() const { return key_; }
    // The figure was made: the panel stays open.
    void produced() { produced_ = true; }
    void preview(const double* figure, int32_t words);
    void erasePreview();

private:
    bool value_;
    bool produced_ = false;
    int32_t overlayAtStart_ = 0;
    int32_t track_ = 0;
    int32_t guide_ = 0;
    int32_t window_ = 1;
    std::vector<int32_t> picks_;
    int32_t key_ = 0;
    int32_t preview_ = 0;
};

// The highlight slot of a line picked as a direction or a leg: a line
// element (code 4) of two points, shown in XOR while hovered and plainly
// once taken; cleared on every way out.
class LineSlot {
public:
    explicit LineSlot(int32_t slot);
    ~LineSlot();
    LineSlot(const LineSlot&) = delete;
    LineSlot& operator=(const LineSlot&) = delete;
    void set(const double* points);
    const double* points() const { return record_ + 1; }
    void erase();
    void show(bool pressed);

private:
    int32_t slot_;
    double record_[7] = {};
};

}  // namespace kv::figgen
