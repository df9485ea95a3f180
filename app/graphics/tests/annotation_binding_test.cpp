// The text geometry the annotation start binds: the generator table, the graphics
// entries and the figure store's TrueType metrics (the font upgrade step).
#include <gtest/gtest.h>

#include "db/services.h"
#include "graphics/api.h"
#include "graphics/annotation.h"
#include "graphics/generators.h"
#include "graphics/services.h"
#include "graphics/text.h"
#include "graphics/textfont.h"
#include "hlwaz/latebound.h"

namespace {

// Binding is checked by address: each slot must hold the very function of that name, so a slot
// filled with another routine of the same signature fails here, though it would compile.
TEST(AnnotationBinding, TextEntriesAreFilled)
{
    agStartAnnotationGenerators();
    const AgGenerators& g = agGenerators();
    EXPECT_EQ(g.agmojn, agmojn);
    EXPECT_EQ(g.agTextBox, agTextBox);
    EXPECT_EQ(g.agOldText3, agOldText3);
    EXPECT_EQ(g.agfmoj, agfmoj);
    EXPECT_EQ(g.agmojnTwin, agmojnTwin);
    EXPECT_EQ(g.agfmjn, agfmjn);
    EXPECT_EQ(g.agcsrb, agcsrb);
    EXPECT_EQ(g.agfcsrb, agfcsrb);
    EXPECT_EQ(g.aghan, aghan);
    EXPECT_EQ(g.agrdmoj, agrdmoj);
    EXPECT_EQ(g.agrdmojTwin, agrdmojTwin);
    // The graphics services are checked the other way round: agmojnH must be absent from the names
    // still unbound.
    for (const auto& name : kv::lateNames(kv::unboundEntries(graphicsServices()))) {
        EXPECT_NE(name, "agmojnH");
    }
    EXPECT_EQ(agGenerators().agmojn, agmojn);
    EXPECT_EQ(kv::graphics::api().agmojnR, agmojnR);
    EXPECT_EQ(kv::db::figureServices().textCorners, agmojnR);
    // The start writes into tables that outlive the test, so each of them is handed a null before
    // leaving.
    agSetGenerators(nullptr);
    setGraphicsServices(nullptr);
    kv::lateTable<GraphicsApi>().install(nullptr);
    kv::db::setFigureServices(nullptr);
}

TEST(AnnotationBinding, UpgradeStepReadsTrueTypeMetrics)
{
    agStartAnnotationGenerators();
    agTextFontStart();
    int32_t ascent = 0, descent = 0;
    // An assertion, because the two metrics mean nothing unless the status is 0.
    ASSERT_EQ(kv::db::figureServices().trueTypeFont("IPAGothic", 9, 0, 0, &ascent, &descent), 0);
    // Both metrics begin at 0, so the strict signs also prove that the call wrote them. The
    // descent is signed and lies below the baseline.
    EXPECT_GT(ascent, 0);
    EXPECT_LT(descent, 0);
    kv::db::figureServices().forgetTrueTypeFace();
    EXPECT_EQ(agTextFontState.faceNameLength, 0);
    agTextFontStop();
    agSetGenerators(nullptr);
    setGraphicsServices(nullptr);
    kv::db::setFigureServices(nullptr);
}

}  // namespace
