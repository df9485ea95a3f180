// The transform editor's state as the point input sees it through the
// program's bindings: a pick of a highlighted member resolves to the
// member's words in the stream under edit.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/picking.h"
#include "hlwad/stacks.h"
#include "kvtest/elementtext.h"
#include "kvtest/fresh.h"
#include "services.h"
#include "transform/api.h"
#include "transform/classwalk.h"
#include "transform/state.h"

namespace klvtransformbind {

class TransformView : public kvtest::Fresh {};

TEST_F(TransformView, APickedMemberIsTheStreamsElement)
{
    m_adinit();
    klvstart::start();
    ASSERT_EQ(kv::transform::api().bqStructureTable, &bqStructureTableView);
    std::vector<double> s = kvtest::ElementText::parse("( 22 ( 6 0 0 0 1 0 0 2 0 0 ) ( 5 2 0 0 3 0 0 ) )");
    bqEditState.stream = s.data();
    bqEditState.streamLength = static_cast<int32_t>(s.size());
    BqClassTable& t = bqClassTable;
    ASSERT_EQ(bqClassWalk(s.data(), bqEditState.streamLength, t.levels, t.words, t.kinds, kClassTableEntries, &t.count),
              0);
    for (int32_t i = 0; i < t.count; ++i) t.pickIds[i] = 500 + i, t.slots[i] = -1;
    const double point[3] = {2.5, 0, 0};
    const int32_t ids[1] = {508};  // the segment's row
    std::vector<double> out(32, 0.0);
    int32_t written = -1;

    // Outside the mode the pick is the stored figure's: nothing from the stream.
    ASSERT_EQ(bqaqec(point, ids, 1, out.data(), 32, &written), 0);
    EXPECT_EQ(written, 0);

    bqEditState.editedRecord = 9;
    bqEditState.inputState = 1;
    ASSERT_EQ(bqaqec(point, ids, 1, out.data(), 32, &written), 0);
    ASSERT_EQ(written, 7);
    EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + 7), std::vector<double>(s.begin() + 11, s.end()));
}

}  // namespace klvtransformbind
