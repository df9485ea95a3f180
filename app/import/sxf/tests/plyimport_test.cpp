// The PLY import command in a drawing with its undo journal: the figures
// word by word for hand-written meshes and point sets, CGAL's data files
// and assimp's export when installed, the unit factor, the options, the
// statuses with their messages, and the failures and interruptions that
// leave the drawing as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "db/figureread.h"
#include "db/kindtables.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "jww/frame.h"
#include "kvtest/layerfixture.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "plyfiles.h"
#include "hlwaz/log.h"
#include "shell/config.h"
#include "shell/dialogs.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "sxf/plyfigures.h"
#include "sxf/plyimport.h"
#include "view/table.h"

namespace plyimporttest {

using plytest::Binary;

// Filled by the sink that SetUp installs. That sink is a lambda without captures, so the list has
// to live outside the fixture; it outlasts each test and is cleared again wherever a case counts
// its messages.
std::vector<std::string> g_messages;

// The progress position at which the import is told to stop. SetUp leaves 0, so an import runs to
// its end as long as no position 0 is reported; the interruption test sets 1, 2 and 3.
int32_t g_interruptAt = 0;
int32_t interruptAt(int32_t position) { return position == g_interruptAt ? 1 : 0; }

// A figure's words: the element's header (code, count) and what follows.
struct Figure {
    // The code is the low 16 bits of the header's first half, the count its second half. The count
    // is in words of 8 bytes after the header, so two 32-bit indices take one.
    int32_t code = 0, count = 0;
    std::vector<double> words;  // after the header
    // Some words hold two 32-bit integers instead of a double: the header of a nested vertex list
    // and the k word of a polyface. Copying the bytes reads them without breaking the aliasing
    // rules; the low half is the one first in memory.
    int32_t low(size_t i) const
    {
        int32_t v[2];
        std::memcpy(v, &words[i], 8);
        return v[0];
    }
    int32_t high(size_t i) const
    {
        int32_t v[2];
        std::memcpy(v, &words[i], 8);
        return v[1];
    }
};

// Each test gets its own drawing, undo journal, temporary folder and default options. The slot
// table, options, message sink and progress hook are global, so SetUp sets all of them and
// TearDown removes the two hooks. A test that changes other global state must put it back itself.
class PlyImport : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because its db_ is dereferenced below to bind the slot.
        kvtest::LayerDrawing::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        const std::string temp = dir_.file("TMP");
        std::filesystem::create_directory(temp);
        const std::string folder = temp + "/";
        // The 9 is the length of the key. The folder lies inside the test's own directory and is
        // passed with its closing slash.
        b1SetConfigValue("TEMPORARY", 9, folder.data(), static_cast<int32_t>(folder.size()));
        b1SlotTable().slotCount = 1;
        // The drawing is bound to slot 1 and that slot made current before the undo journal is
        // opened.
        b1SetSlotDb(1, db_->id());
        b1SlotTable().currentSlot = 1;
        ASSERT_EQ(undo_open(), 0);
        // Interactive, the command would want its import window and end with 0 without importing
        // anything, as the test of the cancels shows. Every import that is to reach the drawing
        // needs this switched off.
        blpInteractiveSet(0);
        // The options are one shared object that tests write to directly, so values left by an
        // earlier test would change the figures here.
        kv::sxf::blpOptionsReset();
        g_messages.clear();
        kv::jww::setMessageSink([](const char* text) { g_messages.emplace_back(text); });
        g_interruptAt = 0;
        kv::sxf::blpSetProgressStep(interruptAt);
    }
    void TearDown() override
    {
        // The hooks go before the journal and the drawing are closed, so that neither closing nor
        // a later test calls into them.
        kv::sxf::blpSetProgressStep(nullptr);
        kv::jww::setMessageSink(nullptr);
        blpInteractiveSet(1);
        undo_close();
        kvtest::LayerDrawing::TearDown();
    }

    // Writes the bytes to a file in the test's directory and runs the command on it, with -1 in
    // place of a path length. The default name is reused, so a second import overwrites the first
    // file; the drawing keeps its earlier groups.
    int32_t import(const std::string& bytes, const std::string& name = "in.ply")
    {
        const std::string p = dir_.file(name);
        EXPECT_TRUE(plytest::save(p, bytes));
        return BLPTXFI(p.c_str(), -1);
    }
    // The status of the lookup is ignored: a name that is not found leaves id at 0, which is what
    // the tests compare with.
    static int32_t group(const std::string& name)
    {
        int32_t id = 0;
        b0ModelGroupByName(name.c_str(), static_cast<int32_t>(name.size()), &id);
        return id;
    }
    // The cell of layer "PLY" in the group, 0 when none.
    static int32_t cell(const std::string& groupName = "PLY1")
    {
        // Layer and group are looked up by name and the cell is where they meet. When either is
        // missing the result stays 0, and figures() turns that into an empty list.
        int32_t layer = 0, c = 0;
        const int32_t g = group(groupName);
        b0FindLayerByName(3, "PLY", 3, &layer);
        if (layer && g) b0FindCell(3, layer, g, &c);
        return c;
    }
    // Lists the elements of the cell in one call and reads the figure of each into a Figure. The
    // cursor is not followed, so at most 20000 elements are seen.
    static std::vector<Figure> figures(int32_t c)
    {
        std::vector<Figure> out;
        if (c <= 0) return out;
        std::vector<int32_t> ids(20000);
        int32_t n = 0, cursor = 0;
        m_a4sfh(c, 4, ids.data(), static_cast<int32_t>(ids.size()), 1, &n, &cursor);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t figure = m_a4sf1(ids[static_cast<size_t>(i)], 5);
            // Room for the figures of most tests. One that outgrows it cannot be read here; the
            // test of the large part therefore reads with a buffer of its own.
            std::vector<double> w(40000);
            int32_t words = 0, at = 0;
            // An unreadable figure is kept as an empty one with code 0. Dropping it would only
            // lower the number of figures; this way the checks on code and count fail too.
            if (figure <= 0 || a7ReadFigure(figure, w.data(), static_cast<int32_t>(w.size()), &words, &at) != 0) {
                out.push_back({});
                continue;
            }
            Figure f;
            int32_t h[2];
            // The header is one word: the code in the low 16 bits of its first integer, the number
            // of following words in the second. The word total from the read includes the header,
            // which is why the copy starts at 1 and ends at that total.
            std::memcpy(h, &w[0], 8);
            f.code = h[0] & 0xFFFF;
            f.count = h[1];
            f.words.assign(w.begin() + 1, w.begin() + words);
            out.push_back(f);
        }
        return out;
    }
    static int32_t undoSteps()
    {
        // The undo count is used as a number of steps, so a test can ask for exactly one more, or
        // for none, after an import.
        int32_t canUndo = 0, canRedo = 0;
        undo_state(&canUndo, &canRedo);
        return canUndo;
    }
    static bool said(int32_t number)
    {
        // The space before the number and the equals sign after it keep a shorter or longer number
        // from matching: 1380 is not found in "BLPTXFI 13801 = 4".
        const std::string key = "BLPTXFI " + std::to_string(number) + " =";
        for (const std::string& m : g_messages)
            if (m.find(key) != std::string::npos) return true;
        return false;
    }
    // The points of point-list figures in order, and their count.
    static size_t pointCount(const std::vector<Figure>& fs, int32_t wordsPerPoint)
    {
        // The division is made for each figure, so words that do not fill a whole point are left
        // out of the total instead of adding up across figures.
        size_t n = 0;
        for (const Figure& f : fs) n += f.words.size() / static_cast<size_t>(wordsPerPoint);
        return n;
    }
};

TEST_F(PlyImport, ACubeBecomesOnePolyfaceInOneUndoStep)
{
    const int32_t before = undoSteps();
    ASSERT_EQ(import(plytest::cubeText()), 0);
    // Group, layer cell and figure are made in a single step, so the one undo_back further down
    // has to take all of them away.
    EXPECT_EQ(undoSteps(), before + 1);
    char caption[64] = {};
    undo_step_caption(caption, sizeof caption);
    EXPECT_STREQ(caption, "PLY入力");
    const std::vector<Figure> fs = figures(cell());
    ASSERT_EQ(fs.size(), 1u);
    const Figure& f = fs[0];
    EXPECT_EQ(f.code, 213);
    // Vertex-list header, 8 vertices of 3 words, the k word, 6 faces of 4.
    ASSERT_EQ(f.count, 1 + 24 + 1 + 12);
    // Layout of the 38 words: word 0 is the nested vertex list's header (214, 24), words 1 to 24
    // are the coordinates, word 25 holds k in its upper half, and words 26 to 37 hold the 24
    // indices, two in each word.
    EXPECT_EQ(f.low(0), 214);
    EXPECT_EQ(f.high(0), 24);
    // The vertices at ten times their place (unit choice 2), each once.
    std::vector<std::vector<double>> corners;
    // Vertex v starts at word 1 + 3v, so the last one takes words 22 to 24. Both lists are brought
    // into sorted order, so the check does not depend on the order in which the import stores the
    // vertices.
    for (size_t v = 0; v < 8; ++v) corners.push_back({f.words[1 + 3 * v], f.words[2 + 3 * v], f.words[3 + 3 * v]});
    std::sort(corners.begin(), corners.end());
    std::vector<std::vector<double>> expected;
    for (double x : {0, 10})
        for (double y : {0, 10})
            for (double z : {0, 10}) expected.push_back({x, y, z});
    EXPECT_EQ(corners, expected);
    EXPECT_EQ(f.low(25), 0);
    EXPECT_EQ(f.high(25), 4);
    EXPECT_EQ(blpIncompleteGet(), 0);
    EXPECT_TRUE(g_messages.empty());
    // Undone, the group and its layer cell go.
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(group("PLY1"), 0);
    // A second import takes the next free number.
    ASSERT_EQ(import(plytest::cubeText()), 0);
    // The undo freed the name PLY1, so it takes two imports to reach PLY2.
    ASSERT_EQ(import(plytest::cubeText()), 0);
    EXPECT_NE(group("PLY2"), 0);
}

TEST_F(PlyImport, PartsAndPointListsAreSplitAsTheGridAndLimitsTell)
{
    // Two triangles sharing no vertex: two polyfaces.
    ASSERT_EQ(import("ply\nformat ascii 1.0\nelement vertex 6\nproperty float x\nproperty float y\nproperty float z\n"
                     "element face 2\nproperty list uchar int vertex_indices\nend_header\n"
                     "0 0 0\n1 0 0\n0 1 0\n5 5 0\n6 5 0\n5 6 0\n3 0 1 2\n3 3 4 5\n"),
              0);
    std::vector<Figure> fs = figures(cell("PLY1"));
    ASSERT_EQ(fs.size(), 2u);
    // One header word, three vertices of 3 words, the k word, and three indices rounded up to 2
    // words: 13 in all.
    for (const Figure& f : fs) EXPECT_EQ(f.count, 1 + 9 + 1 + 2);

    // 10000 connected triangles (a strip grid): parts of at most 4000.
    {
        // The grid has 51 x 101 = 5151 vertices and 50 x 100 x 2 = 10000 triangles. All hang
        // together through shared vertices, so only the limit on faces can split them.
        Binary b(false);
        const int cols = 51, rows = 101;  // 50 x 100 squares, two triangles each
        b.header("element vertex " + std::to_string(cols * rows) +
                 "\nproperty float x\nproperty float y\nproperty float z\nelement face 10000\n"
                 "property list uchar int vertex_indices\n");
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) b.f(static_cast<float>(c)).f(static_cast<float>(r)).f(0);
        for (int r = 0; r + 1 < rows; ++r)
            for (int c = 0; c + 1 < cols; ++c) {
                // The corner a and its neighbours give two triangles that share the square's
                // diagonal. For the first square they are 0 1 51 and 1 52 51.
                const int a = r * cols + c;
                b.uc(3).i(a).i(a + 1).i(a + cols);
                b.uc(3).i(a + 1).i(a + cols + 1).i(a + cols);
            }
        ASSERT_EQ(import(b.bytes()), 0);
        fs = figures(cell("PLY2"));
        // With at most 4000 faces in a part, 10000 faces need three parts or more.
        ASSERT_GE(fs.size(), 3u);
        int64_t faces = 0, vertices = 0;
        for (const Figure& f : fs) {
            const int32_t nv = f.high(0) / 3;
            // The k word follows the nested header and its coordinate words; for the cube that
            // would be 1 + 24 = 25.
            const size_t kAt = 1 + static_cast<size_t>(f.high(0));
            // The words after k hold two indices each and a triangle takes three. An odd number of
            // indices leaves half a word unused, which the division drops: 3 faces are 9 indices
            // in 5 words, and 10 / 3 gives 3.
            const int32_t nf = static_cast<int32_t>((f.words.size() - kAt - 1) * 2 / 3);
            EXPECT_LE(nf, 4000);
            faces += nf;
            vertices += nv;
        }
        EXPECT_EQ(faces, 10000);
        EXPECT_GT(vertices, cols * rows);  // the seams' vertices in both parts
    }

    // 5000 vertices at one place: 4000 and 1000.
    {
        Binary b(true);
        b.header("element vertex 5000\nproperty double x\nproperty double y\nproperty double z\n");
        // Points at one place cannot be told apart by a grid, so the limit of 4000 points to a
        // list does the splitting: 4000 x 3 = 12000 words, then 1000 x 3 = 3000.
        for (int i = 0; i < 5000; ++i) b.d(1).d(2).d(3);
        ASSERT_EQ(import(b.bytes()), 0);
        fs = figures(cell("PLY3"));
        ASSERT_EQ(fs.size(), 2u);
        EXPECT_EQ(fs[0].code, 214);
        EXPECT_EQ(fs[0].count, 12000);
        EXPECT_EQ(fs[1].count, 3000);
        // In a point list the figure's own header is the list's header, so word 0 is already the
        // first x, here 1 times 10. In a polyface word 0 is the nested header and the first x is
        // word 1.
        EXPECT_EQ(fs[1].words[0], 10);
    }
    // One vertex: one list of one point.
    ASSERT_EQ(import("ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\nproperty float z\n"
                     "end_header\n1 2 3\n"),
              0);
    fs = figures(cell("PLY4"));
    ASSERT_EQ(fs.size(), 1u);
    EXPECT_EQ(fs[0].code, 214);
    EXPECT_EQ(fs[0].words, (std::vector<double>{10, 20, 30}));
    // The list counts of the CGAL point sets agree with a grid of 4 to the power of this depth:
    // 22300 points at depth 3 make 64 lists, 1435 points at depth 2 make at most 16.
    EXPECT_EQ(kv::sxf::blpGridDepth(1), 2);
    EXPECT_EQ(kv::sxf::blpGridDepth(10000), 3);
    EXPECT_EQ(kv::sxf::blpGridDepth(22300), 3);
    EXPECT_EQ(kv::sxf::blpGridDepth(1435), 2);
}

TEST_F(PlyImport, TheOptionsShapeTheFigures)
{
    const std::string tetra = "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                              "property float z\nproperty float nx\nproperty float ny\nproperty float nz\n"
                              "property uchar red\nproperty uchar green\nproperty uchar blue\n"
                              "element face 1\nproperty list uchar int vertex_indices\nend_header\n"
                              "1 2 3 0 0 1 10 20 30\n2 2 3 0 0 1 40 50 60\n1 3 3 0 0 1 70 80 90\n3 0 1 2\n";
    // Normals add three words to a vertex and a colour adds one, which gives 3, 4, 6 or 7 words
    // and the codes 214, 216, 215 and 217. Each case names the code and size that its switches
    // must lead to.
    struct Case {
        int32_t unit, normals, colours;
        int32_t code, perVertex;
        // The file's first x is 1, so this is the unit's factor itself. For unit 0 it is 0.1f
        // widened to a double: positions are scaled in single precision, and a plain 0.1 would not
        // compare equal.
        double x;
    } cases[] = {{2, 1, 1, 217, 7, 10}, {1, 1, 0, 215, 6, 1}, {0, 0, 1, 216, 4, 0.1f}, {5, 0, 0, 214, 3, 10000}};
    int n = 0;
    for (const Case& c : cases) {
        PlyImportOptions& o = kv::sxf::blpOptions();
        // The 99 is a value that no unit uses. The import has to replace it with the factor of the
        // chosen unit, which is checked right after the call.
        o.unitChoice = c.unit, o.scale = 99, o.useNormals = c.normals, o.useColours = c.colours;
        ASSERT_EQ(import(tetra), 0) << c.code;
        EXPECT_EQ(o.scale, kv::sxf::blpUnitFactor(c.unit));
        // Each successful import takes the next group number, so case n is found under PLYn.
        const std::vector<Figure> fs = figures(cell("PLY" + std::to_string(++n)));
        ASSERT_EQ(fs.size(), 1u) << c.code;
        EXPECT_EQ(fs[0].low(0), c.code);
        EXPECT_EQ(fs[0].high(0), 3 * c.perVertex);
        EXPECT_EQ(fs[0].words[1], c.x) << c.code;
        if (c.colours) {
            uint8_t rgba[8];
            // The first vertex takes words 1 to perVertex and its colour is the last of them. The
            // word's eight bytes are red, green, blue, an alpha of 255 as the file has none, and
            // four zeros.
            std::memcpy(rgba, &fs[0].words[static_cast<size_t>(c.perVertex)], 8);
            EXPECT_EQ(std::vector<int>(rgba, rgba + 8), (std::vector<int>{10, 20, 30, 255, 0, 0, 0, 0}));
        }
    }
}

TEST_F(PlyImport, FailuresLeaveTheDrawingAsItWasWithTheirMessages)
{
    const std::string v3 = "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                           "property float z\n";
    // Status 4 brings the general message 13801, mostly after a more exact one. The face index 3
    // is one past the last of three vertices. The 4000000000 vertices do not fit a signed 32-bit
    // count; that file has no records at all, yet it ends with 12 and not with the 2 of a short
    // file, so the count is refused before the data is looked at.
    struct Case {
        const char* what;
        std::string text;
        int32_t status;
        std::vector<int32_t> messages;
    } cases[] = {
        {"not ply", "PLY\n", 4, {13801}},
        {"no format", "ply\nelement vertex 1\nend_header\n", 4, {13802, 13801}},
        {"a face index past the vertices",
         v3 + "element face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n",
         4,
         {13804, 13801}},
        {"ends early", v3 + "end_header\n0 0 0\n", 2, {13801}},
        {"too many vertices",
         "ply\nformat ascii 1.0\nelement vertex 4000000000\nproperty float x\nproperty float y\n"
         "property float z\nend_header\n",
         12,
         {13807}},
    };
    const int32_t before = undoSteps();
    for (const Case& c : cases) {
        g_messages.clear();
        // Cleared for each case, so that the value checked below was set by this import and not
        // left by the one before.
        azerr = 0;
        EXPECT_EQ(import(c.text), c.status) << c.what;
        EXPECT_EQ(azerr, c.status) << c.what;
        for (int32_t m : c.messages) EXPECT_TRUE(said(m)) << c.what << " " << m;
        // The exact number also rules out messages that the case does not list.
        EXPECT_EQ(g_messages.size(), c.messages.size()) << c.what;
        EXPECT_EQ(group("PLY1"), 0) << c.what;
    }
    EXPECT_EQ(undoSteps(), before);
    const std::string missing = dir_.file("none.ply");
    EXPECT_EQ(BLPTXFI(missing.c_str(), -1), 2);
    EXPECT_EQ(BLPTXFI(std::string(300, 'a').c_str(), -1), 12);
    // The given length counts here, and 260 characters are already too many.
    EXPECT_EQ(BLPTXFI(std::string(300, 'a').c_str(), 260), 12);
}

TEST_F(PlyImport, AnInterruptionRollsBackWithoutAMessage)
{
    const int32_t before = undoSteps();
    // Stopping at successive positions tests the rollback with different amounts of work done. All
    // three run in one drawing, so anything left by one would show in the next.
    for (const int32_t at : {1, 2, 3}) {
        g_interruptAt = at;
        g_messages.clear();
        EXPECT_EQ(import(plytest::cubeText()), 13) << at;
        EXPECT_EQ(group("PLY1"), 0) << at;
        int32_t layer = 0;
        // The import makes the layer as well as the group, so both have to be gone after the
        // rollback.
        b0FindLayerByName(3, "PLY", 3, &layer);
        EXPECT_EQ(layer, 0) << at;
        EXPECT_TRUE(g_messages.empty()) << at;
    }
    EXPECT_EQ(undoSteps(), before);
}

TEST_F(PlyImport, ASheetWindowIsRefused)
{
    kv::view::WindowTable& t = kv::view::table();
    const int32_t saved = awCurWin;
    const int32_t kind = t.kind[4];
    // Window numbers start at 1 and the table at 0, so entry 4 is window 5. The handle only has to
    // be non-null; it stands for no real window and is taken out again after the call.
    t.frameWnd[4] = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(1));
    t.kind[4] = 1;
    awCurWin = 5;
    EXPECT_EQ(import(plytest::cubeText()), 15);
    // The table and the current window are global and are restored ahead of the checks.
    awCurWin = saved;
    t.kind[4] = kind;
    t.frameWnd[4] = nullptr;
    EXPECT_EQ(group("PLY1"), 0);
    EXPECT_TRUE(said(13801));
}

// Without a sink: silent, the messages go to the log; the file dialog
// cancelled, and a window that cannot be shown, end quietly.
TEST_F(PlyImport, SilentMessagesAreLoggedAndCancelsChangeNothing)
{
    kv::jww::setMessageSink(nullptr);
    const std::string log = dir_.file("ply.log");
    ASSERT_EQ(m_azLogFileOpen(log.c_str(), 1), 0);
    m_azLogSetFlg(1);
    EXPECT_EQ(import("ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                     "property float z\nelement face 1\nproperty list uchar int vertex_index\nend_header\n"
                     "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"),
              4);
    // Closed before it is read back, so that everything written is in the file.
    m_azLogFileClose();
    const std::string text = plytest::load(log);
    EXPECT_NE(text.find("BLPTXFI 13804 ="), std::string::npos) << text;
    // The value after the equals sign of 13801 is the status the command returned.
    EXPECT_NE(text.find("BLPTXFI 13801 = 4"), std::string::npos) << text;

    const int32_t before = undoSteps();
    // A default answer stands for a cancelled dialog. The backend is global, so the former one is
    // kept and put back after the call.
    const FileDialogBackend kept = setFileDialogBackend([](const FileDialogRequest&) { return FileDialogAnswer{}; });
    // An empty path makes the command ask for a file. A cancel gives 0, just as success does, so
    // only the checks on the group and the undo steps at the end show that nothing was imported.
    EXPECT_EQ(BLPTXFI("", 0), 0);
    setFileDialogBackend(kept);
    const std::string cube = dir_.file("cube.ply");
    ASSERT_TRUE(plytest::save(cube, plytest::cubeText()));
    // Interactive, the import window cannot be opened here: a quiet end.
    blpInteractiveSet(1);
    EXPECT_EQ(BLPTXFI(cube.c_str(), -1), 0);
    EXPECT_EQ(group("PLY1"), 0);
    EXPECT_EQ(undoSteps(), before);
}

// A part whose figure outgrows the 300000-word buffer: the walk starts
// again with room for it and does not store the part before it twice.
TEST_F(PlyImport, APartTooLargeForTheBufferIsMadeInALargerOne)
{
    // The large part needs 1 + 450 + 1 words for its vertices and k, and 3999 x 150 / 2 = 299925
    // for its indices: 300377, just past the buffer. With face 0 there are 4000 faces in the file.
    const int k = 150, big = 3999;
    Binary b(false);
    b.header("element vertex " + std::to_string(k + 3) +
             "\nproperty float x\nproperty float y\nproperty float z\n"
             "element face " +
             std::to_string(big + 1) + "\nproperty list int int vertex_indices\n");
    for (int v = 0; v < k + 3; ++v) b.f(static_cast<float>(v)).f(static_cast<float>(v % 7)).f(0);
    // Face 0 a part of its own; the others all on the same k vertices.
    b.i(k);
    // Face 0 repeats vertex 150 for its first 148 corners and ends with 151 and 152. It thus has
    // 150 corners but three vertices, none of them shared with the other faces.
    for (int j = 0; j < k; ++j) b.i(j < k - 2 ? k : k + (j - k + 3));
    for (int f = 0; f < big; ++f) {
        b.i(k);
        for (int j = 0; j < k; ++j) b.i(j);
    }
    ASSERT_EQ(import(b.bytes()), 0);
    std::vector<int32_t> ids(100);
    int32_t n = 0, cursor = 0;
    m_a4sfh(cell(), 4, ids.data(), 100, 1, &n, &cursor);
    ASSERT_EQ(n, 2);
    std::vector<int32_t> counts;
    for (int32_t i = 0; i < n; ++i) {
        // Read here and not through figures(), whose 40000 words are too few for this figure.
        std::vector<double> w(400000);
        int32_t words = 0, at = 0;
        ASSERT_EQ(a7ReadFigure(m_a4sf1(ids[static_cast<size_t>(i)], 5), w.data(), 400000, &words, &at), 0);
        int32_t h[2];
        std::memcpy(h, &w[0], 8);
        counts.push_back(h[1]);
    }
    // The small part has 1 + 9 + 1 + 75 = 86 words and comes first. Had the new start stored it
    // again, there would be three figures.
    EXPECT_EQ(counts, (std::vector<int32_t>{1 + 9 + 1 + k / 2, 1 + 3 * k + 1 + (big * k + 1) / 2}));
}

// The files of CGAL's data archive, their binary copies of both byte
// orders, and assimp's export of the sphere.
class PlyOutside : public PlyImport {};

TEST_F(PlyOutside, CgalMeshesBecomeTheirPolyfaces)
{
    PLY_CGAL_FILE(sphere, dir_.path().string(), "meshes/sphere.ply");
    ASSERT_EQ(BLPTXFI(sphere.c_str(), -1), 0);
    std::vector<Figure> fs = figures(cell("PLY1"));
    ASSERT_EQ(fs.size(), 1u);
    EXPECT_EQ(fs[0].code, 213);
    // That is 1 + 486 + 1 + 480: 162 vertices of 3 words, and 320 triangles whose 960 indices fill
    // 480 words. The k word is therefore word 487.
    EXPECT_EQ(fs[0].count, 968);
    EXPECT_EQ(fs[0].low(0), 214);
    EXPECT_EQ(fs[0].high(0), 486);
    EXPECT_EQ(fs[0].low(487), 0);
    EXPECT_EQ(fs[0].high(487), 3);
    const std::vector<double> ascii = fs[0].words;
    // Counts the groups made so far, so that the names further down are right whether or not the
    // block for the binary copies is compiled in.
    int made = 1;
    // The binary copies written by CGAL and by the byte swapper.
    const std::string little = dir_.file("sphere_le.ply"), big = dir_.file("sphere_be.ply");
#ifdef KV_PLY_CGAL_TOOL
    const std::string command = std::string(KV_PLY_CGAL_TOOL) + " copy '" + sphere + "' '" + little + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Makes sure that the tool wrote a binary file; an ASCII copy would pass the comparison
    // without testing the binary reader.
    ASSERT_NE(plytest::load(little).find("binary_little_endian"), std::string::npos);
    ASSERT_TRUE(plytest::save(big, plytest::bigEndianCopy(plytest::load(little))));
    for (const std::string& copy : {little, big}) {
        ASSERT_EQ(BLPTXFI(copy.c_str(), -1), 0) << copy;
        fs = figures(cell("PLY" + std::to_string(++made)));
        ASSERT_EQ(fs.size(), 1u) << copy;
        EXPECT_EQ(fs[0].words, ascii) << copy;
    }
#endif

    PLY_CGAL_FILE(tetra, dir_.path().string(), "meshes/colored_tetra.ply");
    kv::sxf::blpOptionsReset();
    ASSERT_EQ(BLPTXFI(tetra.c_str(), -1), 0);
    fs = figures(cell("PLY" + std::to_string(++made)));
    ASSERT_EQ(fs.size(), 1u);
    // Four vertices of 7 words and four triangles: 1 + 28 + 1 + 6. Without colours a vertex has 6
    // words, which gives 1 + 24 + 1 + 6 = 32 below.
    EXPECT_EQ(fs[0].count, 36);
    EXPECT_EQ(fs[0].low(0), 217);
    EXPECT_EQ(fs[0].high(0), 28);
    EXPECT_EQ(fs[0].high(29), 3);
    kv::sxf::blpOptions().useColours = 0;
    ASSERT_EQ(BLPTXFI(tetra.c_str(), -1), 0);
    fs = figures(cell("PLY" + std::to_string(made + 1)));
    ASSERT_EQ(fs.size(), 1u);
    EXPECT_EQ(fs[0].count, 32);
    EXPECT_EQ(fs[0].low(0), 215);
}

TEST_F(PlyOutside, CgalPointSetsBecomeGridPointLists)
{
    PLY_CGAL_FILE(b9, dir_.path().string(), "meshes/b9.ply");
    PLY_CGAL_FILE(training, dir_.path().string(), "points_3/b9_training.ply");
    PLY_CGAL_FILE(oni, dir_.path().string(), "points_3/oni.ply");
    ASSERT_EQ(BLPTXFI(b9.c_str(), -1), 0);
    std::vector<Figure> fs = figures(cell("PLY1"));
    EXPECT_EQ(fs.size(), 64u);
    for (const Figure& f : fs) {
        EXPECT_EQ(f.code, 214);
        // These bounds are points in a list, at 3 words a point. The average is 22300 / 64, about
        // 348.
        EXPECT_GE(f.count / 3, 298);
        EXPECT_LE(f.count / 3, 602);
    }
    EXPECT_EQ(pointCount(fs, 3), 22300u);

    ASSERT_EQ(BLPTXFI(training.c_str(), -1), 0);
    fs = figures(cell("PLY2"));
    ASSERT_FALSE(fs.empty());
    for (const Figure& f : fs) EXPECT_EQ(f.code, 216);
    EXPECT_EQ(pointCount(fs, 4), 22300u);
    // The colours are the three bytes after z of each record, alpha 255.
    const std::string bytes = plytest::load(training);
    // The marker with its line end is 11 bytes long, so the first record starts right behind it.
    const size_t data = bytes.find("end_header\n") + 11;
    std::map<std::vector<float>, std::vector<int>> byPlace;
    for (size_t r = 0; r < 22300; ++r) {
        // A record is 31 bytes: three doubles in the first 24, the colour in bytes 24 to 26, and
        // four more that are not looked at here.
        const char* rec = bytes.data() + data + r * 31;
        double p[3];
        std::memcpy(p, rec, 24);
        // The key is built with the import's own arithmetic, narrowed to float first and then
        // multiplied by 10. In another order the rounding could differ and the exact lookup would
        // miss.
        byPlace[{static_cast<float>(p[0]) * 10.0f, static_cast<float>(p[1]) * 10.0f,
                 static_cast<float>(p[2]) * 10.0f}] = {static_cast<uint8_t>(rec[24]), static_cast<uint8_t>(rec[25]),
                                                       static_cast<uint8_t>(rec[26]), 255};
    }
    size_t matched = 0;
    for (const Figure& f : fs)
        for (size_t i = 0; i + 3 < f.words.size(); i += 4) {
            uint8_t rgba[4];
            // The colour fills only the first four bytes of its word.
            std::memcpy(rgba, &f.words[i + 3], 4);
            const auto it = byPlace.find({static_cast<float>(f.words[i]), static_cast<float>(f.words[i + 1]),
                                          static_cast<float>(f.words[i + 2])});
            if (it != byPlace.end() && it->second == std::vector<int>(rgba, rgba + 4)) ++matched;
        }
    EXPECT_EQ(matched, 22300u);

    ASSERT_EQ(BLPTXFI(oni.c_str(), -1), 0);
    fs = figures(cell("PLY3"));
    EXPECT_LE(fs.size(), 16u);
    for (const Figure& f : fs) EXPECT_EQ(f.code, 214);
    EXPECT_EQ(pointCount(fs, 3), 1435u);
}

TEST_F(PlyOutside, AssimpsExportNamesItsListVertexIndex)
{
    PLY_CGAL_FILE(sphere, dir_.path().string(), "meshes/sphere.ply");
    if (!std::filesystem::exists("/usr/bin/assimp")) GTEST_SKIP() << "assimp-utils is not installed";
    const std::string out = dir_.file("assimp.ply");
    const std::string command =
        "cd '" + dir_.path().string() + "' && assimp export '" + sphere + "' '" + out + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    g_messages.clear();
    // The export calls its index list vertex_index. The reader takes only vertex_indices, so the
    // file is refused and nothing is made.
    EXPECT_EQ(BLPTXFI(out.c_str(), -1), 4);
    EXPECT_TRUE(said(13804));
    EXPECT_EQ(group("PLY1"), 0);
}

}  // namespace plyimporttest
