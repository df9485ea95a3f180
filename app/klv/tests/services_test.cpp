// What klv binds at start-up: the screen toolkit's pictures are stored and
// read back through the figure store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/altsets.h"
#include "db/copyqueue.h"
#include "db/delete.h"
#include "db/kindtables.h"
#include "db/services.h"
#include "db/stream.h"
#include "forms/figurehooks.h"
#include "forms/helpers.h"
#include "forms/imageread.h"
#include "forms/pictures.h"
#include "forms/services.h"
#include "graphics/linehooks.h"
#include "graphics/api.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/curves.h"
#include "graphics/expand.h"
#include "graphics/faces.h"
#include "graphics/generators.h"
#include "graphics/outlines.h"
#include "graphics/services.h"
#include "graphics/nurbs.h"
#include "graphics/text.h"
#include "graphics/textfont.h"
#include "input/api.h"
#include "window/services.h"
#include "menus/menuwin.h"
#include "solid/construct.h"
#include "solid/faceclip.h"
#include "solid/cliphooks.h"
#include "solid/kinds.h"
#include "solid/measure.h"
#include "solid/outline.h"
#include "solid/clip.h"
#include "solid/region.h"
#include "solid/services.h"
#include "solid/solidtables.h"
#include "solid/streamtools.h"
#include "solid/terrain.h"
#include "solid/start.h"
#include "window/glformat.h"
#include "window/winops.h"
#include "forms/opening.h"
#include "window/glservices.h"
#include "hlwa4/fileutil.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"
#include "kvtest/scratchdb.h"
#include "kvtest/tempdir.h"
#include "services.h"
#include "input/start.h"
#include "view/start.h"
#include "graphics/annotation.h"
#include "shell/start.h"
#include "shell/api.h"
#include "shell/captions.h"
#include "shell/config.h"
#include "shell/undo.h"
#include "shell/dbversion.h"
#include "shell/dialogs.h"
#include "shell/drawfiles.h"
#include "shell/displayfile.h"
#include "shell/driver.h"
#include "view/rotate.h"
#include "shell/envrec.h"
#include "shell/screenrecordhooks.h"
#include "shell/services.h"
#include "shell/hooks.h"
#include "shell/slots.h"
#include "shell/statusbar.h"
#include "shell/shellhooks.h"
#include "shell/toolrows.h"
#include "window/gditext.h"
#include "view/gesture.h"
#include "view/reader.h"
#include "view/services.h"
#include "view/transform.h"
#include "view/capture.h"
#include "view/glbind.h"
#include "view/table.h"
#include "forms/start.h"
#include "graphics/start.h"
#include "menus/start.h"
#include "viewshell.h"

namespace klv_services_test {

// An uncompressed 2 x 2 BMP of 24 bits whose pixels carry the seed.
std::vector<uint8_t> bmp(uint8_t seed)
{
    // The size is the 14-byte file header, the 40-byte info header and two pixel rows. A row of
    // two 24-bit pixels takes 6 bytes and is padded to 8, since BMP rows end on a multiple of
    // four, so the file is 70 bytes long.
    std::vector<uint8_t> f(14 + 40 + 2 * 8, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&f[at], &v, 4); };
    f[0] = 'B', f[1] = 'M';
    put32(2, static_cast<uint32_t>(f.size()));
    // Pixel data begins right behind both headers, at 14 + 40 = 54. The fill loop below starts at
    // the same offset, so the two must change together.
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    put32(22, 2);
    // Planes and bit depth are two-byte fields; only the low byte is set here, and the high byte
    // stays zero from the vector's fill.
    f[26] = 1;
    f[28] = 24;
    // The padding bytes get the pattern too. The sum is cut to one byte: at offset 54 seed 1 gives
    // 55 and seed 90 gives 144, so files made from these two seeds differ in all 16 bytes of the
    // pixel area.
    for (size_t i = 54; i < f.size(); ++i) f[i] = static_cast<uint8_t>(seed + i);
    return f;
}

// Fixture with a scratch drawing open and the picture index and toolkit table reset before and
// after each test. It does not derive from kvtest::Fresh, so its own TearDown has to call
// kvtest::resetAll; otherwise the bindings of a whole start would carry over into the next test.
class KlvServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_adinit();
        // The error word is global to the process, so one left by an earlier test is cleared
        // before the set-up calls run.
        azerr = 0;
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        bxSetFormsServices(nullptr);
        bxResetPictureIndex();
        dbs_.open("drawing");
    }
    void TearDown() override
    {
        bxResetPictureIndex();
        bxSetFormsServices(nullptr);
        kvtest::resetAll();
    }
    std::string file(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = dir_.file(name);
        // Binary mode matters: in text mode Windows would write a pixel byte of value 10 as two
        // bytes, and the size and offsets in the header would no longer fit.
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }
    // Gives the words the image reader makes of a file, as the reference for what the figure store
    // returns. The 64 words of room are 512 bytes, ample for the 70-byte test pictures. The result
    // is cut to the reported count, so comparing two vectors also compares their lengths.
    static std::vector<double> picture(const std::string& path)
    {
        std::vector<double> words(64);
        int32_t n = 0;
        EXPECT_EQ(biReadImage(path.c_str(), words.data(), 64, &n), 0);
        words.resize(static_cast<size_t>(n));
        return words;
    }
    // Reads a stored figure in a single call of up to 256 words through the toolkit's own hook.
    // The cursor goes in as 0 and has to come back as 0. Failures are reported with EXPECT because
    // gtest's ASSERT macros cannot be used in a function that returns a value.
    static std::vector<double> readBack(int32_t record)
    {
        std::vector<double> words(256);
        int32_t n = 0, cursor = 0;
        EXPECT_EQ(kv::forms::figureHooks().readFigure(record, words.data(), 256, &n, &cursor), 0);
        EXPECT_EQ(cursor, 0);
        words.resize(static_cast<size_t>(n));
        return words;
    }
    // Members are destroyed after TearDown has run and in reverse order, so the scratch databases
    // still exist during the resets there and go before the temporary directory does.
    kvtest::TempDir dir_;
    kvtest::ScratchDatabases dbs_;
};

// Compares the whole list of unbound toolkit entries before and after the starts, so it fails both
// when a start stops binding one of the six named entries and when it begins to bind a further
// one. In the second case the name has to be added to the filter below.
TEST_F(KlvServices, FigureEntriesAreBoundAndTheOthersKept)
{
    FormsServices own{};
    // An entry filled in beforehand: the check further down compares its address, which shows that
    // the starts leave an entry alone that they do not own.
    own.slotCount = [] { return int32_t{7}; };
    bxSetFormsServices(&own);
    std::vector<std::string> expected;
    // The list is taken before the starts run. What remains after dropping the six names they bind
    // is exactly what must still be unbound afterwards, in the same order.
    for (const std::string& name : kv::lateNames(kv::unboundEntries(bxFormsServices())))
        if (name != "setWindowStyleFull" && name != "readWinClick" && name != "getKeyinFlag" &&
            name != "setKeyinFlag" && name != "checkGuidanceItem" && name != "viewCopying")
            expected.push_back(name);
    // The starts of the loops', the engine's, the toolkit's, the menus' and
    // the view core's own bindings; the shell's would fill the toolkit's
    // dialogs and slots.
    kv::graphics::start();
    a8StartPlanarLoops();
    kv::forms::start();
    kv::menus::start();
    kv::view::start();
    EXPECT_EQ(kv::lateNames(kv::unboundEntries(bxFormsServices())), expected);
    EXPECT_EQ(bxFormsServices().slotCount, own.slotCount);
    EXPECT_EQ(kv::db::figureServices().outlineArea2d, &a6lgs2);
    EXPECT_EQ(kv::db::figureServices().outlineArea3d, &a6lgs3);
    EXPECT_EQ(kv::db::figureServices().planeCheck, &a8PlChk);
    ASSERT_NE(kv::db::figureServices().dibWords, nullptr);
    // Ten pixels of 24 bits are 30 bytes, padded to 32 a row; ten rows make 320 bytes, or 40
    // eight-byte words. The other 6 of the 46 words are needed besides the pixels.
    EXPECT_EQ(kv::db::figureServices().dibWords(24, 10, 10), 46);
    EXPECT_EQ(bxFormsServices().setWindowStyleFull, &bxSetWindowStyleFull);
}

// Engine options and the hatch mode are state shared by several tables. The test writes through
// one table and reads through another, which works only if they all reach the same engine. The
// engine is reset on entry and again at the end so that option values do not pass between tests.
TEST_F(KlvServices, ExpansionEngineEntriesReachTheEngine)
{
    agResetEngine();
    klvstart::start();
    const GraphicsApi& engine = kv::graphics::api();
    EXPECT_EQ(engine.agExpand, &agExpand);
    EXPECT_EQ(kv::db::figureServices().intOption, &agGetIntOption);
    EXPECT_EQ(engine.agBoxElements3, &agBoxElements3);
    EXPECT_EQ(engine.agBoxElements2, &agBoxElements2);
    EXPECT_EQ(engine.agGetIntOption, &agGetIntOption);
    EXPECT_EQ(engine.agSetIntOption, &agSetIntOption);
    EXPECT_EQ(engine.agOutlineToPolyline, &agOutlineToPolyline);
    EXPECT_EQ(engine.agOutlineToPointElement2d, &agOutlineToPointElement2d);
    EXPECT_EQ(engine.agstol2d, &agstol2d);
    EXPECT_EQ(engine.agmojnR, &agmojnR);
    // No entry of this table may stay on its default after a whole start: a new GraphicsApi entry
    // without a binding fails here.
    EXPECT_TRUE(kv::lateTable<GraphicsApi>().unbound().empty());

    // Options set through one table read back through the others.
    engine.agSetIntOption(21, 1);
    int32_t v = 0;
    EXPECT_EQ(engine.agGetIntOption(21, &v), 0);
    EXPECT_EQ(v, 1);
    // The middle argument chooses the direction in these two calls: 0 reads, so the 1 stored above
    // comes back and the last argument does not replace it, while the 1 passed to realOption below
    // stores 5.0.
    EXPECT_EQ(ajwGlServices().expandIntOption(21, 0, 0), 1);
    ajwGlServices().realOption(101, 1, 5.0);
    EXPECT_EQ(engine.agGetRealOption(101), 5.0);
    kv::solid::services().agSetHatchMode(2);
    EXPECT_EQ(agHatchMode, 2);

    // A point element expands unchanged, through the figure store's call too.
    const int32_t point[8] = {2, 3, 0, 0, 0, 0, 0, 0};
    // The eight int32 values fill four doubles. The first double keeps the pair 2 and 3, the
    // element code and the number of words that follow; the other three are then overwritten with
    // the coordinates 1, 2, 3.
    double in[4];
    std::memcpy(in, point, sizeof point);
    in[1] = 1, in[2] = 2, in[3] = 3;
    double out[8] = {};
    int32_t n = 0;
    EXPECT_EQ(engine.agExpand(in, 4, out, 8, &n), 0);
    EXPECT_EQ(n, 4);
    // Compared as bytes, because the first word is a pair of integers and not a number; all 32
    // bytes have to match.
    EXPECT_EQ(std::memcmp(out, in, sizeof in), 0);
    // The count is cleared before the second call, so the 4 checked below must come from the
    // figure store's route and cannot be left over from the engine's.
    n = 0;
    EXPECT_EQ(kv::db::serviceExpand(in, 4, out, 8, &n), 0);
    EXPECT_EQ(n, 4);
    agResetEngine();
}

TEST_F(KlvServices, FaceClipsOfTheLoopKernelAreCalledThroughTheSolidsSeam)
{
    a8SetSolidServices(nullptr);
    // Taken with the table back on its defaults, so that the drop in unbound entries at the end is
    // owed to this start and not to an earlier one.
    const auto before = kv::unboundEntries(*a8GetSolidServices());
    klvstart::start();
    EXPECT_EQ(kv::solid::clipHooks().a8lGPILTwin, &a8lGPILTwin);
    EXPECT_EQ(kv::solid::clipHooks().a8lGPIL, &a8lGPIL);
    for (const std::string& name : kv::lateNames(kv::unboundEntries(*a8GetSolidServices()))) {
        EXPECT_NE(name, "a8lGPILTwin");
        EXPECT_NE(name, "a8lGPIL");
    }
    EXPECT_LT(kv::unboundEntries(*a8GetSolidServices()).size(), before.size());
    a8SetSolidServices(nullptr);
}

TEST_F(KlvServices, OutlineFlatteningIsBoundInEveryTable)
{
    // All three tables are put back first; a binding left by an earlier test would otherwise hide
    // one that this start fails to make.
    a8SetSolidServices(nullptr);
    setGraphicsServices(nullptr);
    agSetGenerators(nullptr);
    klvstart::start();
    EXPECT_EQ(agGenerators().agOutlineToPointElement, &agOutlineToPointElement);
    EXPECT_EQ(kv::graphics::api().agOutlineToPolyline, &agOutlineToPolyline);
    EXPECT_EQ(kv::graphics::api().agOutlineToPolyline2d, &agOutlineToPolyline2d);
    // Tables that count points get points; the renderer's fixes the width.
    const double seg[] = {kv::db::makeHeader(5, 6), 0, 0, 0, 3, 0, 0};
    // The outline above is a header word announcing 6 words, then the points (0, 0, 0) and (3, 0,
    // 0), hence the length of 7 passed to both calls. The first call reports the width it chose, 3
    // doubles a point, and counts 2 points.
    double out[16] = {};
    int32_t stride = 0, count = 0;
    ASSERT_EQ(a8GetSolidServices()->flattenOutlinePoints(seg, 7, &stride, out, 16, &count), 0);
    EXPECT_EQ(stride, 3);
    EXPECT_EQ(count, 2);
    // The same outline with the width given by the caller. The count is now in doubles, 2 points
    // of 3, so 6. Binding one kind of entry where the other is expected would make the caller's
    // point count wrong by a factor of three.
    ASSERT_EQ(kv::graphics::lineDrawHooks().flattenOutlineWords(seg, 7, 3, out, 16, &count), 0);
    EXPECT_EQ(count, 6);
    a8SetSolidServices(nullptr);
    setGraphicsServices(nullptr);
    agSetGenerators(nullptr);
}

// Runs the whole way from a BMP on disk to a stored figure and back. What is read from the record
// has to equal what the image reader makes of the file directly, so the store may neither add,
// drop nor change a word.
TEST_F(KlvServices, PicturesAreStoredReplacedAndReadAsFigures)
{
    klvstart::start();
    // Different seeds give different pixels, so the second read can only match if the stream
    // really was exchanged.
    const std::string first = file("first.bmp", bmp(1)), second = file("second.bmp", bmp(90));
    int32_t record = 0;
    ASSERT_EQ(BIKFC3(first.c_str(), static_cast<int32_t>(first.size()), "LOGO", 4, &record), 0);
    ASSERT_GT(record, 0);
    EXPECT_EQ(readBack(record), picture(first));

    // The same name again replaces the figure's stream in place.
    int32_t again = 0;
    ASSERT_EQ(BIKFC3(second.c_str(), static_cast<int32_t>(second.size()), "LOGO", 4, &again), 0);
    EXPECT_EQ(again, record);
    EXPECT_EQ(readBack(record), picture(second));
}

TEST_F(KlvServices, RefusedStreamsStoreNothingAndStayAsGiven)
{
    klvstart::start();
    // A picture element claiming more words than the stream holds.
    const int32_t header[2] = {kPictureElementCode, 5};
    // The header announces 5 words after itself, 6 in all, while the stream ends after 3. The
    // check has to go by the length passed in and not by the one the element claims.
    std::vector<double> cut(3);
    std::memcpy(cut.data(), header, 8);
    // A copy from before the call: a refused stream must come back unchanged in all 24 bytes. The
    // two refusals also have their own codes, 102 for the cut element and 2 for an empty stream,
    // and neither sets a record number.
    const std::vector<double> given = cut;
    int32_t record = 0;
    EXPECT_EQ(kv::forms::figureHooks().checkStream(&record, cut.data(), 3), 102);
    EXPECT_EQ(record, 0);
    EXPECT_EQ(std::memcmp(cut.data(), given.data(), 24), 0);
    EXPECT_EQ(kv::forms::figureHooks().checkStream(&record, nullptr, 0), 2);
    EXPECT_EQ(record, 0);
}

TEST_F(KlvServices, ViewCoreEntriesAreBound)
{
    klvstart::start();
    EXPECT_EQ(myWindowServices().swapRect, &awSwapRect);
    EXPECT_EQ(kv::db::figureServices().viewFrame, &awGetViewFrame);
    EXPECT_EQ(kv::db::figureServices().dropViewMatrices, &awDropMatrixCache);
    // These are the names still on their defaults, so a search that ends at end() means that the
    // entry is bound.
    const std::vector<std::string> missing = kv::lateNames(kv::unboundEntries(awViewServices()));
    for (const char* bound : {"setMarkScale"})
        EXPECT_EQ(std::find(missing.begin(), missing.end(), bound), missing.end()) << bound;
    awSetViewServices(nullptr);
}

TEST_F(KlvServices, TerrainNormalsAndTheGridWorkPlaneAreBound)
{
    // Back on the default table, so that the first call below meets an engine entry that is not
    // bound and answers 2. The same call succeeds once the start has run.
    a8SetSolidServices(nullptr);
    // A right triangle with legs of 4 in the plane z = 0, listed counter-clockwise. The cross
    // product of its edges is (0, 0, 16), which gives the unit normal (0, 0, 1).
    const double points[] = {0, 0, 0, 4, 0, 0, 0, 4, 0};
    double out[64] = {};
    int32_t n = 0;
    EXPECT_EQ(a8g000v(points, 3, out, 64, &n), 2);  // no engine bound yet
    klvstart::start();
    EXPECT_EQ(a8GetSolidServices()->agampv, &agampv);
    EXPECT_EQ(a8GetSolidServices()->awGetWorkPlane, &awGetWorkPlane);
    ASSERT_EQ(a8g000v(points, 3, out, 64, &n), 0);
    // One group of one triangle, each vertex followed by the normal (0, 0, 1).
    ASSERT_EQ(n, 1 + 1 + 1 + 18 + 3);
    EXPECT_EQ(kv::db::headerCode16(&out[0]), 38);
    EXPECT_EQ(kv::db::headerCode16(&out[1]), 25);
    EXPECT_EQ(reinterpret_cast<const int32_t*>(&out[2])[0], 9);
    // Vertices start at word 3 and take 6 words each, the point and then its normal, so the z of
    // the normals is at words 8, 14 and 20.
    for (int v = 0; v < 3; ++v) EXPECT_EQ(out[3 + 6 * v + 5], 1.0);
    a8SetSolidServices(nullptr);
}

TEST_F(KlvServices, ListNumbersComeFromTheViewCoreRanges)
{
    // The counters live in the view core and go on counting from one test to the next; the exact
    // numbers expected below hold only after this reset.
    kv::view::resetAll();
    ajwSetGlServices(nullptr);
    setGraphicsServices(nullptr);
    klvstart::start();
    ASSERT_NE(ajwGlServices().allocFixedId, nullptr);
    // The numbers have their top bit set and are negative as int32_t, hence the comparison as
    // unsigned.
    EXPECT_EQ(static_cast<uint32_t>(ajwGlServices().allocFixedId()), 0xC0000000u);
    // The renderer's tables get the whole run of numbers.
    int32_t fixed[3] = {}, ring[2] = {};
    // The run goes on at 0xC0000001 because the single number taken above came from the same
    // counter. Ring numbers have a range of their own, starting 4096 above the first permanent
    // one.
    graphicsServices().awAllocFixedIds(fixed, 3);
    graphicsServices().awAllocRingIds(ring, 2);
    EXPECT_EQ(static_cast<uint32_t>(fixed[0]), 0xC0000001u);
    EXPECT_EQ(static_cast<uint32_t>(fixed[2]), 0xC0000003u);
    EXPECT_EQ(static_cast<uint32_t>(ring[0]), 0xC0001000u);
    EXPECT_EQ(static_cast<uint32_t>(ring[1]), 0xC0001001u);
    // Past the permanent range every number is 0.
    std::vector<int32_t> rest(4096, -1);
    // Four permanent numbers are taken, so at most 4092 are left below the ring range. A request
    // for 4096 is refused as a whole: all entries become 0, not just the last four. The vector
    // starts at -1 so that entries left unwritten would not pass as zeros.
    graphicsServices().awAllocFixedIds(rest.data(), 4096);
    EXPECT_EQ(std::count(rest.begin(), rest.end(), 0), 4096);
    kv::view::resetAll();
    ajwSetGlServices(nullptr);
    setGraphicsServices(nullptr);
}

}  // namespace klv_services_test

namespace klvcurves {

class KlvCurveServices : public kvtest::Fresh {};

TEST_F(KlvCurveServices, CurveRoutinesAreBound)
{
    klvstart::start();
    // Entry and routine have different names here, so the pairing is checked by address.
    EXPECT_EQ(kv::solid::services().agNurbsRev, &agNurbsElemReverse);
    EXPECT_EQ(kv::solid::services().agBezElemLength, &agBezElemLength);
    EXPECT_EQ(myWindowServices().textFontStart, &agTextFontStart);
    EXPECT_EQ(myWindowServices().textFontStop, &agTextFontStop);
}

}  // namespace klvcurves

namespace klvshellbind {

class KlvShellServices : public kvtest::Fresh {};

TEST_F(KlvShellServices, TheShellAnswersTheOtherTables)
{
    klvstart::start();
    // The reset comes after the start, so that the two path look-ups below answer from the table's
    // own defaults, whatever the start or an earlier test has put there.
    b1ResetConfigTable();
    int32_t major = 0, minor = 0;
    ASSERT_NE(myWindowServices().windowsVersion, nullptr);
    EXPECT_EQ(myWindowServices().windowsVersion(&major, &minor), 0);
    // Both parts in one number: major 6 and minor 1 give 61.
    EXPECT_EQ(major * 10 + minor, 61);
    EXPECT_EQ(myWindowServices().programTitle, &b1ProgramTitle);
    EXPECT_EQ(myWindowServices().hookWindowEnable, &b1HookWindowEnable);
    EXPECT_EQ(myWindowServices().variableAddress("NOSUCHVAR"), nullptr);
    char buffer[32];
    int32_t length = 0;
    // Names are passed with their length, 11 characters here, and the answer is read by its
    // reported length without counting on a terminator.
    ASSERT_EQ(kv::db::figureServices().systemFilePath("COMMAND.SRC", 11, buffer, 32, &length), 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "B1MAIN.SRC");
    ASSERT_EQ(graphicsServices().b1ConfigWorkValue(0, 1, buffer, 32, &length), 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "..\\TMP\\CONFIGWK.TMP");
}

}  // namespace klvshellbind

namespace klvshelltoolkit {

// Every test here runs on a complete start made over emptied toolkit and view tables and fresh
// slot and configuration tables. The slots and the configuration are global, so TearDown resets
// them as well.
class KlvShellToolkit : public ::testing::Test {
protected:
    void SetUp() override
    {
        azerr = 0;
        b1ResetConfigTable();
        b1ResetSlots();
        bxSetFormsServices(nullptr);
        awSetViewServices(nullptr);
        klvstart::start();
    }
    void TearDown() override
    {
        // The file dialog test installs a backend that refers to its own local variables. These
        // are gone once the test body has ended, so the backend has to be taken out before
        // anything can call it again.
        setFileDialogBackend(nullptr);
        b1ResetSlots();
        b1ResetConfigTable();
        bxSetFormsServices(nullptr);
        awSetViewServices(nullptr);
        kvtest::resetAll();
    }
};

TEST_F(KlvShellToolkit, ShellEntriesOfTheToolkitAndTheViewCoreAreBound)
{
    const std::vector<std::string> forms = kv::lateNames(kv::unboundEntries(bxFormsServices()));
    for (const char* bound : {"openFileDialog", "slotCount", "slotFile"})
        EXPECT_EQ(std::find(forms.begin(), forms.end(), bound), forms.end()) << bound;
    EXPECT_EQ(myWindowServices().rebuildingStatusBar, &b1StatusBarRebuilding);
    EXPECT_EQ(myStatusLineServices().rebuildStatusBar, &b1RebuildStatusBar);
    EXPECT_EQ(kv::shell::api().configValue, &system_file_path);
    EXPECT_EQ(kv::shell::api().setConfigValue, &b1SetConfigValue);
    EXPECT_EQ(kv::shell::api().readKeyinLine, &keyin_read_line);
    // Checked only as being different from the default; the entries around it are compared with
    // the routine they must reach.
    EXPECT_NE(kv::lateTable<ShellApi>().get().inputTextBox, kv::lateTable<ShellApi>().defaults().inputTextBox);
    EXPECT_EQ(kv::shell::api().undoBegin, &undo_begin);
    EXPECT_EQ(kv::shell::api().undoEnd, &undo_end_plain);
    EXPECT_EQ(kv::shell::api().undoAbort, &undo_abort);
    const std::vector<std::string> view = kv::lateNames(kv::unboundEntries(awViewServices()));
    for (const char* bound :
         {"switchDrawingSlot", "slotRootWindow", "undoPause", "undoRestoreRecord", "refreshCycle"})
        EXPECT_EQ(std::find(view.begin(), view.end(), bound), view.end()) << bound;
    EXPECT_EQ(myWindowServices().getDragMarks, &awGetMouseFlags);
    EXPECT_EQ(myWindowServices().setDragMarks, &awSetMouseFlags);
}

TEST_F(KlvShellToolkit, ShellAndViewEntriesOfTheToolkitAndWindowLayerAreBound)
{
    EXPECT_EQ(kv::view::paneHooks().paneRecord, &bxPaneRecord);
    const std::vector<std::string> view = kv::lateNames(kv::unboundEntries(awViewServices()));
    EXPECT_EQ(std::find(view.begin(), view.end(), "moveSubWindow"), view.end());
    const int32_t keys[2] = {7, 9};
    // Written through the view core's hook, count first, and read back through the shell's own
    // function: both have to work on one selection. It is cleared at the end because the fixture
    // does not reset it.
    kv::shell::screenRecordHooks().b4SetSelectKeys(2, keys);
    int32_t back[2] = {}, count = 0;
    b4GetSelectKeys(back, 2, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(back[0], 7);
    EXPECT_EQ(back[1], 9);
    b4SetSelectKeys(nullptr, 0);
}

TEST_F(KlvShellToolkit, ConfigurationKeysReadThroughTheShellsTableAndMissingKeysReadEmpty)
{
    const ShellApi& sv = kv::shell::api();
    char value[32];
    int32_t length = -1;
    ASSERT_EQ(sv.configValue("DXSERVER", 8, value, 32, &length), 0);
    EXPECT_EQ(std::string(value, static_cast<size_t>(length)), "..\\DX\\");
    length = -1;
    // A missing key is no error: the call still returns 0, and only the length of 0 tells the
    // caller that there is no value. The length is preset to -1 to show that the call writes it.
    EXPECT_EQ(sv.configValue("NOSUCHKEY", 9, value, 32, &length), 0);
    EXPECT_EQ(length, 0);
    // Stored through the table, read back through it; a value longer than the
    // room given is refused rather than cut.
    ASSERT_EQ(sv.setConfigValue("DXSERVER", 8, "D:\\EXCH\\", 8), 0);
    ASSERT_EQ(sv.configValue("DXSERVER", 8, value, 32, &length), 0);
    EXPECT_EQ(std::string(value, static_cast<size_t>(length)), "D:\\EXCH\\");
    // The value has 8 characters and the room is 7, so the call answers 5 and sets the length to
    // 0, and a caller cannot take part of a path for the whole.
    EXPECT_EQ(sv.configValue("DXSERVER", 8, value, 7, &length), 5);
    EXPECT_EQ(length, 0);
    azerr = 0;
}

TEST_F(KlvShellToolkit, SlotsAnswerWithTheirDrawingAndWindows)
{
    DrawingSlotTable& t = b1SlotTable();
    // Slots are numbered from 1 while the entries are indexed from 0, so entries[1] filled below
    // is slot 2. Slots 1 and 3 stay free.
    t.slotCount = 3;
    t.entries[1].db = 7;
    std::strcpy(t.entries[1].drawingPath, "C:\\PLANS\\HOUSE.KLV3");
    t.entries[1].masterFile = 15;
    t.entries[1].views[0] = 31;
    t.entries[1].views[1] = 32;

    const FormsServices& sv = bxFormsServices();
    EXPECT_EQ(sv.slotCount(), 3);
    char name[8];
    int32_t length = 0, file = 0;
    // The path has 19 characters and the room is 8. The name is cut without a terminator, but the
    // length still reports 19, so a caller sees the cut by comparing it with its room.
    EXPECT_EQ(sv.slotFile(2, name, 8, &length, &file), 1);
    EXPECT_EQ(std::string(name, 8), "C:\\PLANS");
    EXPECT_EQ(length, 19);
    EXPECT_EQ(file, 15);
    // Slot 1 is free, 4 lies past the slot count of 3, and 0 and -1 lie before the first slot. All
    // of them answer 0 and also clear the file number, which still holds 15 from the call above.
    for (int32_t freeOrOutside : {1, 4, 0, -1}) {
        EXPECT_EQ(sv.slotFile(freeOrOutside, name, 8, &length, &file), 0) << freeOrOutside;
        EXPECT_EQ(file, 0);
    }
    // The toolkit's own reader of a slot's file, end to end.
    char buffer[64] = {};
    b1SlotFile(2, buffer, 64, &file);
    EXPECT_EQ(std::string(buffer), "C:\\PLANS\\HOUSE.KLV3");
    EXPECT_EQ(file, 15);

    // No current drawing: no window, and no failure left behind.
    EXPECT_EQ(awViewServices().slotRootWindow(1), 0);
    EXPECT_EQ(azerr, 0);
    t.currentSlot = 2;
    // The argument is an index into the views of the current slot: 0 gives 31 and 1 gives 32.
    EXPECT_EQ(awViewServices().slotRootWindow(0), 31);
    EXPECT_EQ(awViewServices().slotRootWindow(1), 32);
    EXPECT_EQ(awViewServices().switchDrawingSlot(1), 2) << "a free slot is not switched to";
    EXPECT_EQ(b1CurrentSlot(), 2);
}

TEST_F(KlvShellToolkit, FileDialogAnswersATerminatedPathOrRefusesALongOne)
{
    FileDialogRequest asked;
    FileDialogAnswer answer{true, "D:\\DX\\A.DXF", 1};
    // The answer is captured by reference, so assigning to it later changes what the next dialog
    // returns without installing the backend again. The request is copied out for the checks
    // below.
    setFileDialogBackend([&](const FileDialogRequest& r) {
        asked = r;
        return answer;
    });
    char path[16];
    int32_t length = 0;
    ASSERT_EQ(bxFormsServices().openFileDialog(3, 0, "..\\DX\\", path, 16, &length), 0);
    EXPECT_EQ(std::string(path), "D:\\DX\\A.DXF");
    EXPECT_EQ(length, 11);
    EXPECT_EQ(asked.kind, 3);
    EXPECT_EQ(asked.folder, "..\\DX\\");
    EXPECT_EQ(asked.defaultExtension, "dxf");
    answer.result = "D:\\DX\\ABCDEF.DXF";  // 16 bytes: no room for the terminator
    EXPECT_NE(bxFormsServices().openFileDialog(3, 0, "", path, 16, &length), 0);
    EXPECT_EQ(length, 0);
    answer = {};
    // An answer left at its defaults returns exactly 1, whereas for the path that does not fit
    // only some non-zero result is required.
    EXPECT_EQ(bxFormsServices().openFileDialog(3, 0, "", path, 16, &length), 1);
}

TEST_F(KlvShellToolkit, LeftPressesInViewWindowsCountTowardsTheBackup)
{
    // The click count is global to the shell, so it is set to zero before counting and again
    // afterwards.
    b1AutoBackupState().clickCount = 0;
    for (int i = 0; i < 3; ++i) awViewServices().countClick();
    EXPECT_EQ(b1AutoBackupState().clickCount, 3);
    b1AutoBackupState().clickCount = 0;
}

}  // namespace klvshelltoolkit

namespace klvshellsettings {

class KlvShellSettings : public kvtest::Fresh {};

TEST_F(KlvShellSettings, StartUpFilesAndToolOneTwoFourReachTheSettingsFiles)
{
    klvstart::start();
    b1ResetConfigTable();
    EXPECT_EQ(kv::shell::shellDisplayFileHooks().readDisplaySettings, &b1LoadDisplaySettings);
    // Kept and put back below, because the setter writes straight into this global.
    const int32_t speed = rotateSpeed;
    shellServices().awSetRoundSpeed(444);
    EXPECT_EQ(shellServices().awRoundSpeed(), 444);
    EXPECT_EQ(rotateSpeed, 444);
    rotateSpeed = speed;

    kvtest::TempDir dir;
    const std::string path = dir.file("USER.env");
    // Points the environment file into the temporary directory. It must be set before tool 124
    // runs, since the tool is not given a path and finds the file through this key.
    ASSERT_EQ(b1SetConfigValue("KANKYOU", 7, path.data(), static_cast<int32_t>(path.size())), 0);
    b1SetBeepSwitch(1);
    int32_t operation = 0, keyFile = 1, event = 0, pick = 0;
    void* addresses[2] = {&operation, &keyFile};
    const int32_t kinds[2] = {1, 1};
    EXPECT_EQ(kv::shell::shellRunTool(124, &event, &pick, 2, addresses, kinds), 0);
    // The file holds the records as the global save made them, the beep switch among them.
    std::vector<int64_t> expected(20000);
    int32_t count = 0;
    ASSERT_EQ(b1GlobalSave(expected.data(), 20000, &count), 0);
    expected.resize(static_cast<size_t>(count));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // One word more than expected is asked for, so a file that is too long also shows up as a
    // difference; with the exact size a surplus at its end would go unread.
    std::vector<int64_t> got(expected.size() + 1);
    const size_t n = std::fread(got.data(), 8, got.size(), f);
    std::fclose(f);
    got.resize(n);
    EXPECT_EQ(got, expected);
    b1SetBeepSwitch(0);
    b1ResetConfigTable();
}

// The start-up's two settings contracts: the system defaults file is
// written by the settings writer (b1svsv), and a missing display settings
// file asks the acceleration question, whose answer goes to record 20018 of
// the environment file.
TEST_F(KlvShellSettings, SystemDefaultsAndTheAccelerationQuestionReachTheirRoutines)
{
    klvstart::start();
    b1ResetConfigTable();
    kvtest::TempDir dir;
    const std::string sysdef = dir.file("SYSDEF.DAT"), env = dir.file("USER.env");
    // The file's own name is the configuration key here, so the defaults file is written into the
    // temporary directory too.
    ASSERT_EQ(b1SetConfigValue("SYSDEF.DAT", 10, sysdef.data(), static_cast<int32_t>(sysdef.size())), 0);
    ASSERT_EQ(b1SetConfigValue("KANKYOU", 7, env.data(), static_cast<int32_t>(env.size())), 0);

    ASSERT_EQ(b1SysDefFile(0), 0);
    std::vector<int64_t> expected(20000);
    int32_t count = 0;
    ASSERT_EQ(b1GlobalSave(expected.data(), 20000, &count), 0);
    EXPECT_EQ(m_aiqfsz(sysdef.c_str()), count * 8) << "the whole global save, no header";

    // The environment file as the settings writer makes it.
    ASSERT_EQ(b1svsv(env.c_str()), 0);
    // The sink answers the question with 1 in place of a dialog, which would wait for a user. It
    // is removed right after the call so that later questions do not get this answer.
    b1SetQuestionSink([](int32_t, const char*, int32_t, int32_t, int32_t) { return int32_t{1}; });
    EXPECT_EQ(b1AskAccelerator(), 1);
    b1SetQuestionSink(nullptr);
    std::FILE* f = std::fopen(env.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<int32_t> words(static_cast<size_t>(m_aiqfsz(env.c_str()) / 4));
    ASSERT_EQ(std::fread(words.data(), 4, words.size(), f), words.size());
    std::fclose(f);
    bool recorded = false;
    // Goes through the file one eight-byte word, or two int32 values, at a time. A match has the
    // code 20018, a length of at least one word, and the answer 1 in the upper half of the first
    // data word, at + 3; the loop bound keeps that index inside the file.
    for (size_t at = 0; at + 3 < words.size(); at += 2)
        if (words[at] == 20018 && words[at + 1] >= 1 && words[at + 3] == 1) recorded = true;
    EXPECT_TRUE(recorded) << "the answer is kept in the environment file";
    b1ResetConfigTable();
}

}  // namespace klvshellsettings

namespace klvshellupgrade {

// Every library as at the start of the run: a whole start earlier in the
// run binds the edit commands' pick loop, which waits for real input.
class KlvShellUpgrade : public kvtest::Fresh {};

TEST_F(KlvShellUpgrade, ToolOneTwoUpgradesTheDrawingAndToolOneThreeThreeDeletesComments)
{
    // The shell's table as its own start leaves it.
    setShellServices(nullptr);
    m_adinit();
    // Only the shell's start and the view binding run here, not the whole start, so the edit
    // commands' pick loop stays unbound.
    kv::shell::start();
    klvstart::bindViewShell();
    EXPECT_EQ(shellServices().awEnumWins10, &awEnumWins10);
    kvtest::ScratchDatabases dbs;
    dbs.open("d");
    int32_t first = 0;
    if (m_a4vc(1) != 1) {
        ASSERT_EQ(m_a4cwk(&first), 0);
    }
    // Version 20 is stored first so that tool 102 has something to upgrade; it must leave 21
    // behind.
    kv::shell::storeDbVersion(20);
    int32_t event = 0, pick = 0;
    EXPECT_EQ(kv::shell::shellRunTool(102, &event, &pick, 0, nullptr, nullptr), 0);
    int32_t version = 0;
    ASSERT_TRUE(kv::shell::readDbVersion(&version));
    EXPECT_EQ(version, 21);

    // With comments, the picks end at once: no input follows them (the
    // point input a whole start binds would wait for events otherwise).
    int32_t set = 0;
    m_a5cs("@@コメント", -1, 2, &set);
    ASSERT_NE(set, 0);
    // A copy of the current input table with just the point input exchanged, so the other entries
    // work as before. Its event 999 ends the picks and has to come back as the event of tool 133.
    InputApi ended = kv::input::api();
    ended.aqPoint = [](int32_t* source, int32_t* code, double*) {
        *source = 0;
        *code = 999;
        return int32_t{0};
    };
    kv::lateTable<InputApi>().install(&ended);
    EXPECT_EQ(kv::shell::shellRunTool(133, &event, &pick, 0, nullptr, nullptr), 0);
    EXPECT_EQ(event, 999);
    // The replacement is taken out before the local table goes out of scope, so no later test gets
    // its point input from it.
    kv::lateTable<InputApi>().install(nullptr);
    setShellServices(nullptr);
}

}  // namespace klvshellupgrade
