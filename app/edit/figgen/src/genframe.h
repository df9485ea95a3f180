// The input loop every figure generator runs: the rows it shows, the
// previews, the waits for a point and what the parameter table changed.
// Every exit of the frame (its destructor) takes the preview down, puts back
// the overlay mode, frees the height constraint, removes the rows and clears
// the guidance line.
#pragma once
#include <stdint.h>

#include <vector>

namespace kv::figgen {

enum class Got {
    End,     // 999, or a control event the command line hands on
    Cancel,  // 3 or 9 (Esc included)
    Point,   // 1, 10 or 31 from a view window or the key-in
    Table,   // the parameter table changed the keys in changed()
    Hatch,   // the hatch settings panel (only when served)
    Key,     // a key (event 30), when the frame reports keys; value in key()
    Double,  // a double click in a view window, when the frame reports keys
};

class GenFrame {
public:
    // keepHeight: the point input's height mode is left as it is (a height
    // fixed before the command stays fixed).
    GenFrame(const int32_t* keys, int32_t count, bool keepHeight = false);
    ~GenFrame();
    GenFrame(const GenFrame&) = delete;
    GenFrame& operator=(const GenFrame&) = delete;

    // Sets the guidance line when the stage's number changes.
    void guide(int32_t number);
    // One wait for input with the frame's handling of every event kind.
    Got wait(int32_t* source, int32_t* code, double* point);
    // The view window of the last point (1-100).
    int32_t window() const { return window_; }
    const std::vector<int32_t>& changed() const { return changed_; }
    // Keys and double clicks come back to the generator instead of being
    // passed over (the inputs that Enter or a double click finishes).
    void reportKeys() { reportKeys_ = true; }
    int32_t key() const { return key_; }
    // The waits pick elements (at most `most` candidates, guide tracking off
    // for the pick) instead of asking for a snapped point; a point event
    // comes back with the keys under the cursor in picked().
    void picking(int32_t most) { pickMost_ = most; }
    const std::vector<int32_t>& picked() const { return picked_; }
    // Shows a record as the preview in every window.
    void preview(const double* record, int32_t words);
    void erasePreview();
    // The window's work plane: origin, X, Y, Z.
    void plane(double* out) const;

private:
    std::vector<int32_t> keys_;
    int32_t savedOverlay_ = 0;
    int32_t window_ = 1;
    int32_t overlay_ = 0;
    int32_t guide_ = 0;
    bool reportKeys_ = false;
    bool keepHeight_ = false;
    int32_t key_ = 0;
    std::vector<int32_t> changed_;
    int32_t pickMost_ = 0;
    std::vector<int32_t> picked_;
    bool ask(int32_t* source, int32_t* code, double* point);
    void showTable();
};

// The view window a key-in point belongs to when the cursor is over no view
// window: the last one a generator saw.
int32_t lastViewWindow();
void noteViewWindow(int32_t window);

// Kernel length tolerance, squared.
double epsSquared();

// The window's work plane (origin, X, Y, Z); a plane that was never set
// (zero axes) reads as the world axes.
void workPlaneOf(int32_t window, double* out);

// The view window of an input: -source for a view window; for a point typed
// in over a control the view window under the cursor, else the last one
// seen; always 1-100.
int32_t inputWindow(int32_t source);

}  // namespace kv::figgen
