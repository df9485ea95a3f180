// What the layers' start binds of the layer model: the figure store's and the shell's
// layer entries leave their defaults, and the screen's current layers come
// in the order the restore reads them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db/modelinit.h"
#include "db/services.h"
#include "kvtest/fresh.h"
#include "layers/model.h"
#include "layers/start.h"
#include "shell/services.h"

namespace layers_model_binding_test {

bool listed(const std::vector<kv::LateEntry>& entries, const std::string& name)
{
    return std::any_of(entries.begin(), entries.end(), [&](const kv::LateEntry& e) { return e.name == name; });
}

TEST(LayersBinding, TheLayerEntriesLeaveTheirDefaults)
{
    kvtest::resetAll();
    kv::layers::start();
    const auto figures = kv::unboundEntries(kv::db::figureServices());
    for (const char* name :
         {"newGroup", "newLayer", "layerExcluded", "setCurrentLayerGroup", "initKindRoots", "findCell", "currentKind",
          "setCurrentKind", "currentCell", "putCellAttributes", "journalWords"})
        EXPECT_FALSE(listed(figures, name)) << name;
    const auto shell = kv::unboundEntries(shellServices());
    for (const char* name :
         {"B0INIT", "b1CurDocKind", "b0SetLayerKind", "b0ModelCurGroupSet", "b0SetCurLayerGroup", "b0KindLayerCount",
          "b0CurrentLayers", "b0GetCurLayerId", "b0SetCurLayer", "b0LayerClass", "b0LayerTable", "cwCurrentSheet",
          "b0UndoLayerStateStart", "b0UndoLayerStateRecord", "b0UndoLayerStateReplay"})
        EXPECT_FALSE(listed(shell, name)) << name;

    // Screen block 2: model layer and group, kind, drawing and sheet pairs.
    const int32_t numbers[3][2] = {{4, 5}, {2, 3}, {6, 7}};  // sheet, drawing, model
    for (int32_t k = 1; k <= 3; ++k) {
        b0KindBlock(k)->curLayer = numbers[k - 1][0];
        b0KindBlock(k)->curGroup = numbers[k - 1][1];
        b0KindBlock(k)->layerCount = 10 * k;
    }
    b0SetCurKind(2);
    std::vector<int32_t> words(7, -1);
    shellServices().b0CurrentLayers(words.data());
    EXPECT_EQ(words, (std::vector<int32_t>{6, 7, 2, 2, 3, 4, 5}));
    EXPECT_EQ(shellServices().b1CurDocKind(), 2);
    EXPECT_EQ(shellServices().b0KindLayerCount(3), 30);
    EXPECT_EQ(kv::db::figureServices().currentKind(), 2);
    kvtest::resetAll();
    for (int32_t k = 1; k <= 3; ++k) *b0KindBlock(k) = LayerGroupBlock{};
}

}  // namespace layers_model_binding_test
