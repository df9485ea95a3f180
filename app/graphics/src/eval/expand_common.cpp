// Pieces shared by the expanders of both view walkers.
#include "expand_internal.h"
#include "hlwa6/matrix.h"

namespace kv::eval {

bool hatchParts(const double* element, HatchParts* out)
{
    const int32_t k = countOf(element);
    if (k < 2) return false;
    const double* boundary = element + 2;
    const int32_t kf = countOf(boundary);
    // Word 1, the kf + 1 boundary words and six words of point and direction make kf + 8. With kf
    // = 9 the boundary fills words 2 to 11, the six words 12 to 17, and restWord is 18, which is
    // one past the end when k is 17.
    if (kf < 0 || int64_t{kf} + 8 > k) return false;
    out->boundary = boundary;
    out->boundaryWords = kf + 1;
    const int32_t code = codeOf(boundary);
    out->isFace = code == EC::Face || code == EC::FaceNoNormal || code == EC::ConvexFace;
    out->wrappable = code == EC::ClosedPolyline || code == EC::ClosedPolylineVec || code == EC::TexturedLoop ||
                     code == EC::TexturedLoopVec;
    out->restWord = kf + 9;
    return true;
}

void wrapBoundary(const HatchParts& parts, double* out)
{
    putHeader(out, EC::FaceNoNormal, parts.boundaryWords);
    std::memcpy(out + 1, parts.boundary, sizeof(double) * static_cast<size_t>(parts.boundaryWords));
}

void frameToView(const double* view, const double* frame, double* out)
{
    double inverse[12];
    // A view frame that cannot be inverted leaves the frame unchanged. Both paths allow out to be
    // the same array as frame.
    if (m_a6tim3(view, inverse) != 0) {
        std::memmove(out, frame, 12 * sizeof(double));
        return;
    }
    double composed[12];
    m_a6tcm3(inverse, frame, composed);
    std::memcpy(out, composed, sizeof composed);
}

}  // namespace kv::eval
