// The named sets of the shipped window database give layer names their
// meaning.
#include <gtest/gtest.h>

#if defined(KV_WINDOWS_SHIPPED)
#include <filesystem>
#include <string>

#include "forms/pool.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "kvtest/layerfixture.h"

namespace shipped_cases {

// Opens a copy of the shipped window database beside the scratch drawing. config_ stays 0 until
// m_a2init fills it, which is how TearDown knows whether there is a second database to close.
class ShippedSets : public kvtest::LayerDrawing {
protected:
    bool withContent() const override { return false; }
    void TearDown() override
    {
        // The window database is unset first, while config_ is still open. config_ is then made
        // current, closed with CANCEL and ended, and the drawing is current again before
        // LayerDrawing::TearDown runs.
        bxSetWindowDatabase(0);
        if (config_ != 0) {
            int32_t previous = 0;
            m_a2xvcb(config_, &previous);
            m_a4rtrm();
            m_a2clos(config_, "CANCEL", nullptr, 0, nullptr);
            m_a2term(config_);
            m_a2xvcb(db_->id(), &previous);
        }
        LayerDrawing::TearDown();
    }
    int32_t config_ = 0;
};

TEST_F(ShippedSets, NamesOfTheShippedSetsHaveTheirClasses)
{
    const std::string copy = dir_.file("CONFIG.KLV");
    std::filesystem::copy_file(KV_WINDOWS_SHIPPED, copy);
    int32_t master = 0, work = 0;
    ASSERT_EQ(m_aicopn0(copy.c_str(), "I", "INTO", &master), 0);
    ASSERT_EQ(m_aicopn0(dir_.file("CONFIG.WRK").c_str(), "OI", "INTO", &work), 0);
    ASSERT_EQ(m_a2init(&config_, master, work), 0);
    ASSERT_EQ(m_a2open(config_, "M", 0), 0);
    int32_t previous = 0;
    // The drawing is current while names are classified; the sets are reached through the window
    // database set next.
    m_a2xvcb(db_->id(), &previous);
    bxSetWindowDatabase(config_);
    // What follows the dot does not change the class: "Ｘ通り芯.1" gives 1. "STメモ" gives 2 like "メモ",
    // while "ST.用紙枠" gives 4.
    const struct {
        const char* name;
        int32_t cls;
    } cases[] = {{"Ｘ通り芯.1", 1}, {"Ｙ通り芯", 1}, {"メモ", 2}, {"STメモ", 2}, {"コメント.A", 3}, {"ST.用紙枠", 4},
                 {"ゾーン線", 5},  {"光源", 6},     {"部屋.1", 6}, {"壁.外", 0},  {"LAYER1", 0}};
    for (const auto& c : cases) EXPECT_EQ(b0NameClass(c.name, -1), c.cls) << c.name;
    char key[48];
    int32_t length = 0;
    ASSERT_EQ(b0NameKey("屋根.北", -1, key, 48, &length), 0);
    EXPECT_EQ(std::string(key, static_cast<size_t>(length)), "屋根");

    // A name no set gives meaning to takes the class "意味無し", and the
    // window database holds that set, so its layers find their programs there.
    ASSERT_EQ(b0ClassName("LAYER1", -1, key, 48, &length), 0);
    EXPECT_EQ(std::string(key, static_cast<size_t>(length)), "意味無し");
    // The set is looked up in the current database, so config_ is made current for this query and
    // the drawing afterwards.
    m_a2xvcb(config_, &previous);
    int32_t set = 0;
    EXPECT_EQ(m_a5iqsi("意味無し", static_cast<int32_t>(sizeof "意味無し" - 1), &set), 0);
    EXPECT_NE(set, 0);
    m_a2xvcb(db_->id(), &previous);
}

}  // namespace shipped_cases
#endif
