// View records: decoding the fixed part and the optional items with their
// defaults, and the creation order, activation and failures of
// b1OpenViewsFromRecords against a fake window core.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "shell/services.h"
#include "shell/viewrecord.h"
#include "shell_fixture.h"

namespace kvshell_viewrecord_test {
namespace {

// Builds one record: the fixed part, then optional units as they are added.
class Record {
public:
    explicit Record(int32_t func) : bytes_(632, 0)
    {
        put(0, int32_t{20036});
        put(8, func);
    }
    template <class T>
    Record& put(size_t at, T v)
    {
        std::memcpy(bytes_.data() + at, &v, sizeof v);
        return *this;
    }
    Record& ints(int32_t a, int32_t b)
    {
        append(a);
        append(b);
        return *this;
    }
    Record& real(double v)
    {
        append(v);
        return *this;
    }
    Record& bytes(const void* data, size_t size)
    {
        const char* p = static_cast<const char*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
        while (bytes_.size() % 8) bytes_.push_back(0);
        return *this;
    }
    std::vector<int64_t> units() const
    {
        std::vector<int64_t> u(bytes_.size() / 8);
        std::memcpy(u.data(), bytes_.data(), bytes_.size());
        const int32_t n = static_cast<int32_t>(u.size()) - 1;
        std::memcpy(reinterpret_cast<char*>(u.data()) + 4, &n, 4);
        return u;
    }

private:
    template <class T>
    void append(T v)
    {
        const size_t at = bytes_.size();
        bytes_.resize(at + sizeof v);
        std::memcpy(bytes_.data() + at, &v, sizeof v);
    }
    std::vector<char> bytes_;
};

// A sheet sub-view record with every optional item.
Record fullRecord()
{
    Record r(3);
    r.put(80, 10.0).put(96, 30.0);  // extents x-min, x-max
    r.ints(0x13, 1).ints(4, 9);     // flags (bit 0 set), activation; partner pair
    r.ints(7, 2).ints(0, 0);        // sheet 7, sub-view of window 2, reserved
    for (double d : {1.0, 2.0, 3.0, 4.0}) r.real(d);  // placement
    r.ints(0, 2).bytes("A1", 2);                       // the sheet's name
    r.real(0.0);                                       // tolerance 0
    r.ints(2, 0);                                      // kind
    for (double d : {5.0, 6.0, 7.0, 8.0}) r.real(d);  // sheet rectangle
    const int32_t boxes[14] = {11, 1, 2, 3, 4, 5, 6, 12, 7, 8, 9, 10, 11, 12};
    r.ints(2, 0).bytes(boxes, sizeof boxes);
    r.ints(0x1FF, 0);  // display byte
    r.real(0.5);       // draw scale
    r.ints(1, 0);      // clip on
    for (double d : {-1.0, -2.0, 1.0, 2.0}) r.real(d);
    return r;
}

TEST(ViewRecordDecode, EveryItemOfAWholeRecordAndTheDefaultsOfAShortOne)
{
    const std::vector<int64_t> u = fullRecord().units();
    ViewRecordFields v;
    ASSERT_TRUE(b1DecodeViewRecord(u.data(), static_cast<int32_t>(u.size()), v));
    EXPECT_EQ(v.func, 3);
    EXPECT_EQ(v.flags, 0x12);
    EXPECT_EQ(v.activate, 1);
    EXPECT_EQ(v.partnerMaster, 4);
    EXPECT_EQ(v.partner, 9);
    EXPECT_EQ(v.sheetNo, 7);
    EXPECT_EQ(v.subView, 2);
    EXPECT_EQ(v.subViewFlag, 254);
    EXPECT_EQ(v.subPlace, (std::array<double, 4>{1, 2, 3, 4}));
    EXPECT_TRUE(v.sheetNamed);
    EXPECT_EQ(v.sheetName, "A1");
    EXPECT_DOUBLE_EQ(v.tolerance, 0.005);
    EXPECT_EQ(v.kind, 2);
    EXPECT_EQ(v.sheetRect, (std::array<double, 4>{5, 6, 7, 8}));
    ASSERT_EQ(v.limitBoxes.size(), 2u);
    EXPECT_EQ(v.limitBoxes[1], (std::array<int32_t, 7>{12, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(v.displayByte, 0xFF);
    EXPECT_DOUBLE_EQ(v.drawScale, 0.5);
    EXPECT_EQ(v.clipOn, 1);
    EXPECT_EQ(v.clipBox, (std::array<double, 4>{-1, -2, 1, 2}));

    // Cut short: the items from the first that does not fit keep their defaults.
    struct Case {
        int32_t units;
        bool sheetRectOwn;
        size_t boxes;
        double drawScale;
    };
    const int32_t whole = static_cast<int32_t>(u.size());
    for (const Case& c : {Case{whole - 1, true, 2, 0.5}, Case{whole - 6, true, 2, 1.0},
                          Case{79 + 2 + 6 + 2 + 2 + 3, false, 0, 1.0}}) {
        std::vector<int64_t> cut(u.begin(), u.begin() + c.units);
        ASSERT_TRUE(b1DecodeViewRecord(cut.data(), c.units, v)) << c.units;
        EXPECT_EQ(v.sheetRect, c.sheetRectOwn ? (std::array<double, 4>{5, 6, 7, 8})
                                              : (std::array<double, 4>{10, 0, 30, 0}))
            << c.units;
        EXPECT_EQ(v.limitBoxes.size(), c.boxes) << c.units;
        EXPECT_DOUBLE_EQ(v.drawScale, c.drawScale) << c.units;
        EXPECT_EQ(v.clipOn, 0) << c.units;
    }
    EXPECT_FALSE(b1DecodeViewRecord(u.data(), 78, v));

    // A box count word whose second half is not 0: nothing after it is read.
    Record odd(11);
    odd.ints(0, 0).ints(0, 0).ints(0, 0).ints(0, 0);
    for (int k = 0; k < 4; ++k) odd.real(0);
    odd.real(0.25).ints(2, 0).ints(1, 5).ints(0, 0).real(3.0);
    const std::vector<int64_t> o = odd.units();
    ASSERT_TRUE(b1DecodeViewRecord(o.data(), static_cast<int32_t>(o.size()), v));
    EXPECT_DOUBLE_EQ(v.tolerance, 0.25);
    EXPECT_TRUE(v.limitBoxes.empty());
    EXPECT_DOUBLE_EQ(v.drawScale, 1.0);
    EXPECT_EQ(b1FunctionKind(11), 2);
    EXPECT_EQ(b1FunctionKind(1012), 1);
    EXPECT_EQ(b1FunctionKind(14), 3);
}

// The fake window core: free slots from a list, every call logged.
struct Fake {
    std::vector<int32_t> free;
    int32_t open = 0;
    std::map<std::string, int32_t> sheets;
    std::vector<std::string> log;
    std::map<int32_t, ViewRecordFields> stored;
};
Fake* fake = nullptr;

class ViewRecordOpen : public kvshell_test::ShellTest {
protected:
    Fake f;
    ShellServices s{};
    void SetUp() override
    {
        ShellTest::SetUp();
        fake = &f;
        b1LimitBoxRestore() = 1;
        s.awEnumWins15 = [] { return fake->open; };
        s.awFreeWinSlot = [] {
            if (fake->free.empty()) return 0;
            const int32_t w = fake->free.front();
            fake->free.erase(fake->free.begin());
            return w;
        };
        s.awViewRecordStore = [](int32_t w, const ViewRecordFields* v) { fake->stored[w] = *v; };
        s.awViewWinStep = [](int32_t w, int32_t step, int32_t) {
            fake->log.push_back("step " + std::to_string(w) + " " + std::to_string(step));
        };
        s.cwSheetByName = [](const char* name, int32_t length) {
            const auto it = fake->sheets.find(std::string(name, static_cast<size_t>(length)));
            return it == fake->sheets.end() ? 0 : it->second;
        };
        s.awAddLimitBox = [](int32_t, int32_t w, const int32_t* box) {
            fake->log.push_back("box " + std::to_string(w) + " " + std::to_string(box[0]));
        };
        s.b0NewSheetLayer = [] { fake->log.push_back("layer"); };
        s.awActivateWin = [](int32_t w) { fake->log.push_back("activate " + std::to_string(w)); };
        setShellServices(&s);
        kv::shell::ShellFileMenuHooks menus{};
        menus.updateSheetEntries = [](int32_t kind, int32_t, int32_t sheet, int32_t state) {
            fake->log.push_back("menu " + std::to_string(kind) + " " + std::to_string(sheet) + " " +
                                std::to_string(state));
        };
        kv::shell::setShellFileMenuHooks(&menus);
    }
    void TearDown() override
    {
        fake = nullptr;
        ShellTest::TearDown();
    }
    size_t first(const std::string& line) const
    {
        for (size_t k = 0; k < f.log.size(); ++k)
            if (f.log[k] == line) return k;
        return f.log.size();
    }
    size_t count(const std::string& line) const
    {
        size_t n = 0;
        for (const std::string& l : f.log) n += l == line;
        return n;
    }
};

std::vector<int64_t> run(std::initializer_list<Record> records)
{
    std::vector<int64_t> all;
    for (const Record& r : records) {
        const std::vector<int64_t> u = r.units();
        all.insert(all.end(), u.begin(), u.end());
    }
    return all;
}

// A plain model view record, optionally maximised and with the activation flag.
Record plain(int32_t maximised, int32_t activate)
{
    Record r(1);
    r.put(624, maximised);
    r.ints(0, activate);
    return r;
}

TEST_F(ViewRecordOpen, TheMaximisedWindowIsMadeLastAndActivated)
{
    f.free = {5, 6, 7};
    const std::vector<int64_t> u = run({plain(0, 0), plain(1, 0), plain(0, 1)});
    ASSERT_EQ(b1OpenViewsFromSettings(u.data(), static_cast<int32_t>(u.size())), 0);
    const std::string redraw = std::to_string(kWinRedraw);
    EXPECT_LT(first("step 5 " + redraw), first("step 7 " + redraw));
    EXPECT_LT(first("step 7 " + redraw), first("step 6 " + redraw));
    EXPECT_EQ(count("step 6 " + std::to_string(kWinDisplayObjects)), 0u);  // not for the maximised one
    EXPECT_EQ(count("step 5 " + std::to_string(kWinDisplayObjects)), 1u);
    EXPECT_EQ(count("step 6 " + std::to_string(kWinDrawModeZero)), 1u);
    EXPECT_EQ(f.log.back(), "activate 6");

    // Without a maximised window the flagged one is activated, else the first made.
    for (const auto& [flagged, active] : {std::pair{true, 9}, std::pair{false, 8}}) {
        f = Fake{};
        f.free = {8, 9};
        const std::vector<int64_t> v = run({plain(0, 0), plain(0, flagged ? 1 : 0)});
        ASSERT_EQ(b1OpenViewsFromSettings(v.data(), static_cast<int32_t>(v.size())), 0);
        EXPECT_EQ(f.log.back(), "activate " + std::to_string(active));
    }
}

TEST_F(ViewRecordOpen, OpenWindowsOrNoFreeSlotStopTheRun)
{
    const std::vector<int64_t> u = run({plain(0, 0), plain(0, 0)});
    f.open = 1;
    azerr = 0;
    EXPECT_EQ(b1OpenViewsFromSettings(u.data(), static_cast<int32_t>(u.size())), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_TRUE(f.log.empty());
    // A window number given re-creates that window even with others open.
    EXPECT_EQ(b1OpenViewsFromRecords(4, 0, 0, u.data(), static_cast<int32_t>(plain(0, 0).units().size())), 0);
    EXPECT_EQ(f.stored.count(4), 1u);
    f = Fake{};
    f.free = {3};
    EXPECT_EQ(b1OpenViewsFromSettings(u.data(), static_cast<int32_t>(u.size())), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(f.stored.count(3), 1u);  // the first stays made
    EXPECT_EQ(count("step 3 " + std::to_string(kWinRedraw)), 1u);
    // A damaged frame ends the run; the records before it are made.
    f = Fake{};
    f.free = {1, 2};
    std::vector<int64_t> damaged = u;
    damaged.resize(damaged.size() - 3);
    EXPECT_EQ(b1OpenViewsFromSettings(damaged.data(), static_cast<int32_t>(damaged.size())), 0);
    EXPECT_EQ(f.stored.size(), 1u);
}

TEST_F(ViewRecordOpen, SheetsByNameFramesAndLimitBoxes)
{
    // A sheet window whose eye is too close, with its sheet still there.
    auto sheetWindow = [](const char* name) {
        Record r(12);
        r.put(128, 1.5).put(240, -100.0);  // eye z, far depth
        r.ints(0, 0).ints(0, 0).ints(3, 0).ints(0, 0);
        for (int k = 0; k < 4; ++k) r.real(0);
        r.ints(0, static_cast<int32_t>(std::strlen(name))).bytes(name, std::strlen(name));
        return r;
    };
    f.sheets = {{"S1", 21}};
    f.free = {1, 2};
    const std::vector<int64_t> u = run({sheetWindow("S1"), sheetWindow("GONE")});
    ASSERT_EQ(b1OpenViewsFromSettings(u.data(), static_cast<int32_t>(u.size())), 0);
    EXPECT_EQ(f.stored[1].sheetNo, 21);
    EXPECT_EQ(f.stored[2].sheetNo, 0);
    EXPECT_DOUBLE_EQ(f.stored[1].frame[2], 2.0);
    EXPECT_DOUBLE_EQ(f.stored[1].depth[1], -102.0);
    EXPECT_EQ(count("menu 4 21 1"), 1u);
    EXPECT_EQ(count("layer"), 1u);

    // Model views lose the origins of their work-plane and grid frames; boxes follow the switch.
    Record model = fullRecord();
    model.put(296, 5.0).put(384, 6.0).put(312, 7.0);
    for (int32_t restore : {1, 0}) {
        f = Fake{};
        f.free = {4};
        b1LimitBoxRestore() = restore;
        const std::vector<int64_t> m = model.units();
        ASSERT_EQ(b1OpenViewsFromSettings(m.data(), static_cast<int32_t>(m.size())), 0);
        EXPECT_EQ(f.stored[4].workFrame[0], 0.0);
        EXPECT_EQ(f.stored[4].gridFrame[0], 0.0);
        EXPECT_EQ(f.stored[4].workFrame[1], 0.0);
        EXPECT_EQ(f.stored[4].workFrame[3], 7.0);  // the axes stay
        EXPECT_EQ(count("box 4 11") + count("box 4 12"), restore == 1 ? 2u : 0u);
        EXPECT_DOUBLE_EQ(f.stored[4].drawScale, 0.5);  // read past the boxes either way
        // A sub-view: reserved, then finished after the others.
        EXPECT_LT(first("step 4 " + std::to_string(kWinReserve)),
                  first("step 4 " + std::to_string(kWinPlaceSubView)));
        EXPECT_EQ(count("step 4 " + std::to_string(kWinRedraw)), 0u);
    }
}

TEST_F(ViewRecordOpen, RecordsGivenToASheetWindowBecomeItsSubViews)
{
    f.free = {11, 12};
    const std::vector<int64_t> u = run({plain(0, 0), plain(1, 1)});
    EXPECT_EQ(b1OpenViewsFromRecords(0, 3, 77, u.data(), static_cast<int32_t>(u.size())), -12);
    for (int32_t w : {11, 12}) {
        EXPECT_EQ(f.stored[w].subView, 3);
        EXPECT_EQ(f.stored[w].subViewFlag, 77);
        EXPECT_EQ(count("step " + std::to_string(w) + " " + std::to_string(kWinPlaceSubView)), 1u);
    }
    EXPECT_EQ(count("activate 12"), 0u);
}

// A sub-view record naming its parent by the word at byte 652.
Record subViewOf(int32_t parentWord)
{
    Record r(1);
    r.ints(0, 0).ints(0, 0);             // flags, activation; partner pair
    r.ints(0, parentWord).ints(0, 0);    // no sheet, the parent word
    for (double d : {1.0, 2.0, 3.0, 4.0}) r.real(d);
    return r;
}

// In a session run the parent word is the parent's record position plus 3;
// a single record (a target window) keeps it as a window number.
TEST_F(ViewRecordOpen, ParentWordsOfASessionRunNameRecordPositions)
{
    s.awViewWinStep = [](int32_t w, int32_t step, int32_t value) {
        if (step == kWinSubViewShare) fake->log.push_back("share " + std::to_string(w) + " " + std::to_string(value));
    };
    setShellServices(&s);
    struct Case { int32_t word; const char* share; };
    // Records: sheet window (position 0) made as window 8, the sub-view as 9,
    // a second plain window as 10.
    for (const Case& c : {Case{3, "share 9 8"}, Case{5, "share 9 10"}, Case{2, "share 9 2"}, Case{40, "share 9 40"}}) {
        f = Fake{};
        f.free = {8, 9, 10};
        const std::vector<int64_t> u = run({Record(12), subViewOf(c.word), plain(0, 0)});
        ASSERT_EQ(b1OpenViewsFromSettings(u.data(), static_cast<int32_t>(u.size())), 0);
        EXPECT_EQ(count(c.share), 1u) << c.word;
    }
    f = Fake{};
    const std::vector<int64_t> one = subViewOf(3).units();
    ASSERT_EQ(b1OpenViewsFromRecords(7, 0, 0, one.data(), static_cast<int32_t>(one.size())), 0);
    EXPECT_EQ(count("share 7 3"), 1u);
}

}  // namespace
}  // namespace kvshell_viewrecord_test
