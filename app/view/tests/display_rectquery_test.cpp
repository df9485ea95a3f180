// Displayed elements by screen rectangle (index and cache paths), the box of
// a temporary-group element and the release of the display's buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "creation_fixture.h"
#include "hlwaz/status.h"
#include "view/boxcache.h"
#include "view/displayhooks.h"
#include "view/highlight.h"
#include "view/keyset.h"
#include "view/rectquery.h"
#include "view/register.h"
#include "view/services.h"
#include "view/table.h"

namespace display_rectquery_test {

using creation_fixture::seen;

int32_t f2i(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

std::vector<int32_t> record(int32_t key, float x0, float y0, float x1, float y1, int32_t flags = 0)
{
    std::vector<int32_t> r(11, 0);
    r[0] = key;
    const float b[6] = {x0, y0, 0, x1, y1, 0};
    std::memcpy(&r[1], b, sizeof b);
    r[7] = flags;
    r[8] = 40 + key % 10;
    return r;
}

// A 2D window's record: lower x, lower y, upper x, upper y in words 1-4.
std::vector<int32_t> record2d(int32_t key, float x0, float y0, float x1, float y1, int32_t flags = 0)
{
    std::vector<int32_t> r = record(key, 0, 0, 0, 0, flags);
    const float b[4] = {x0, y0, x1, y1};
    std::memcpy(&r[1], b, sizeof b);
    return r;
}

struct Result {
    int32_t status, n;
    std::vector<int32_t> keys, owners, flags, entries;
};

class RectQuery : public creation_fixture::Windows {
protected:
    void SetUp() override
    {
        kvview::keySetResetAll();
        kvview::boxCacheReset();
        creation_fixture::Windows::SetUp();
    }
    void TearDown() override
    {
        creation_fixture::Windows::TearDown();
        kvview::keySetResetAll();
        kvview::boxCacheReset();
    }
    void install() override
    {
        ViewServices s = services();
        s.displayJournalAppend = [](int32_t, const int32_t*, int32_t) -> int32_t { return 0; };
        kv::view::ElementHooks elements{};
        elements.aoElemColour = [](int32_t, int32_t* list, int32_t*, int32_t, int32_t* words) -> int32_t {
            *list = 0;
            *words = 0;
            return 0;
        };
        // The projection of the 3D path: the stored box moved by 1,000 in x.
        elements.elemViewBox = [](int32_t w, const int32_t* rec, float* box) -> int32_t {
            for (int k = 0; k < 6; ++k) std::memcpy(&box[k], &rec[1 + k], sizeof(float));
            if (kv::view::table().viewOptions[size_t(w - 1)][1] == 2) {
                float b[4];
                std::memcpy(b, &rec[1], sizeof b);
                const float v[6] = {b[0], b[1], 0, b[2], b[3], 0};
                std::copy(v, v + 6, box);
            } else {
                box[0] += 1000, box[3] += 1000;
            }
            return 0;
        };
        elements.aoClassShown = [](int32_t, int32_t) -> int32_t { return 0; };
        kv::view::setElementHooks(&elements);
        awSetViewServices(&s);
    }
    // Window n showing 0..100 (and 1000..1100 for the projected boxes), dim 2 or 3.
    void window(int32_t n, int32_t dim)
    {
        ASSERT_EQ(make(n, 1), 0);
        auto& t = kv::view::table();
        t.viewExtents[size_t(n - 1)] = {0, 0, 2000, 100};
        t.clipMode[size_t(n - 1)] = 0;
        t.viewOptions[size_t(n - 1)][1] = dim;
    }
    static KeySetNo enter(int32_t w, int32_t key, const std::vector<std::vector<int32_t>>& recs, float depth = 0.5f,
                          bool own = true, int32_t flags = 3)
    {
        aoOwnSetsForAll(own ? 1 : 0);
        const int32_t in[4] = {key, 0, flags, f2i(depth)};
        int32_t set = 0;
        EXPECT_EQ(alect2(w, in, &set, 1), 0);
        aoOwnSetsForAll(0);
        for (auto r : recs) EXPECT_EQ(aoIdxPutOver(set, r.data(), 1), 0);
        return set;
    }
    static Result query(int32_t w, std::vector<float> rects, std::vector<int32_t> excl = {}, int32_t capacity = 10)
    {
        Result r{};
        r.entries.assign(size_t(capacity + 1) * 11, -9);
        r.owners.assign(size_t(capacity + 1), -9);
        r.flags.assign(size_t(capacity + 1), -9);
        azerr = 0;
        r.status = aoqdpr(w, rects.data(), int32_t(rects.size()), excl.empty() ? nullptr : excl.data(),
                          int32_t(excl.size()), r.entries.data(), r.owners.data(), r.flags.data(), capacity, &r.n);
        for (int32_t i = 0; i < r.n; ++i) r.keys.push_back(r.entries[size_t(i) * 11]);
        r.owners.resize(size_t(r.n));
        r.flags.resize(size_t(r.n));
        return r;
    }
};

TEST_F(RectQuery, TwoDimensionalIndexPath)
{
    window(1, 2);
    enter(1, 500, {record2d(700, 0, 0, 10, 10), record2d(701, 20, 20, 30, 30), record2d(702, 0, 0, 50, 50, 0x80)});
    enter(1, -2, {record2d(710, 0, 0, 50, 50)});
    enter(1, 501, {record2d(720, 0, 0, 50, 50)}, 0.5f, true, 1);   // not drawn (no flag 2)
    struct Case {
        std::vector<float> rects;
        std::vector<int32_t> excl;
        std::vector<int32_t> keys;
    };
    const Case cases[] = {
        {{10, 10, 15, 15}, {}, {700}},                       // touching the edge counts
        {{10, 10, 15, 15}, {700}, {}},                       // excluded
        {{10.5f, 10.5f, 19.5f, 19.5f}, {}, {}},              // between the boxes
        {{-5, -5, -1, -1, 25, 25, 26, 26}, {}, {701}},       // the second rectangle
        {{0, 0, 100, 100}, {}, {700, 701}},
        {{0, 0, 100, 100}, {701, 5, 1}, {700}},              // the list is sorted first
        {{0, 0, 100}, {}, {}},                               // an incomplete rectangle
    };
    for (const Case& c : cases) {
        const Result r = query(1, c.rects, c.excl);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.keys, c.keys) << c.rects[0] << " " << c.excl.size();
    }
    // Words 0-9 copied; the owner is the window; the entry's flags come along.
    const Result r = query(1, {0, 0, 5, 5});
    ASSERT_EQ(r.n, 1);
    const std::vector<int32_t> want = record2d(700, 0, 0, 10, 10);
    EXPECT_EQ(std::vector<int32_t>(r.entries.begin(), r.entries.begin() + 10),
              std::vector<int32_t>(want.begin(), want.begin() + 10));
    EXPECT_EQ(r.entries[10], 0);
    EXPECT_EQ(r.owners, (std::vector<int32_t>{1}));
    EXPECT_EQ(r.flags, (std::vector<int32_t>{3}));
    // Full output: azerr 1 with the matches found so far.
    const Result full = query(1, {0, 0, 100, 100}, {}, 1);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(full.keys, (std::vector<int32_t>{700}));
    const Result none = query(1, {10, 10, 15, 15}, {}, 0);
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.n, 0);
    // The exclusion list's work buffer refused: 2.
    kvview::rectQueryRefuseBuffer(true);
    EXPECT_EQ(query(1, {0, 0, 5, 5}, {700}).status, 2);
    EXPECT_EQ(azerr, 2);
    kvview::rectQueryRefuseBuffer(false);
}

TEST_F(RectQuery, OtherWindowsUseTheProjectedBoxInDepthOrder)
{
    seen().roots[0] = 3;
    window(1, 3);
    window(2, 3);
    window(3, 3);
    enter(1, 501, {record(711, 0, 0, 10, 10)}, 0.9f);
    enter(1, 500, {record(700, 0, 0, 10, 10)}, 0.1f);
    // Shared with window 2 through the root window 3.
    enter(1, 502, {}, 0.5f, false);
    const KeySetNo shared = enter(2, 502, {}, 0.5f, false);
    aoIdxPutOver(shared, record(720, 0, 0, 10, 10).data(), 1);
    // The stored box is not where the projection puts it.
    EXPECT_TRUE(query(1, {0, 0, 10, 10}).keys.empty());
    const Result r = query(1, {1000, 0, 1010, 10});
    EXPECT_EQ(r.keys, (std::vector<int32_t>{700, 720, 711}));
    EXPECT_EQ(r.owners, (std::vector<int32_t>{1, 3, 1}));
    float x0 = 0;
    std::memcpy(&x0, &r.entries[1], 4);
    EXPECT_EQ(x0, 1000.0f);
    EXPECT_EQ(r.entries[8], 40);   // words 7-9 kept
    EXPECT_EQ(query(1, {1000, 0, 1010, 10}, {720, 711}).keys, (std::vector<int32_t>{700}));
}

TEST_F(RectQuery, CachePathLeavesPseudoEntriesOut)
{
    window(1, 3);
    ASSERT_EQ(almalc(), 0);
    // Directory at 401: keys -6, -2, -1, 500 (flags 3), 501 (flags 1).
    const int32_t dir = 401, recs = 426;
    struct Entry {
        int32_t key, flags;
    };
    const Entry entries[] = {{-6, 3}, {-2, 3}, {-1, 3}, {500, 3}, {501, 1}};
    int32_t pos = recs;
    for (int i = 0; i < 5; ++i) {
        int32_t* d = aoBoxBuf + (dir - 1 + 5 * i);
        d[0] = entries[i].key;
        d[1] = pos;
        d[2] = entries[i].flags;
        d[3] = 0;
        d[4] = 22;
        const auto a = record(600 + 2 * i, 0, 0, 10, 10), b = record(601 + 2 * i, 0, 0, 10, 10, i == 3 ? 0x80 : 0);
        std::memcpy(aoBoxBuf + (pos - 1), a.data(), 44);
        std::memcpy(aoBoxBuf + (pos - 1 + 11), b.data(), 44);
        pos += 22;
    }
    aoBoxCtl[1] = dir;
    aoBoxCtl[2] = aoBoxCtl[3] = 25;
    aoBoxCtl[4] = recs;
    aoBoxCtl[5] = pos;
    BoxCacheWindow = 1;
    // The cached boxes are in view coordinates already: no projection.
    const Result r = query(1, {5, 5, 6, 6});
    EXPECT_EQ(r.keys, (std::vector<int32_t>{606}));
    EXPECT_EQ(r.owners, (std::vector<int32_t>{1}));
    EXPECT_EQ(query(1, {5, 5, 6, 6}, {606}).keys, std::vector<int32_t>{});
    // Another window goes to its index.
    window(2, 3);
    EXPECT_TRUE(query(2, {5, 5, 6, 6}).keys.empty());
}

// A rectangle taking in most of the window's view walks every record, with
// the answer the indexes give: the same records, words, owners and flags in
// the same order (also when the output fills), for the index of a 2D and of
// a 3D window and for the box buffer with an entry filed since its fill.
class RectQueryScan : public RectQuery {
protected:
    void TearDown() override
    {
        kvview::rectQueryScanWhole(true);
        RectQuery::TearDown();
    }
    // Every query of the table answered as by the indexes; scanned: those
    // taking in most of the view (the extents 0..2000 x 0..100).
    static void sameAnswers(int32_t w)
    {
        struct Case {
            std::vector<float> rects;
            std::vector<int32_t> excl;
            int32_t capacity;
            bool scanned;
        };
        const Case cases[] = {
            {{-50, -50, 2050, 150}, {}, 100, true},                     // the whole view and past it
            {{0, 0, 1000, 100}, {}, 100, true},                         // half of it, edges touching
            {{300, 20, 1900, 80}, {}, 100, false},                      // under half
            {{1200, 0, 1300, 10, -10, -10, 2010, 110}, {}, 100, true},  // the second rectangle
            {{-50, -50, 2050, 150}, {703, 726, 741, 9999}, 100, true},  // keys left out
            {{-50, -50, 2050, 150}, {}, 7, true},                       // the output fills
            {{940, 30, 1000, 70}, {}, 100, false},
        };
        for (const Case& c : cases) {
            kvview::rectQueryScanWhole(false);
            const Result indexed = query(w, c.rects, c.excl, c.capacity);
            kvview::rectQueryScanWhole(true);
            const int64_t before = kvview::rectQueryScans();
            const Result scanned = query(w, c.rects, c.excl, c.capacity);
            EXPECT_EQ(kvview::rectQueryScans() - before, c.scanned ? 1 : 0) << c.rects[0] << " " << c.rects[2];
            EXPECT_GT(indexed.n, 0) << c.rects[0];
            EXPECT_EQ(scanned.status, indexed.status) << c.rects[0];
            EXPECT_EQ(scanned.n, indexed.n) << c.rects[0] << " " << c.capacity;
            EXPECT_EQ(scanned.keys, indexed.keys) << c.rects[0] << " " << c.excl.size();
            EXPECT_EQ(scanned.owners, indexed.owners);
            EXPECT_EQ(scanned.flags, indexed.flags);
            EXPECT_EQ(scanned.entries, indexed.entries);
            if (c.rects.size() != 4 || c.capacity < 100) continue;
            // The query of a rectangle taking this one in, its records that
            // meet this one kept: this one's answer.
            const Result wide = query(w, {-100, -100, 2100, 200}, c.excl, 200);
            Result kept{};
            for (int32_t i = 0; i < wide.n; ++i) {
                const int32_t* rec = &wide.entries[size_t(i) * 11];
                if (!kvview::rectQueryMeets(w, rec, c.rects.data())) continue;
                kept.keys.push_back(rec[0]);
                kept.owners.push_back(wide.owners[size_t(i)]);
                kept.flags.push_back(wide.flags[size_t(i)]);
                kept.entries.insert(kept.entries.end(), rec, rec + 11);
            }
            EXPECT_EQ(kept.keys, indexed.keys) << "filtered " << c.rects[0];
            EXPECT_EQ(kept.owners, indexed.owners);
            EXPECT_EQ(kept.flags, indexed.flags);
            EXPECT_EQ(kept.entries, std::vector<int32_t>(indexed.entries.begin(),
                                                         indexed.entries.begin() + 11 * std::ptrdiff_t(indexed.n)));
        }
    }
    // Records 700.. of a key set in a row along x (from x0, 60 apart), every
    // seventh hidden; those of 740.. in a column at x 1950.
    static std::vector<std::vector<int32_t>> row(int32_t first, int32_t count, float x0, bool twoD)
    {
        std::vector<std::vector<int32_t>> out;
        for (int32_t i = 0; i < count; ++i) {
            const float x = first >= 740 ? 950 : x0 + 60.0f * float(i), y = first >= 740 ? 5.0f * float(i) : 40;
            const int32_t flags = i % 7 == 3 ? 0x80 : 0;
            out.push_back(twoD ? record2d(first + i, x, y, x + 30, y + 20, flags)
                               : record(first + i, x, y, x + 30, y + 20, flags));
        }
        return out;
    }
};

TEST_F(RectQueryScan, TwoDimensionalIndex)
{
    window(1, 2);
    enter(1, 500, row(700, 33, 0, true), 0.7f);
    enter(1, 501, row(740, 12, 0, true), 0.2f);
    enter(1, 502, {record2d(760, 0, 0, 2000, 100)}, 0.5f, true, 1);  // not drawn
    sameAnswers(1);
}

TEST_F(RectQueryScan, ProjectedIndexInDepthOrder)
{
    seen().roots[0] = 3;
    window(1, 3);
    window(3, 3);
    // Stored at 0..1000: the projection puts them at 1000..2000.
    enter(1, 500, row(700, 17, -1000, false), 0.7f);
    enter(1, 501, row(740, 12, 0, false), 0.2f);
    enter(1, 503, row(720, 10, -400, false), 0.4f, false);  // shared through the root window
    sameAnswers(1);
}

TEST_F(RectQueryScan, BoxBufferWithAnEntryFiledSinceTheFill)
{
    window(1, 3);
    ASSERT_EQ(almalc(), 0);
    // Directory at 401: keys -6, 500, 501 (flags 1), 502 sorted, then 503
    // appended with one record; the records from 426 on.
    const int32_t dir = 401;
    int32_t pos = 426;
    const std::vector<std::vector<int32_t>> sets[] = {row(780, 3, 0, false),
                                                      row(700, 20, 0, false),
                                                      row(760, 5, 0, false),
                                                      row(740, 12, 0, false),
                                                      {record(726, 1990, 0, 2000, 10)}};
    const int32_t keys[] = {-6, 500, 501, 502, 503}, flags[] = {3, 3, 1, 3, 3};
    for (size_t i = 0; i < std::size(sets); ++i) {
        int32_t* d = aoBoxBuf + (dir - 1 + 5 * int32_t(i));
        d[0] = keys[i];
        d[1] = pos;
        d[2] = flags[i];
        d[3] = 0;
        d[4] = int32_t(sets[i].size()) * 11;
        for (const auto& r : sets[i]) {
            std::memcpy(aoBoxBuf + (pos - 1), r.data(), 44);
            pos += 11;
        }
    }
    aoBoxCtl[1] = dir;
    aoBoxCtl[2] = 20;
    aoBoxCtl[3] = 25;
    aoBoxCtl[4] = 426;
    aoBoxCtl[5] = pos;
    BoxCacheWindow = 1;
    sameAnswers(1);
}

TEST_F(RectQuery, TempGroupBoxFallsBackToTheRootWindow)
{
    seen().roots[0] = 3;
    window(1, 3);
    window(3, 3);
    float box[6] = {-1, -1, -1, -1, -1, -1};
    EXPECT_EQ(aoTempGroupBox(1, 800, box), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(box[0], -1.0f);
    enter(3, -6, {record(800, 1, 2, 3, 4)});
    ASSERT_EQ(aoTempGroupBox(1, 800, box), 0);
    EXPECT_EQ(box[0], 1.0f);
    EXPECT_EQ(box[4], 4.0f);
    enter(1, -6, {record(801, 5, 6, 7, 8)});
    ASSERT_EQ(aoTempGroupBox(1, 801, box), 0);
    EXPECT_EQ(box[0], 5.0f);
    // In neither group: 2.
    EXPECT_EQ(aoTempGroupBox(1, 802, box), 2);
    EXPECT_EQ(azerr, 2);
}

TEST_F(RectQuery, FreeingTheBuffersEmptiesThem)
{
    window(1, 2);
    ASSERT_EQ(almalc(), 0);
    enter(1, 500, {record2d(700, 0, 0, 10, 10)});
    const int32_t e[1] = {700};
    aoSetHighlightAppendAll(1);
    aohls0List(1, 0, e, e, 1);
    aoFreeDisplayBuffers();
    EXPECT_EQ(aoBoxBuf, nullptr);
    EXPECT_EQ(BoxCacheWindow, 0);
    int32_t words[4], n = -1;
    EXPECT_EQ(aoHighlightList(0, words, 4, &n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(aoIdxWinSet(1), 0);
}

}  // namespace display_rectquery_test
