// What the figure settings' start binds, through its callers: a dimension record that
// names no face gives the settings the text display's default face.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "figset/records.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "figset/start.h"
#include "graphics/text.h"
#include "kvtest/fresh.h"

namespace figset_textface_start_test {
namespace {

class FigureSettingsStarted : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvtest::resetAll();
        kv::figset::start();
    }
    void TearDown() override
    {
        apSetFigSetServices(nullptr);
        kvtest::resetAll();
    }
};

TEST_F(FigureSettingsStarted, ARecordWithoutAFaceTakesTheTextDisplaysDefault)
{
    // A vector-font record stores no face name.
    apFigureSettingsReset();
    DimSettings.flags = 2;
    const double points[6] = {0, 0, 0, 1000, 0, 0}, distances[2] = {0, 0}, position[3] = {500, 0, 0};
    const double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double dir[3] = {1, 0, 0}, ext[3] = {0, 1, 0};
    std::vector<double> record(80, 0);
    int32_t words = 0;
    ASSERT_EQ(apDimLineWrite(1, points, 2, distances, position, frame, dir, ext, record.data(), 80, &words), 0);

    const std::string face = "ＭＳ 明朝";
    std::memset(TextDefaultFace, 0, sizeof TextDefaultFace);
    std::memcpy(TextDefaultFace, face.data(), face.size());
    DimSettings.flags = 1;
    ASSERT_EQ(apDimSettingsFromElement(1, record.data()), 0);
    EXPECT_EQ(std::string(DimSettings.fontName, static_cast<size_t>(DimSettings.fontNameLength)), face);

    // The library's reset gives the start face back.
    kvtest::resetAll();
    EXPECT_EQ(std::string(TextDefaultFace), "ＭＳ ゴシック");
}

}  // namespace
}  // namespace figset_textface_start_test
