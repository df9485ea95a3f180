// What the editors of elements placed in a frame (texts, placed parts)
// share: the origin and axis handles of the point test, the axis guide
// while an axis turns, and the frame turned square to the dragged axis.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

#include "editorloop.h"
#include "forms/messages.h"
#include "hlwa6/vector.h"
#include "input/height.h"
#include "view/dispoverlay.h"
#include "words.h"

namespace kv::transform {

class FrameEditor : public HandleLoop {
public:
    FrameEditor(const EditorCall& c, const char* routine) : HandleLoop(c), routine_(routine) {}
    ~FrameEditor() override { eraseAxis(); }
    FrameEditor(const FrameEditor&) = delete;
    FrameEditor& operator=(const FrameEditor&) = delete;

protected:
    // Handles of the point test for a frame.
    enum : int32_t { kXNeg = 12, kYNeg = 13, kZNeg = 14, kXPos = 15, kYPos = 16, kZPos = 17, kOrigin = 18 };
    static constexpr double kAxisReach = 8000;

    // The word of the frame's origin after the element's header.
    virtual int32_t frameAt() const = 0;
    double* origin() const { return el() + frameAt(); }
    double* axis(int32_t n) const { return origin() + axes_ * (n + 1); }
    int32_t frameWords() const { return axes_ == 3 ? 12 : 6; }

    void eraseAxis()
    {
        if (axisId_ != 0) aoOverlayErase(axisId_);
        axisId_ = 0;
    }
    // The guide along `along` through the origin: a colour record (1 and
    // the colour, then 0) and a line width of 0.6 ahead of the segment when
    // colour is not 0.
    void showAxis(const double* along, int32_t colour)
    {
        double w[12] = {};
        int32_t n = 0;
        if (colour != 0) {
            w[n++] = makeHeader(EC::Colour, 2);
            setLowInt(w + n, 1), setHighInt(w + n, colour), n += 2;
            w[n++] = makeHeader(EC::LineWidth, 1);
            const float width = 0.6f;
            std::memcpy(w + n, &width, 4), ++n;
        }
        w[n++] = makeHeader(EC::Segment, 6);
        for (int k = 0; k < 3; ++k)
            w[n + k] = origin()[k] - kAxisReach * along[k], w[n + 3 + k] = origin()[k] + kAxisReach * along[k];
        n += 6;
        eraseAxis();
        aoOverlayAdd(w, n, &axisId_);
    }
    // The grab of an axis (the pointer held in the plane square to the axis
    // it turns about) or of the origin (on the work plane), 3D only.
    void grabFrame(int32_t handle, int32_t colourX, int32_t colourY, int32_t colourZ)
    {
        if (axes_ != 3) return;
        switch (handle) {
        case kXNeg:
        case kXPos: heightOnPlane(origin(), axis(2)), aqSetHoldFlag(0), showAxis(axis(2), colourX); return;
        case kYNeg:
        case kYPos: heightOnPlane(origin(), axis(0)), aqSetHoldFlag(0), showAxis(axis(0), colourY); return;
        case kZNeg:
        case kZPos: heightOnPlane(origin(), axis(1)), aqSetHoldFlag(0), showAxis(axis(1), colourZ); return;
        case kOrigin: {
            double normal[3] = {0, 0, 1};
            bqInput()->workPlaneNormal(-*c_.source, normal);
            heightOnPlane(c_.point, normal);
            aqSetHoldFlag(1);
            return;
        }
        default: return;
        }
    }
    // One drag step of an axis or the origin: Ask, Finish or Cancel (an
    // axis dragged onto the origin, 10106 on the release).
    Next dragFrame(int32_t handle, bool release)
    {
        if (handle == kOrigin) {
            bqOpenEntryPanel(axes_);
            entryValues(c_.point);
            for (int32_t k = 0; k < axes_; ++k) origin()[k] = c_.point[k];
            return release ? Next::Finish : Next::Ask;
        }
        bqCloseEntryPanel();
        const bool positive = handle >= kXPos;
        const int32_t which = handle - (positive ? kXPos : kXNeg);
        const int32_t n = which == 2 ? 3 : axes_;
        double v[3] = {};
        for (int32_t k = 0; k < n; ++k) v[k] = positive ? c_.point[k] - origin()[k] : origin()[k] - c_.point[k];
        const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (len < tolerance_) {
            if (!release) return Next::Ask;
            azmShowError(routine_, 10106, 1);
            return Next::Cancel;
        }
        for (int32_t k = 0; k < n; ++k) v[k] /= len;
        double* x = axis(0);
        double* y = axis(1);
        if (axes_ == 2) {
            if (which == 0) x[0] = v[0], x[1] = v[1], y[0] = -v[1], y[1] = v[0];
            else y[0] = v[0], y[1] = v[1], x[0] = v[1], x[1] = -v[0];
        } else if (which == 0) {
            std::memcpy(x, v, sizeof v);
            m_a6vep3(axis(2), x, y);
        } else if (which == 1) {
            std::memcpy(y, v, sizeof v);
            m_a6vep3(x, y, axis(2));
        } else {
            std::memcpy(axis(2), v, sizeof v);
            m_a6vep3(y, axis(2), x);
        }
        return release ? Next::Finish : Next::Ask;
    }

    const char* routine_;
    int32_t handle_ = 0, axisId_ = 0;
};

}  // namespace kv::transform
