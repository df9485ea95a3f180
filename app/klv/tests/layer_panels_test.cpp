// What the layers', edit commands' and figure commands' starts bind of the
// layer panels, through the tables their callers read:
// model groups by name and count, the current model group, the edit-point
// modes, the figure commands' points flag, a layer's sample, the close-time
// reset and the outline of an overflowing selection.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "db/editstate.h"
#include "db/figurewrite.h"
#include "db/sharedmembers.h"
#include "db/services.h"
#include "edit/edithooks.h"
#include "edit/selection.h"
#include "edit/typework.h"
#include "figgen/solids.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "input/services.h"
#include "kvtest/fresh.h"
#include "kvtest/layerfixture.h"
#include "kvtest/streambuilder.h"
#include "edit/start.h"
#include "figgen/start.h"
#include "layers/layerhooks.h"
#include "layers/start.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/services.h"
#include "layers/table.h"
#include "shell/services.h"
#include "solid/kinds.h"
#include "solid/services.h"

namespace klv_layer_panels_test {
namespace {

class LayerPanelBindings : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        kv::layers::start();
        kv::edit::start();
        kv::figgen::start();
    }
};

std::vector<int32_t> groupsNamed(const char* name, int32_t length, int32_t capacity, int32_t* status)
{
    std::vector<int32_t> numbers(static_cast<size_t>(std::max(capacity, 1)), 0);
    int32_t count = -1;
    *status = kv::solid::services().groupsByName(name, length, numbers.data(), capacity, &count);
    numbers.resize(static_cast<size_t>(std::clamp(count, 0, capacity)));
    return numbers;
}

TEST_F(LayerPanelBindings, GroupsAreFoundByNameAmongTheModelGroups)
{
    // GROUP1, G1, G2, G3 are the model groups 1 to 4.
    EXPECT_EQ(kv::solid::services().groupCount(), 4);
    struct Case {
        const char* name;
        int32_t length;
        std::vector<int32_t> numbers;
    } const kCases[] = {
        {"G2      ", 8, {3}},                 // a blank-padded field, as the grid lines pass it
        {"@@G1", -1, {2}},                    // the leading @@ is not part of the name
        {"GROUP1", -1, {1}},  {"G", -1, {}},  // no prefix match
        {"G22", 2, {3}},                      // the length bounds the name
        {"        ", 8, {}},
    };
    for (const Case& c : kCases) {
        int32_t status = -1;
        EXPECT_EQ(groupsNamed(c.name, c.length, 4, &status), c.numbers) << c.name;
        EXPECT_EQ(status, 0) << c.name;
    }
}

TEST_F(LayerPanelBindings, MoreMatchesThanRoomAreReported)
{
    // G3 renamed G1: two groups of one name.
    m_a5pnam(b0GetGroupId(3, 4), "G1", 2);
    int32_t status = -1;
    EXPECT_EQ(groupsNamed("G1", -1, 4, &status), (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(status, 0);
    std::vector<int32_t> one(1, 0);
    int32_t count = 0;
    EXPECT_EQ(kv::solid::services().groupsByName("G1", -1, one.data(), 1, &count), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(one[0], 2);
}

TEST_F(LayerPanelBindings, TheInterferenceCheckSeesTheCurrentModelGroup)
{
    ASSERT_EQ(b0SetCurrent(3, 2, 3), 0);
    int32_t id = -1;
    EXPECT_EQ(aqInputServices().b0CurModelGroupId(&id), 0);
    EXPECT_EQ(id, b0GetGroupId(3, 3));
}

TEST_F(LayerPanelBindings, EditPointModesAreTheLayerModelsInputExtension)
{
    aqInputExtSet(2, 1);
    int32_t first = 0, second = 0;
    aqInputServices().b0GetEditPointModes(&first, &second);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
    aqInputServices().b0SetEditPointModes(3, 0);
    aqInputExtGet(&first, &second);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 0);
}

TEST_F(LayerPanelBindings, PointsCountAsCurvesWhileTheFigureCommandAdmitsThem)
{
    const std::vector<double> point = kvtest::StreamBuilder().record(2, {1, 2, 3}).build();
    const int32_t words = static_cast<int32_t>(point.size());
    PointPickAllowed = 1;
    EXPECT_EQ(a8KindsOnly(2, point.data(), words), 0);
    PointPickAllowed = 0;
    EXPECT_EQ(a8KindsOnly(2, point.data(), words), 1);
}

// Display attributes of layer 7 in window 3 carry a colour of three
// floats; the layer's own stream a colour and a line type.
void putColour(std::vector<int32_t>& s, float r, float g, float b)
{
    s.insert(s.end(), {74, 2, 0});
    for (float f : {r, g, b}) {
        int32_t w = 0;
        std::memcpy(&w, &f, 4);
        s.push_back(w);
    }
}

TEST_F(LayerPanelBindings, ALayerSampleTakesTheWindowsAttributesFirst)
{
    kv::layers::LayerDisplayHooks display{};
    display.aoElemDispKeys = [](int32_t window, int32_t element, int32_t* out, int32_t max, int32_t* n) {
        std::vector<int32_t> a;
        if (window == 3 && element == 7) putColour(a, 1.0f, 0.0f, 0.5f);
        *n = std::min<int32_t>(static_cast<int32_t>(a.size()), max);
        std::copy(a.begin(), a.begin() + *n, out);
        return int32_t{0};
    };
    kv::layers::setLayerDisplayHooks(&display);
    LayerServices s{};
    s.b0RecordAttrs = [](int32_t, int32_t* buffer, int32_t max, int32_t* words) {
        std::vector<int32_t> a;
        putColour(a, 0.0f, 1.0f, 0.0f);
        a.insert(a.end(), {73, 1, 4, 0});
        *words = std::min<int32_t>(static_cast<int32_t>(a.size()), max);
        std::copy(a.begin(), a.begin() + *words, buffer);
        return int32_t{0};
    };
    b0SetLayerServices(&s);
    int32_t rgb[3] = {-1, -1, -1}, lineType = -1;
    ASSERT_EQ(shellServices().b0LayerSample(3, 7, rgb, &lineType), 0);
    EXPECT_EQ(std::vector<int32_t>(rgb, rgb + 3), (std::vector<int32_t>{255, 0, 127}));
    EXPECT_EQ(lineType, 4);
    // No display attributes in the window, or no layer: nothing to draw.
    EXPECT_EQ(shellServices().b0LayerSample(4, 7, rgb, &lineType), 1);
    EXPECT_EQ(shellServices().b0LayerSample(3, 0, rgb, &lineType), 1);
}

TEST_F(LayerPanelBindings, ClosingADrawingDropsTheCurrentLayerGroupAndTarget)
{
    ASSERT_EQ(b0SetCurrent(3, 2, 3), 0);
    LayerTableTarget = 5;
    shellServices().cwResetSheetState();
    int32_t group = -1, layer = -1;
    b0CurModelGroupId(&group);
    b0GetModelLayerId(&layer);
    EXPECT_EQ(group, 0);
    EXPECT_EQ(layer, 0);
    EXPECT_EQ(LayerTableTarget, 0);
    EXPECT_EQ(b0KindBlock(kKindSheet)->groupCount, 0);
}

std::vector<std::vector<int32_t>>* gHighlighted = nullptr;
int gHighlightsOff = 0;

TEST_F(LayerPanelBindings, ReplacingTheSelectionRemovesTheOutlineStandingForIt)
{
    std::vector<std::vector<int32_t>> highlighted;
    gHighlighted = &highlighted;
    gHighlightsOff = 0;
    kv::edit::EditInputHooks e = kv::edit::editInputHooks();
    e.aohlsd = [](const int32_t* numbers, int32_t n) { gHighlighted->emplace_back(numbers, numbers + n); };
    e.aohlr0 = [](int32_t) {};
    kv::edit::setEditInputHooks(&e);
    FigureServices f = kv::db::figureServices();
    f.highlight = [](const int32_t*, int32_t, int32_t on) { gHighlightsOff += on == 0; };
    kv::db::setFigureServices(&f);
    ASSERT_EQ(b0SelListInit(), 0);

    std::vector<int32_t> ids(2500);
    std::iota(ids.begin(), ids.end(), 1);
    b0SelAddKeys(ids.data(), 1500);
    kv::edit::setSelectionAllocator([](size_t) -> void* { return nullptr; });
    b0SelAddKeys(ids.data() + 1500, 1000);  // the list cannot grow: an outline shows it
    kv::edit::setSelectionAllocator(nullptr);

    const int32_t one = 9000;
    ASSERT_EQ(b0ech2(&one, 1, 0), 0);
    // The outline went instead of a highlight removal.
    EXPECT_EQ(gHighlightsOff, 0);
    EXPECT_EQ(SelectionList.count, 1);
    EXPECT_EQ(b0SelClearTemporary(), 0);
    // The per-element highlight is used again.
    highlighted.clear();
    b0SelAddKeys(ids.data(), 3);
    ASSERT_EQ(highlighted.size(), 1u);
    EXPECT_EQ(highlighted[0].size(), 3u);

    // Without an outline the replace removes the highlight.
    ASSERT_EQ(b0ech2(&one, 1, 0), 0);
    EXPECT_EQ(gHighlightsOff, 1);
    b0SelListFree();
    gHighlighted = nullptr;
}

// The elements of a model cell, oldest first.
std::vector<int32_t> cellElements(int32_t layer, int32_t group)
{
    int32_t cell = 0;
    b0FindCell(3, b0GetLayerId(3, layer), b0GetGroupId(3, group), &cell);
    std::vector<int32_t> out(100);
    int32_t n = 0, cursor = 0;
    if (cell > 0) m_a4sfh(cell, 4, out.data(), 100, 1, &n, &cursor);
    out.resize(static_cast<size_t>(std::max(0, n)));
    return out;
}

int32_t storedSegment(double x)
{
    std::vector<double> words = kvtest::StreamBuilder().seg({x, 0, 0}, {x + 10, 0, 0}).build();
    int32_t id = 0, position = 0;
    EXPECT_EQ(a7WriteFigure(&id, words.data(), static_cast<int32_t>(words.size()), &position), 0);
    return id;
}

// The element's figure replaced by a point member placing the part figure.
int32_t makeMember(int32_t element, int32_t part)
{
    int32_t ids[4] = {}, n = 0, cursor = 0;
    m_a4sf(element, 5, ids, 4, &n, &cursor);
    if (n > 0) m_a4d(element, 5, ids[0], 0);
    int32_t id = 0;
    EXPECT_EQ(m_a4cd(&id), 0);
    m_a4pci1(id, 1);
    m_a4pci2(id, 100);
    const int32_t words[5] = {0, 0, 0, 0, part};
    m_a4pdn(id, 1, 5, words);
    m_a4l(element, 5, id, 0);
    return id;
}

TEST_F(LayerPanelBindings, TheEditCommandsRedrawTheOtherHoldersOfAPlacedFigure)
{
    const std::vector<int32_t> keys = cellElements(4, 4);
    ASSERT_EQ(keys.size(), 3u);
    // Two other elements hold the figure the member places; a second member
    // places one nobody else holds.
    const int32_t shared = storedSegment(0), alone = storedSegment(100);
    m_a4l(keys[1], 5, shared, 0);
    m_a4l(keys[2], 5, shared, 0);
    const int32_t member = makeMember(keys[0], shared);

    std::vector<int32_t> set(16, 0);
    int32_t n = 0;
    ASSERT_EQ(b0SharedMemberElems(&keys[0], 1, set.data(), 16, &n), 0);
    std::vector<int32_t> got(set.begin(), set.begin() + n), expected{keys[1], keys[2]};
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);

    // Not more than the room: the figure store says so, the caller fails.
    int32_t one[1] = {}, count = 0;
    EXPECT_EQ(a7SharedMembers(member, one, 1, &count), 2);
    EXPECT_EQ(a7SharedMembers(-4, one, 1, &count), 3);

    // Nothing shared, or no member at all: the key adds nothing.
    makeMember(keys[0], alone);
    n = 0;
    EXPECT_EQ(b0SharedMemberElems(&keys[0], 1, set.data(), 16, &n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(a7SharedMembers(shared, one, 1, &count), 1);
}

}  // namespace
}  // namespace klv_layer_panels_test
