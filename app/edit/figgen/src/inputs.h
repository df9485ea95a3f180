// What the placing generators share: a preview overlay, the switches a
// placement input changes and puts back, the point request with its
// standing rules, the parameter table's answer, and turns about a line.
#pragma once
#include <stdint.h>

#include <vector>

namespace kv::figgen {

class Overlay {
public:
    Overlay() = default;
    ~Overlay() { erase(); }
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;
    // Shows the record in every window; an overlay mode that was off at
    // the start is switched off again.
    void show(const double* record, int32_t words, int32_t modeAtStart);
    void erase();
    bool shown() const { return id_ != 0; }

private:
    int32_t id_ = 0;
};

// Remembers the overlay mode, the hold flag and the button-release switch;
// the destructor puts them back, frees the height (mode 1) and clears the
// guidance line.
class PlacementScope {
public:
    PlacementScope();
    ~PlacementScope();
    PlacementScope(const PlacementScope&) = delete;
    PlacementScope& operator=(const PlacementScope&) = delete;
    int32_t overlayAtStart() const { return overlay_; }

private:
    int32_t overlay_ = 0, hold_ = 0, buttonUp_ = 0;
};

// A snapped point with the overlay mode on; failures and event -1 ask
// again; Esc becomes a cancel; event 30 switches the overlay mode off and
// asks again.
void askPoint(int32_t* source, int32_t* code, double* point);

// The parameter table's handling of the last event: the keys it changed.
// False when the event became 999.
bool tableChanges(int32_t source, int32_t* code, std::vector<int32_t>& changed);

// Turns a point (about the line through p) or a vector by angle radians
// about the unit axis.
void turnPoint(const double* p, const double* axis, double angle, double* point);
void turnVector(const double* axis, double angle, double* v);

// The work plane's normal made perpendicular to d: unit(d x (N x d)).
// False when d lies along the normal.
bool planeCross(const double* plane, const double* d, double* out);

constexpr int32_t kTableWindow = 290;

}  // namespace kv::figgen
