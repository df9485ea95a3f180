// The pick list of a point input while the structure editor's table is
// active: narrowed to the line-like element, as the editor's own pick is.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/services.h"
#include "input/core.h"
#include "input/pickhooks.h"
#include "input_fixture.h"
#include "kvtest/scratchdb.h"
#include "transform/api.h"
#include "view/table.h"

namespace inputnarrow_test {

using inputtest::PointInput;
auto& gEvents = kvtest::ScriptedEvents::queue;

int32_t word(float f)
{
    int32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

// Elements 2 (a face) and 3 (a polyline) as the editor lists them.
const int32_t kIds[] = {2, 3}, kOffsets[] = {0, 0}, kLevels[] = {1, 1}, kCodes[] = {26, 8};
StructureTable gTable;

class PickNarrowing : public PointInput {
protected:
    kvtest::ScratchDatabases elements;

    void SetUp() override
    {
        PointInput::SetUp();
        ASSERT_EQ(fake(1, 3, 1), 1);
        awCurWin = 1;
        kv::view::table().viewScale[0] = 1.0;
        ASSERT_TRUE(inputtest::elementRecords(elements, 3));
        // Elements 2 and 3 both under the cursor wherever it is.
        boxes_ = {7, 6, 1, word(1.0f), 22};
        for (int32_t key : {2, 3}) {
            boxes_.push_back(key);
            for (float v : {-1e9f, -1e9f, -1e9f, 1e9f, 1e9f, 1e9f}) boxes_.push_back(word(v));
            for (int i = 0; i < 4; ++i) boxes_.push_back(0);
        }
        kv::input::InputPickHooks picks = kv::input::pickHooks();
        picks.aoBoxBuffer = [](int32_t, const int32_t** words, int32_t* length, int32_t* top) {
            *words = boxes_.data();
            *length = static_cast<int32_t>(boxes_.size());
            *top = 5;
            return int32_t{0};
        };
        // Every element's geometry is a long segment through the cursor.
        picks.aoElemGeometry = [](int32_t, int32_t, double* out, int32_t capacity, int32_t* words) {
            if (geometry_.empty() || static_cast<int32_t>(geometry_.size()) > capacity) return int32_t{1};
            std::memcpy(out, geometry_.data(), geometry_.size() * sizeof(double));
            *words = static_cast<int32_t>(geometry_.size());
            return int32_t{0};
        };
        kv::input::setPickHooks(&picks);
        gTable = StructureTable{};
        gTable.count = 2;
        gTable.ids = kIds, gTable.offsets = kOffsets, gTable.levels = kLevels, gTable.codes = kCodes;
        TransformApi t = kv::transform::api();
        t.bqStructureTable = [] { return static_cast<const StructureTable*>(&gTable); };
        kv::lateTable<TransformApi>().install(&t);
        // The model point under pixel (50, 50), found with nothing to hit;
        // the segment runs through it.
        geometry_.clear();
        gEvents = {{401, 10, 50, 50, 0}};
        int32_t source = 0, code = 0, keys[10] = {}, count = 0;
        double p[3];
        ASSERT_EQ(aqpn0(0, 1, &source, &code, p, keys, 10, &count), 0);
        geometry_ = {snapWord(5, 6), p[0] - 500, p[1], p[2], p[0] + 500, p[1], p[2]};
    }
    void TearDown() override
    {
        kv::lateTable<TransformApi>().install(nullptr);
        PointInput::TearDown();
    }
    // The keys of one picking core call at pixel (x, y) of window 1.
    std::vector<int32_t> pick(int32_t x, int32_t y)
    {
        gEvents = {{401, 1, x, y, 0}};
        int32_t source = 0, code = 0, keys[10] = {}, count = 0;
        double point[3];
        EXPECT_EQ(aqpn0(1, 1, &source, &code, point, keys, 10, &count), 0);
        return std::vector<int32_t>(keys, keys + count);
    }
    static inline std::vector<int32_t> boxes_;
    static inline std::vector<double> geometry_;
};

TEST_F(PickNarrowing, AnActiveEditorTableKeepsOnlyTheLineLikePick)
{
    EXPECT_EQ(pick(50, 50), (std::vector<int32_t>{2, 3})) << "the editor's table is not filled: both stay";
    gTable.mode = 1;
    gTable.filled = 1;
    EXPECT_EQ(pick(50, 50), std::vector<int32_t>{3});
    gTable.mode = 0;  // the editor ended
    EXPECT_EQ(pick(50, 50), (std::vector<int32_t>{2, 3}));
}

}  // namespace inputnarrow_test
