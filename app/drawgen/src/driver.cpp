// The stream filter of the hidden-line pass driver and its shared state.
#include "drawgen/driver.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/annotation.h"
#include "graphics/expand.h"
#include "graphics/groupoutput.h"
#include "drawgen/pass.h"
#include "driver_internal.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "shell/driver.h"
#include "solid/measure.h"
#include "view/dispswitch.h"
#include "view/geometry.h"

// A centre in the first three places, held at 0, and the scale factor in the fourth; factor 1
// leaves coordinates as they are.
double bzPerspScale[4] = {0, 0, 0, 1};
// Counts up in Filter::expand(). Reporting doesn't clear it; resetState() does.
int32_t bzSkippedFigures = 0;

namespace {

using kv::db::headerCode16;
using kv::db::headerCount;
using kv::drawgen::IntOption;
using kv::drawgen::isContainer;
using kv::drawgen::recomputeDimension;
using kv::drawgen::SelectDb;
using kv::drawgen::turnedAway;

void resetState()
{
    bzPerspScale[0] = bzPerspScale[1] = bzPerspScale[2] = 0;
    bzPerspScale[3] = 1;
    bzSkippedFigures = 0;
}
const kv::LibraryResetRegistration kReset("kvdrawgen driver", 6, &resetState);

constexpr int32_t kMaxBrackets = 20;

// Rewrites one figure stream for the drawing. Attributes and elements facing the view are copied,
// elements turned away are expanded into simpler output, and containers are rebuilt around
// whatever their contents became. The input and attribute arrays are borrowed and must outlive the
// object.
class Filter {
public:
    Filter(int32_t drawingDb, int32_t window, const int32_t* attrs, int32_t attrCount, double* out, int32_t capacity)
        : drawingDb_(drawingDb), window_(window), attrs_(attrs), attrCount_(attrCount), out_(out), capacity_(capacity)
    {
    }

    // Returns 0 when finished, 1 when the output is full, and 2 for a malformed stream. Containers
    // whose end has been reached are closed before the next element is read.
    int32_t run(const double* in, int32_t length)
    {
        int32_t pos = 0;
        while (pos < length) {
            while (!open_.empty() && pos >= open_.back().end) closeBracket();
            const double* e = in + pos;
            const int32_t code = headerCode16(e);
            const int32_t count = headerCount(e);
            // The payload has to fit in what is left: at position 6 of 10 words, no more than 3
            // may follow the header.
            if (count < 0 || count > length - pos - 1) return 2;
            if (isContainer(code) || code == 68) {
                if (open_.size() >= kMaxBrackets) return 2;
                // Just the head of a container is copied, one word or two for code 68. Its
                // contents are then visited as elements of their own, since each may change in
                // length.
                const int32_t head = code == 68 ? 2 : 1;
                if (!room(head)) return 1;
                // Remembers where the header went in the output and where the container ends in
                // the input; closeBracket() needs the first, the loop above the second.
                open_.push_back({n_, pos + 1 + count});
                std::memcpy(out_ + n_, e, sizeof(double) * head);
                n_ += head;
                pos += head;
                continue;
            }
            const int32_t words = count + 1;
            if (kv::db::isBracketCode(code) || kv::db::isAttributeCode(code)) {
                // The latest colour and width records are kept for expand(). One with count 0
                // clears what was remembered.
                if (code >= 88 && code <= 90) colour_.assign(e, e + (count == 0 ? 0 : words));
                if (code >= 91 && code <= 93) width_.assign(e, e + (count == 0 ? 0 : words));
                if (!copy(e, words)) return 1;
            } else if (!turnedAway(e, words)) {
                if (!copy(e, words)) return 1;
                // Works on the copy just written, as the input is read-only.
                recomputeDimension(out_ + n_ - words);
            } else {
                const int32_t r = expand(e, words);
                if (r != 0) return r;
            }
            pos += words;
        }
        while (!open_.empty()) closeBracket();
        return 0;
    }

    int32_t length() const { return n_; }

private:
    struct Bracket {
        int32_t header;  // in out
        int32_t end;     // in the input
    };

    // Written as a subtraction so that a large word count can't overflow a sum.
    bool room(int32_t words) const { return words <= capacity_ - n_; }
    bool copy(const double* e, int32_t words)
    {
        if (!room(words)) return false;
        std::memcpy(out_ + n_, e, sizeof(double) * words);
        n_ += words;
        return true;
    }
    void closeBracket()
    {
        const Bracket b = open_.back();
        open_.pop_back();
        // The count is known only now: a header at 5 with output up to 12 has 6 words of content.
        kv::db::setHeaderCount(out_ + b.header, n_ - b.header - 1);
    }

    // Hatchings become the clipped display geometry the window shows.
    bool displayGeometry(const double* e, int32_t words, std::vector<double>* geometry)
    {
        SelectDb db(drawingDb_);
        kvview::DispSwitchGuard conv(kvview::DispSwitch::ConvertMode, 2);
        // Starts with room for four times the input and 1000 words more, then is cut to the length
        // written.
        geometry->assign(static_cast<size_t>(words) * 4 + 1000, 0.0);
        int32_t written = 0, state = 0;
        const int32_t r = aoDispGeomClip(e, words, window_ + 10000, geometry->data(),
                                         static_cast<int32_t>(geometry->size()), &written, &state);
        if (r != 0 || written <= 0) return false;
        geometry->resize(written);
        return true;
    }

    // The expanded output is thrown away; the call is made for its effect on the attributes in
    // force.
    void putInForce(const std::vector<double>& record, int32_t words)
    {
        if (record.empty()) return;
        double scratch[16];
        int32_t written = 0;
        agExpand(record.data(), std::min<int32_t>(words, static_cast<int32_t>(record.size())), scratch, 16, &written);
    }

    // The colour of the cell's first colour record as the dimension colour.
    void cellColour()
    {
        const int32_t n = attrCount_ / 2;
        // The attributes arrive as 32-bit words and are copied into doubles, two words to each, so
        // that the stream functions can walk them.
        std::vector<double> a(n);
        if (n > 0) std::memcpy(a.data(), attrs_, sizeof(double) * n);
        int64_t p = 0;
        while (p < n) {
            const double* h = a.data() + p;
            if (headerCode16(h) == 74 && headerCount(h) >= 2 && p + 2 < n) {
                agSetVectorOption(201, h + 1);
                return;
            }
            if (!kv::db::stepElement(a.data(), n, p)) return;
        }
    }

    // Writes the element's expansion behind the output so far. An element that can't be expanded
    // is counted and left out, and the stream goes on; only a full output stops it.
    int32_t expand(const double* e, int32_t words)
    {
        std::vector<double> geometry;
        const int32_t code = headerCode16(e);
        if (code == 134 || code == 136 || code == 150) {
            if (!displayGeometry(e, words, &geometry)) {
                ++bzSkippedFigures;
                return 0;
            }
            // From here on e points into the local vector, which lives until the function returns.
            e = geometry.data();
            words = static_cast<int32_t>(geometry.size());
        }
        // The remembered colour and width are applied first, because the expansion below starts
        // from the attributes in force.
        putInForce(colour_, 3);
        if (!colour_.empty()) cellColour();
        putInForce(width_, 2);
        IntOption option8(8, 0);
        const bool perElement = bzGetOutputMode() < 0;
        IntOption option16(16, perElement ? 0 : -1);
        AeGroupOutputScope group(perElement ? 1 : aeGetGroupOutput());
        int32_t written = 0;
        const int32_t r = agExpand(e, words, out_ + n_, capacity_ - n_, &written);
        if (r == 1) return 1;
        if (r != 0) {
            ++bzSkippedFigures;
            return 0;
        }
        // Advanced only on success, so anything a failed expansion left behind is overwritten by
        // the next element.
        n_ += written;
        return 0;
    }

    int32_t drawingDb_;
    int32_t window_;
    const int32_t* attrs_;
    int32_t attrCount_;
    double* out_;
    int32_t capacity_;
    int32_t n_ = 0;
    std::vector<Bracket> open_;
    std::vector<double> colour_, width_;
};

}  // namespace

namespace kv::drawgen {

// Refreshes the measured values inside a dimension element in place; elements with other codes are
// left untouched.
void recomputeDimension(double* e)
{
    switch (headerCode16(e)) {
    case 140: agDimSegLengths(e); break;
    case 141: agDimAngleValue(e); break;
    case 142:
    case 143: agDimCircleValue(e); break;
    default: break;
    }
}

// Tests the element against the view direction along z. Just result 1 counts as turned away, so
// any other outcome leads to a plain copy.
bool turnedAway(const double* e, int32_t words)
{
    static const double kView[3] = {0, 0, 1};
    int32_t result = 0;
    a8NormalCheck(8, kView, e, words, &result);
    return result == 1;
}

}  // namespace kv::drawgen

// The factor is the origin's distance from zero divided by the negated angle: origin (3, 4, 0)
// with angle -0.5 gives 5 / 0.5 = 10. Angle 0 is refused before the old scale is touched.
int32_t bzSetPerspScale(const double* origin, double angle)
{
    if (angle == 0) {
        azerr = 1;
        return 1;
    }
    const double norm = std::sqrt(origin[0] * origin[0] + origin[1] * origin[1] + origin[2] * origin[2]);
    // View coordinates are scaled about the view-space origin.
    bzPerspScale[0] = bzPerspScale[1] = bzPerspScale[2] = 0;
    bzPerspScale[3] = norm / -angle;
    return 0;
}

int32_t bzReportSkippedFigures(const char* routine)
{
    if (bzSkippedFigures > 0) b1Report(routine, BZ_MSG_SKIPPED_FIGURES, bzSkippedFigures);
    return bzSkippedFigures;
}

// Filters one stream with the work database selected. On failure *outLength keeps its old value,
// and azerr carries the same code as the result.
int32_t bzvchk(int32_t drawingDb, int32_t workDb, int32_t window, const double* stream, int32_t length,
               const int32_t* cellAttributes, int32_t attributeCount, double* out, int32_t capacity, int32_t* outLength)
{
    SelectDb work(workDb);
    Filter f(drawingDb, window, cellAttributes, attributeCount, out, capacity);
    const int32_t r = f.run(stream, length);
    if (r == 0) *outLength = f.length();
    azerr = r;
    return r;
}
