// The layers' reset puts the table's shared switches back to their start:
// a test after one that chose the current window as the target (or any
// other switch) starts as the program does.
#include <gtest/gtest.h>

#include <cstdint>

#include "db/sheetsettings.h"
#include "kvtest/fresh.h"
#include "layers/current.h"
#include "layers/model.h"

namespace layers_libreset_test {

TEST(LayersReset, TheTableSwitchesGoBackToTheirStart)
{
    struct Case {
        const char* name;
        int32_t* word;
        int32_t start;
    };
    const Case cases[] = {{"LayerTargetMode", &LayerTargetMode, 1},
                          {"LayerTableMode", &LayerTableMode, 0},
                          {"LayerTableTarget", &LayerTableTarget, 0},
                          {"CurDocKind", &CurDocKind, 3}};
    for (const Case& c : cases) *c.word = c.start + 7;
    kvtest::resetAll();
    for (const Case& c : cases) EXPECT_EQ(*c.word, c.start) << c.name;
}

}  // namespace layers_libreset_test
