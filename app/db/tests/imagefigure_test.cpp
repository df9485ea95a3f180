// Image figures from pictures, with doubles for the clipboard, the image
// files, the texture library and the image-plane builder.
#include <string>
#include <vector>

#include "cmdlang/levels.h"
#include "db/editstate.h"
#include "db/imagefigure.h"
#include "figurestore.h"
#include "hlwa4/namedset.h"
#include "materials/api.h"
#include "output/api.h"

namespace imagefigure_cases {

using namespace dbtest;

// Drives b0gimgFile, b0gimg and b0gimgTwin over a test figure store, with doubles for the services
// around them. The doubles are lambdas without captures, so their settings and what they observe
// pass through the global gPics: a test sets fields, makes the call, then reads the log, the
// stored texture and the cell's members. SetUp must reset gPics and install the doubles before a
// test calls in. Several doubles write to one log, which lets the tests check the order of steps.
struct Pictures {
    int32_t width = 2, height = 3, depth = 24, window = 4, answer = 1, cell = 0, drawMode = 0, menuRuns = 0;
    std::vector<std::string> textures, log;
    std::vector<int32_t> refs;
    std::vector<double> storedImage;
    std::string storedName, storedFile;
};
Pictures gPics;

// A command text queued on the command language's levels since the last look
// goes into the log, so the log keeps the order of the steps.
void noteQueued()
{
    // This count outlives a test and returns to 0 only in a call made while no level is queued.
    // SetUp therefore calls here right after acResetLevels; with a stale 1, the next test's first
    // queued text would give 1 <= 1 and go unlogged.
    static int32_t seen = 0;
    if (acLevelCount() == 0) seen = 0;
    if (acLevelCount() <= seen) return;
    seen = acLevelCount();
    char text[256];
    int32_t kind = 0, length = 0;
    // Only the current level is fetched, so two texts queued between looks give one entry. A level
    // of another kind counts as seen without being logged.
    if (acCurrentLevelText(&kind, text, sizeof text, &length) == 0 && kind == 1)
        gPics.log.push_back("queue " + std::string(text, static_cast<size_t>(length)));
}

FigureServices doubles()
{
    FigureServices s{};
    s.clipboardBitmap = [](int32_t* w, int32_t* h, int32_t* d) {
        *w = gPics.width;
        *h = gPics.height;
        *d = gPics.depth;
    };
    s.clipboardCopy = [](void* bytes, int64_t room, int32_t w, int32_t h) {
        // The default 2 by 3 picture needs 40 + 2 * 3 * 4 = 64 bytes. Widening w first keeps the
        // product out of 32-bit arithmetic.
        if (room < 40 + int64_t{w} * h * 4) return int32_t{1};
        std::memset(bytes, 0x11, size_t(room));
        return int32_t{0};
    };
    s.showMessage = [](int32_t n, const char* routine, int32_t v) {
        gPics.log.push_back("message " + std::to_string(n) + " " + routine + " " + std::to_string(v));
    };
    s.imageFileInfo = [](const char* file, int32_t* w, int32_t* h, int64_t* size) {
        // File names select the failure: missing.bmp fails here, while broken.bmp passes this step
        // and fails in readImageFile.
        if (std::string(file) == "missing.bmp") return int32_t{1};
        *w = 4;
        *h = 5;
        *size = 120;
        return int32_t{0};
    };
    s.readImageFile = [](const char* file, double* element, int32_t words) {
        if (std::string(file) == "broken.bmp") return int32_t{1};
        // Marks the last word, which the plane builder's double overwrites with -1, so a test can
        // tell which state of the image was stored.
        element[words - 1] = 42;
        return int32_t{0};
    };
    s.currentViewWindow = [] { return gPics.window; };
    s.drawMode = [](int32_t) { return gPics.drawMode; };
    s.setDrawMode = [](int32_t w, int32_t m) {
        // Looks at the queue before logging the mode, so a text queued earlier is entered ahead of
        // the mode change that followed it.
        noteQueued();
        gPics.drawMode = m;
        gPics.log.push_back("mode " + std::to_string(w) + "=" + std::to_string(m));
    };
    s.currentCell = [] { return gPics.cell; };
    s.elementCreated = [](int32_t) { gPics.log.push_back("created"); };
    // With 0 the edit command ends up queued; with 1 the menu item counts as run and nothing is
    // queued.
    s.runMenuItem = [](const char*, const char*) { return gPics.menuRuns; };
    return s;
}

OutputApi outputDoubles()
{
    // Starts from the real table, so entries not replaced here keep their normal behaviour.
    OutputApi o = kv::output::api();
    o.buildImagePlane = [](double* element, int32_t words, int32_t, double* stream, int32_t room, int32_t* length) {
        element[words - 1] = -1;   // the builder may use the image as work space
        const Words line = parse("( 10004 0 0 1 1 )");
        if (room < int32_t(line.size())) return int32_t{1};
        std::memcpy(stream, line.data(), line.size() * 8);
        *length = static_cast<int32_t>(line.size());
        return int32_t{0};
    };
    return o;
}

MaterialsApi materialDoubles()
{
    MaterialsApi m = kv::materials::api();
    m.bcReadImage = [](double*, int32_t, int32_t*, int32_t, int32_t) {
        gPics.log.push_back("read image");
        return int32_t{0};
    };
    m.textureName = [](int32_t i, char* name, int32_t room) {
        // A negative answer marks an index past the last texture, which is how a caller finds the
        // end of the names.
        if (size_t(i) >= gPics.textures.size()) return int32_t{-1};
        const std::string& t = gPics.textures[size_t(i)];
        // The name is cut to the room and gets no terminating zero, yet the full length is
        // returned.
        std::memcpy(name, t.data(), std::min<size_t>(t.size(), size_t(room)));
        return static_cast<int32_t>(t.size());
    };
    m.textureDialog = [](double*, int32_t, const char* name, int32_t* answer) {
        gPics.log.push_back(std::string("dialog ") + name);
        *answer = gPics.answer;
        return int32_t{0};
    };
    m.storeTexture = [](const char* name, const double* element, int32_t words, const char* file) {
        gPics.storedName = name;
        gPics.storedFile = file;
        // Copies the words at the time of the call, so later changes to the caller's buffer don't
        // show in storedImage.
        gPics.storedImage.assign(element, element + words);
        return int32_t{0};
    };
    m.streamReferences = [](const double*, int32_t, int32_t* ids, int32_t room, int32_t* n) {
        if (room < 200) return int32_t{1};   // the list must double once
        for (size_t i = 0; i < gPics.refs.size(); ++i) ids[i] = gPics.refs[i];
        *n = static_cast<int32_t>(gPics.refs.size());
        return int32_t{0};
    };
    return m;
}

class ImageFigures : public FigureStore {
protected:
    void SetUp() override
    {
        FigureStore::SetUp();
        acResetLevels();
        noteQueued();
        // Must come before the cell and the two records are made below, since their ids are kept
        // in gPics.
        gPics = Pictures{};
        const FigureServices s = doubles();
        kv::db::setFigureServices(&s);
        const MaterialsApi m = materialDoubles();
        kv::lateTable<MaterialsApi>().install(&m);
        const OutputApi o = outputDoubles();
        kv::lateTable<OutputApi>().install(&o);
        int32_t layer = 0;
        m_a5cs("PLAN", -1, 2, &layer);
        ASSERT_EQ(m_a4ci(layer, &gPics.cell), 0);
        for (int i = 0; i < 2; ++i) {
            int32_t r = 0;
            ASSERT_EQ(m_a4cinf(10, &r), 0);
            gPics.refs.push_back(r);
        }
        // The selection list is global, so it is emptied here and again in TearDown to keep one
        // test's selection out of the next.
        SelectionList.count = 0;
    }
    void TearDown() override
    {
        SelectionList.count = 0;
        acResetLevels();
        FigureStore::TearDown();
    }
    static std::vector<int32_t> cellMembers()
    {
        std::vector<int32_t> ids(8);
        // n starts at 0 and trims the vector afterwards, so an empty cell gives an empty list.
        int32_t n = 0, cursor = 0;
        m_a4sfh(gPics.cell, 4, ids.data(), 8, 1, &n, &cursor);
        ids.resize(size_t(n));
        return ids;
    }
};

TEST(TextureNames, TheFirstFreeNumberNoLongerNameBeginsWith)
{
    // A number is taken when any name begins with it: "tex10" alone blocks tex1 and gives tex2.
    // The shorter "te" blocks nothing, and "TEX1" doesn't either because case counts.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "tex1"},
        {{"tex1", "tex10"}, "tex2"},
        {{"tex10"}, "tex2"},
        {{"tex2", "tex1"}, "tex3"},
        {{"te", "TEX1"}, "tex1"},
    };
    for (const auto& [names, expected] : cases) EXPECT_EQ(kv::db::nextTextureName(names), expected);
}

TEST_F(ImageFigures, AnImageFileBecomesATextureAndAnImagePlaneInTheCurrentCell)
{
    gPics.textures = {"tex1", "wood"};
    EXPECT_EQ(b0gimgFile("photo.bmp"), 0);
    EXPECT_EQ(azerr, 0);
    EXPECT_EQ(gPics.storedName, "tex2");
    EXPECT_EQ(gPics.storedFile, "photo.bmp");
    ASSERT_FALSE(gPics.storedImage.empty());
    EXPECT_EQ(gPics.storedImage.back(), 42) << "the image as read, not the builder's work";
    EXPECT_EQ(kv::db::headerCode32(gPics.storedImage.data()), 110);
    // The header's count leaves out the header word itself, hence size minus one.
    EXPECT_EQ(kv::db::headerCount(gPics.storedImage.data()), int32_t(gPics.storedImage.size()) - 1);
    const std::vector<int32_t> members = cellMembers();
    ASSERT_EQ(members.size(), 1u);
    // Falls back to 0 when the member has no figure, so the test fails on the comparison below
    // instead of indexing an empty list.
    const int32_t figure = related(members[0], 5).empty() ? 0 : related(members[0], 5)[0];
    EXPECT_EQ(read(figure).words, parse("( 10004 0 0 1 1 )"));
    std::vector<int32_t> refs(4);
    int32_t n = 0, cursor = 0;
    m_a4sf(members[0], 21, refs.data(), 4, &n, &cursor);
    refs.resize(size_t(n));
    EXPECT_EQ(refs, gPics.refs);
    EXPECT_EQ(SelectionList.count, 1);
    EXPECT_EQ(SelectionList.ids[0], figure);
    // The edit command is queued after "created" and logged when the mode is put back, so it
    // stands before "mode 4=0".
    EXPECT_EQ(gPics.log, (std::vector<std::string>{"dialog tex2", "mode 4=1", "created", "queue B0EDIT 26 0;",
                                                   "mode 4=0"}));
}

TEST_F(ImageFigures, CancelledOrMissingStepsPlaceNothing)
{
    struct Case {
        const char* what;
        int32_t window, answer;
        const char* file;
        int32_t expected;
    };
    for (const Case& c : {Case{"no window", 0, 1, "a.bmp", 3}, Case{"dialog cancelled", 4, 0, "a.bmp", 3},
                          Case{"file not examined", 4, 1, "missing.bmp", 1},
                          Case{"file not read", 4, 1, "broken.bmp", 2}}) {
        gPics.window = c.window;
        gPics.answer = c.answer;
        // gPics carries over between the cases, so a name stored by one would otherwise be blamed
        // on the next.
        gPics.storedName.clear();
        EXPECT_EQ(b0gimgFile(c.file), c.expected) << c.what;
        EXPECT_EQ(azerr, c.expected) << c.what;
        EXPECT_TRUE(gPics.storedName.empty()) << c.what;
        EXPECT_TRUE(cellMembers().empty()) << c.what;
    }
    double image[8] = {kv::db::makeHeader(110, 7)};
    gPics.window = 0;
    // Given an image directly, b0gimg tells the two refusals apart as 1003 and 1004, where
    // b0gimgFile answers 3 for both.
    EXPECT_EQ(b0gimg("", image, 8), 1003);
    gPics.window = 4;
    gPics.answer = 0;
    gPics.log.clear();
    EXPECT_EQ(b0gimg("", image, 8), 1004);
    EXPECT_EQ(azerr, 1004);
    EXPECT_EQ(gPics.log, std::vector<std::string>{"dialog tex1"}) << "draw mode untouched";
}

TEST_F(ImageFigures, TheClipboardPictureIsPlacedWithoutAFileName)
{
    // A width of 0 stands for a clipboard without a picture.
    gPics.width = 0;
    EXPECT_EQ(b0gimgTwin(), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(gPics.log, std::vector<std::string>{"message 2901 b0gimg 1"});
    EXPECT_TRUE(cellMembers().empty());
    // Restores the defaults, including the width and an empty log, but keeps the cell and
    // references, which exist in the store since SetUp.
    gPics = Pictures{.cell = gPics.cell, .refs = gPics.refs};
    gPics.depth = 32;
    // Only 0 cancels: -1 places the picture just as 1 does.
    gPics.answer = -1;
    gPics.menuRuns = 1;
    EXPECT_EQ(b0gimgTwin(), 0);
    EXPECT_EQ(gPics.storedFile, "");
    EXPECT_EQ(gPics.log.front(), "read image") << "a depth other than 24 goes through the image reader";
    // A last look, because a text queued after the final mode change would not be in the log yet.
    noteQueued();
    EXPECT_EQ(std::count(gPics.log.begin(), gPics.log.end(), "queue B0EDIT 26 0;"), 0) << "the menu item ran";
    EXPECT_EQ(acLevelCount(), 0) << "nothing queued";
    EXPECT_EQ(cellMembers().size(), 1u);
}

}  // namespace imagefigure_cases
