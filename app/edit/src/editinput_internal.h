// The frame of the edit point inputs: one object per call, holding what the
// call keeps (anchor, value panel, overlay and temporary display, outline
// buffers); each input overrides what differs.
#pragma once
#include <array>
#include <cstdint>

#include "db/editstate.h"
#include "edit/editinput.h"
#include "hlwad/worklevel.h"

namespace kv::edit {

struct InputArgs {
    int32_t mode;
    int32_t hint;
    int32_t* source;
    int32_t* event;
    double* point;
    double* result;
    const int32_t* numbers;
    int32_t count;
    int32_t* picked;
    const int32_t* capacity;
    int32_t* pickedCount;
};

// Step answers besides the result codes.
constexpr int32_t kBackToWaiting = 0x7fff0001;
constexpr int32_t kFramePick = 0x7fff0002;

// azerr multiplied by factor, taken as 1 first when it is 0.
int32_t failWith(int32_t factor);
void setDragSet(const int32_t* numbers, int32_t count);

class InputFrame {
public:
    InputFrame(const char* name, const InputArgs& a);
    virtual ~InputFrame() = default;
    InputFrame(const InputFrame&) = delete;
    InputFrame& operator=(const InputFrame&) = delete;

    int32_t run();

protected:
    virtual int32_t guidance() const = 0;
    virtual std::array<int32_t, 2> panels() const = 0;
    // The neutral field values (12 doubles).
    virtual void neutral(double* values) = 0;
    // Parameters on the failure exit.
    virtual void failed() = 0;
    // After the panel was found.
    virtual void entered() {}
    // Waiting: a move or key-in point; true ends with 0.
    virtual bool waitMove() { return false; }
    // Waiting: an ending event (999, 33, 7, 3 or 0 for a sub-window); the code.
    virtual int32_t waitEnd(int32_t) { return 0; }
    virtual int32_t deleteKey() { return -3; }
    // The press: the candidates under the cursor.
    virtual void pressed(const int32_t*, int32_t) {}
    virtual bool grabbed() const { return false; }
    // A move while dragging.
    virtual void update() = 0;
    // The drop after a drag with a selection (or a grabbed handle).
    virtual int32_t dragged(bool ctrl) = 0;
    // The drop after a click: kFramePick for the frame's pick result.
    virtual int32_t clicked() { return kFramePick; }
    // Before the area pick of a drag without a selection.
    virtual int32_t beforeAreaPick() { return kFramePick; }
    // Values confirmed in the panel (in result).
    virtual int32_t typed();

    int32_t window() const;
    bool selection() const;
    int32_t panelEvent(int32_t source) const;
    void fixHeight();
    void band(int32_t type, const double* at);
    // The outline of the selection into buf1_ registered as overlay (boxes
    // when refused); false when there is none.
    bool buildOutline();
    // buildOutline, the overlay erased again when it was accepted.
    void testOutline();
    void showTransformed(const double* stream, int32_t words);
    void moveOutline(const double* vector);
    void drawPlaced(const EditPlacement& placement);
    void dropTemp();
    void takeDown(bool keepTemp);
    void showValues(const double* values);
    void resetFields();
    int32_t finish(int32_t code);
    int32_t fail(int32_t factor);

    const char* name_;
    InputArgs a_;
    kv::WorkLevel level_;
    int32_t source_ = 0;
    int32_t panel_ = 0;
    double values_[12] = {};
    double anchor_[3] = {0, 0, 0};
    int32_t first_ = 0;
    int32_t overlay_ = 0;
    int32_t temp_ = 0;
    int32_t words_ = 0;
    bool band_ = false;
    bool moved_ = false;
    double* buf1_ = nullptr;
    double* buf2_ = nullptr;

private:
    int32_t dropStep();
    int32_t valueStep();
    int32_t hold_ = 0, overlayMode_ = 0, motion_ = 0, buttonUp_ = 0;
};

}  // namespace kv::edit
