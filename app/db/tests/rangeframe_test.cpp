// Range frames of sheet views: the frame nearest to a rectangle, in the
// window's coordinates or as stored.
#include <array>

#include "db/coordsys.h"
#include "db/rangeframe.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "figuredb.h"
#include "hlwa4/namedset.h"

namespace rangeframe_cases {

struct Seen {
    int32_t set = 0, sheet = 0, cell = 0, window = 0;
    int mapped = 0;
};
// The service callbacks below are lambdas without captures and cannot reach the fixture, so they
// find its state through this pointer.
Seen* gSeen = nullptr;

class RangeFrames : public dbtest::FigureDatabase {
protected:
    void SetUp() override
    {
        // The base opens the database first; the sets and records made below need it.
        FigureDatabase::SetUp();
        gSeen = &seen_;
        a7ResetDocFrames();
        const std::array<double, 12> identity = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        ASSERT_EQ(a7NewCoordSystem(1, identity.data(), &cs_), 0);
        m_a5cs("ST.範囲枠", -1, 2, &seen_.set);
        m_a4ck(&seen_.sheet);
        m_a4ck(&seen_.cell);
        int32_t entry = 0;
        m_a4ck(&entry);
        link(seen_.sheet, 10, entry, 9);
        link(entry, 5, cs_, 0);
        FigureServices s{};
        // Answers for exactly one combination of kind, set and sheet and gives 0 otherwise, so a
        // lookup with wrong arguments finds no frames.
        s.findCell = [](int32_t kind, int32_t layer, int32_t group) {
            return int32_t{kind == 1 && layer == gSeen->set && group == gSeen->sheet ? gSeen->cell : 0};
        };
        s.sheetWindow = [](int32_t sheet) { return int32_t{sheet == gSeen->sheet ? gSeen->window : 0}; };
        s.modelToView = [](int32_t window, const double* in, double* out) {
            EXPECT_EQ(window, 4);
            // Counting the calls lets a test tell whether outlines were mapped at all.
            ++gSeen->mapped;
            out[0] = 2 * in[0];
            out[1] = 2 * in[1];
            out[2] = in[2];
            return int32_t{0};
        };
        kv::db::setFigureServices(&s);
    }
    void TearDown() override
    {
        // The services go before gSeen is cleared, because the callbacks dereference it.
        kv::db::setFigureServices(nullptr);
        a7ResetDocFrames();
        gSeen = nullptr;
        FigureDatabase::TearDown();
    }
    // A member whose figure holds the stream; members are listed newest
    // first.
    int32_t frame(const std::string& stream)
    {
        int32_t e = 0;
        m_a4ck(&e);
        m_a4lh(seen_.cell, 4, e, 1);
        link(e, 5, composite(dbtest::parse(stream)), 0);
        return e;
    }
    // Lists the four corners counterclockwise from (x0, y0) without repeating the first, since the
    // polyline is closed by its kind.
    static std::string box(double x0, double y0, double x1, double y1)
    {
        auto t = [](double v) { return std::to_string(v); };
        return "( 10008 " + t(x0) + " " + t(y0) + " " + t(x1) + " " + t(y0) + " " + t(x1) + " " + t(y1) + " " + t(x0) +
               " " + t(y1) + " )";
    }
    int32_t cs_ = 0;
    Seen seen_;
};

TEST_F(RangeFrames, StoredOutlinesMustLieWithinTheTolerance)
{
    const double rect[4] = {0, 0, 10, 5};
    const int32_t far = frame(box(0.1, 0, 10, 5));       // d = 0.01: not below it
    int32_t m = -1;
    cwSheetRangeFrame2(seen_.sheet, rect, &m);
    // m went in as -1, so a search without a match must write 0.
    EXPECT_EQ(m, 0);
    const int32_t near = frame(box(0.05, 0, 10, 5));     // d = 0.0025
    cwSheetRangeFrame2(seen_.sheet, rect, &m);
    EXPECT_EQ(m, near);
    // It runs between the very corners of the rectangle, so its coordinates alone would fit
    // perfectly; its kind rules it out.
    frame("( 10001 0 0 10 5 )");                          // no closed polyline: never chosen
    cwSheetRangeFrame2(seen_.sheet, rect, &m);
    EXPECT_EQ(m, near);
    (void)far;
}

TEST_F(RangeFrames, InTheWindowTheFirstOfEquallyNearFramesIsKept)
{
    const double rect[4] = {0, 0, 20, 10};   // window coordinates: twice the stored ones
    int32_t m = -1;
    cwSheetRangeFrame(seen_.sheet, rect, &m);
    EXPECT_EQ(m, 0);   // no window shows the sheet
    EXPECT_EQ(seen_.mapped, 0);
    seen_.window = 4;
    // Mapped by the factor 2, the tops 5.5 and 4.5 become 11 and 9, each 1 away from the wanted
    // 10. Only the listing order can break this tie.
    const int32_t later = frame(box(0, 0, 10, 5.5));
    const int32_t first = frame(box(0, 0, 10, 4.5));   // listed first: newest
    // Added last, it precedes both others in the list, but it maps to (6, 6)-(8, 8). Being listed
    // first must not outweigh distance.
    const int32_t wrong = frame(box(3, 3, 4, 4));
    int32_t target = 0, attributes = 0;
    // The search may switch the read frame while it works; the caller's target has to be back
    // afterwards.
    a7GetReadFrame(&target, &attributes);
    cwSheetRangeFrame(seen_.sheet, rect, &m);
    EXPECT_EQ(m, first);
    EXPECT_GT(seen_.mapped, 0);
    int32_t after = 0, afterAttributes = 0;
    a7GetReadFrame(&after, &afterAttributes);
    EXPECT_EQ(after, target);
    (void)later;
    (void)wrong;
}

}  // namespace rangeframe_cases
