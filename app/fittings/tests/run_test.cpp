// The run of a part's view texts under "BUHIN": the set element it hands
// back, the routing of each command kind, the view fallbacks, its messages
// and errors, and that every way out leaves the interpreter as it found it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cmdlang/external.h"
#include "cmdlang/exttable.h"
#include "cmdlang/host.h"
#include "cmdlang/hostloop.h"
#include "cmdlang/levels.h"
#include "cmdlang/menuctl.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "cmdlang/varstore.h"
#include "db/kindtables.h"
#include "db/readsettings.h"
#include "fittings/api.h"
#include "fittings/run.h"
#include "fixture.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "hlwaz/codepage.h"
#include "hlwaz/status.h"
#include "parts/decompose.h"
#include "kvtest/database.h"
#include "kvtest/tempdir.h"

namespace {

struct Message {
    int32_t number, value;
    bool operator==(const Message&) const = default;
};
std::vector<Message> shown;
int32_t record(const char* routine, int32_t number, int32_t value)
{
    EXPECT_STREQ(routine, "BUHIN");
    shown.push_back({number, value});
    return 0;
}

std::pair<int32_t, int32_t> header(double word)
{
    int32_t h[2];
    std::memcpy(h, &word, sizeof h);
    return {h[0], h[1]};
}

// The shipped program store, with command words for numbers no range of
// the run accepts.
std::vector<std::string> storeLines(bool withBuhin)
{
    std::ifstream in(KV_FITTINGS_PROGRAMS);
    std::vector<std::string> lines;
    std::string line;
    bool inBuhin = false;
    while (std::getline(in, line)) {
        const bool buhin = line.rfind("BUHIN ", 0) == 0;
        if (inBuhin && !buhin && withBuhin)
            for (const char* extra : {"BUHIN    BAD16    16", "BUHIN    BAD1000  1000", "BUHIN    BAD1064  1064"})
                lines.emplace_back(extra);
        inBuhin = buhin;
        if (buhin && !withBuhin) continue;
        lines.push_back(line);
    }
    return lines;
}

class PartRun : public fittest::FittingsTest {
protected:
    void SetUp() override
    {
        fittest::FittingsTest::SetUp();
        m_adinit();
        acForgetAcgcmd();
        acSetMenuServices(nullptr);
        acSetHostServices(nullptr);
        kv::cl::externalCommandTable() = kv::cl::ExternalCommandTable{};
        loadStore(true);
        db_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("parts"));
        part_ = newPart();
        shown.clear();
        kv::fittings::setRunReporter(record);
        a7SetAttrMode(0);
        out_.assign(64, -1.0);
    }
    void TearDown() override
    {
        kv::fittings::setRunReporter(nullptr);
        db_.reset();
        acFreeExternalTables();
        kv::cl::externalCommandTable() = kv::cl::ExternalCommandTable{};
        ccReleaseLibraries();
        m_adterm();
        fittest::FittingsTest::TearDown();
    }
    void loadStore(bool withBuhin)
    {
        const std::string source = dir_.file(withBuhin ? "store.src" : "nobuhin.src");
        {
            std::ofstream out(source);
            for (const auto& l : storeLines(withBuhin)) out << l << "\n";
        }
        ASSERT_EQ(actset(source.c_str(), -1), 0);
    }
    // A text record hung from the part through relation rel.
    void addText(int32_t rel, const std::string& text)
    {
        int32_t r = 0;
        ASSERT_EQ(m_a4cd(&r), 0);
        ASSERT_EQ(m_a4pdcn(r, 1, static_cast<int32_t>(text.size()), text.data()), 0);
        link(rel, r);
    }
    // The text as the program primitive a view shows the part by: its
    // bytes as the pairs from data word 5, blank padded to 8-byte words.
    void addPrimitiveText(int32_t rel, std::string text)
    {
        text.resize((text.size() + 7) / 8 * 8, ' ');
        std::vector<int32_t> data(4 + text.size() / 4, 0);
        std::memcpy(data.data() + 4, text.data(), text.size());
        int32_t r = 0;
        ASSERT_EQ(m_a4cd(&r), 0);
        m_a4pci1(r, 1);
        m_a4pci2(r, 131);
        ASSERT_EQ(m_a4pdn(r, 1, static_cast<int32_t>(data.size()), data.data()), 0);
        m_a4pdsz(r, static_cast<int32_t>(data.size()));
        link(rel, r);
    }
    void link(int32_t rel, int32_t r)
    {
        int32_t lookup = 0, mode = 0;
        m_a4qmod(&lookup, &mode);
        m_a4smod(0, 2);
        m_a4l(part_, rel, r, 0);
        m_a4smod(lookup, mode);
    }
    // A fresh part record (type 10, as the parts library makes them).
    static int32_t newPart()
    {
        int32_t p = 0;
        EXPECT_EQ(m_a4cd(&p), 0);
        m_a4pci1(p, 1);
        m_a4pci2(p, 48);
        return p;
    }
    void addCommands(const std::vector<std::pair<std::string, std::string>>& functionsAndWords)
    {
        std::string defs;
        for (const auto& [function, word] : functionsAndWords)
            defs += std::string("ADDCOM '") + KV_FITTINGS_USERLIB + "', '" + function + "', 'BUHIN', '" + word + "'\n";
        const std::string path = dir_.file("defs.txt");
        std::ofstream(path, std::ios::binary) << defs;
        ASSERT_EQ(acAddExternalCommands(path.data(), static_cast<int32_t>(path.size())), 0);
    }
    // One run; the interpreter must come back as it was.
    int32_t run(int32_t view)
    {
        const int32_t depth = acProgramStackDepth(), levels = acLevelCount();
        const int32_t r =
            runPartProgram(part_, view, &viewUsed_, out_.data(), static_cast<int32_t>(out_.size()), &count_);
        EXPECT_EQ(acProgramStackDepth(), depth);
        EXPECT_EQ(acLevelCount(), levels);
        if (r != 0) {
            EXPECT_EQ(count_, 0);
        }
        return r;
    }
    void expectLine(size_t at, double x0, double x1)
    {
        EXPECT_EQ(header(out_[at]), std::make_pair(5, 6));
        const double want[6] = {x0, 0, 0, x1, 0, 0};
        for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(out_[at + 1 + i], want[i], 1e-9) << i;
    }

    kvtest::TempDir dir_;
    std::unique_ptr<kvtest::ScratchDatabase> db_;
    int32_t part_ = 0, viewUsed_ = -99, count_ = -1;
    std::vector<double> out_;
};

TEST_F(PartRun, ADrawingComesBackAsOneSetElement)
{
    addText(26, "LINEA 0, 0, 0, 0, 100; PNOP8 1; LINEA 5.0, 0.0, 0.0, 0.0, 2.0;");
    ASSERT_EQ(run(1), 0);
    EXPECT_EQ(count_, 15);
    EXPECT_EQ(header(out_[0]), std::make_pair(35, 14));
    expectLine(1, 0, 100);
    expectLine(8, 5, 7);
    EXPECT_EQ(out_[15], -1.0);  // nothing past the count
    EXPECT_TRUE(shown.empty());
}

// The parts of the window and door starter that have view texts: their
// parameters declared as the parts library loads them, then each view's
// lines as they stand in the starter's source, in Shift-JIS as the starter
// file keeps them.
struct ShippedPart {
    std::string name, declared;
    std::map<std::string, std::string> views;  // plan, elevation, solid
};

std::vector<ShippedPart> shippedParts()
{
    std::string starter = KV_FITTINGS_PROGRAMS;
    starter.replace(starter.rfind("cmdlang/B1MAIN.SRC"), std::string::npos, "parts/BUHIN2.txt");
    std::ifstream in(starter);
    EXPECT_TRUE(in) << starter;
    std::vector<ShippedPart> parts;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word, name, value;
        words >> word;
        if (word == "part" && words >> name) parts.push_back({name, "", {}});
        if (parts.empty()) continue;
        ShippedPart& p = parts.back();
        if (word == "int" && words >> name >> value) p.declared += "INT " + name + "; " + name + " = " + value + ";\n";
        if (word == "view" && words >> name) p.views[name] += line.substr(line.find(name) + name.size() + 1) + "\n";
    }
    std::erase_if(parts, [](const ShippedPart& p) { return p.views.empty(); });
    for (ShippedPart& p : parts) {
        p.name = kv::codepage::utf8ToSjis(p.name);
        p.declared = kv::codepage::utf8ToSjis(p.declared);
        for (auto& [view, text] : p.views) text = kv::codepage::utf8ToSjis(text);
    }
    return parts;
}

// The shipped program part draws its line, rectangle and arc in the plan
// and the 3D views, each text the program primitive of its view.
TEST_F(PartRun, TheShippedProgramPartDrawsItsLineRectangleAndArc)
{
    const std::vector<ShippedPart> parts = shippedParts();
    const auto part =
        std::find_if(parts.begin(), parts.end(), [](const ShippedPart& p) { return p.name == "プリミティブ"; });
    ASSERT_NE(part, parts.end());
    const std::string text = part->declared + part->views.at("plan"), solid = part->declared + part->views.at("solid");
    const bool drawn = true;
    ASSERT_TRUE(drawn);
    addPrimitiveText(26, text);
    addPrimitiveText(5, solid);
    for (const int32_t view : {6, 1}) {
        SCOPED_TRACE(view);
        ASSERT_EQ(run(view), 0);
        ASSERT_EQ(count_, 36);
    }
    // W 1200, D 600, R 400: 1 + 7 + 13 + 15 words.
    ASSERT_EQ(count_, 36);
    EXPECT_EQ(header(out_[0]), std::make_pair(35, 35));
    expectLine(1, 0, 1200);
    EXPECT_EQ(header(out_[8]), std::make_pair(8, 12));
    const double rect[12] = {-600, 300, 0, -600, -300, 0, 600, -300, 0, 600, 300, 0};
    for (size_t i = 0; i < 12; ++i) EXPECT_NEAR(out_[9 + i], rect[i], 1e-9) << i;
    EXPECT_EQ(header(out_[21]), std::make_pair(11, 14));
    const double arc[14] = {400, 0, 0, -400, 0, 0, 0, 0, 0, 400, 0, 0, 1, 1};
    for (size_t i = 0; i < 14; ++i) EXPECT_NEAR(out_[22 + i], arc[i], 1e-9) << i;
}

// Every shipped window and door draws its plan, elevation and 3D outline
// from its own parameters, for the view asked for.
TEST_F(PartRun, TheShippedWindowsAndDoorsDrawEveryView)
{
    a7SetAttrMode(1);
    setMaskFlag(1);
    out_.assign(4096, -1.0);
    size_t fittings = 0;
    for (const ShippedPart& p : shippedParts()) {
        if (p.name == "プリミティブ") continue;
        ++fittings;
        part_ = newPart();
        addPrimitiveText(26, p.declared + p.views.at("plan"));
        addPrimitiveText(28, p.declared + p.views.at("elevation"));
        addPrimitiveText(5, p.declared + p.views.at("solid"));
        for (const int32_t view : {1, 2, 6}) {
            SCOPED_TRACE(p.name + " view " + std::to_string(view));
            shown.clear();
            ASSERT_EQ(run(view), 0);
            EXPECT_GT(count_, 1);
            EXPECT_EQ(viewUsed_, view);
            EXPECT_TRUE(shown.empty());
        }
    }
    EXPECT_EQ(fittings, 7u);
}

// The parts library's runner: the part's parameters are the text's
// variables, the placement's values in place of the stored ones.
TEST_F(PartRun, ThePartsRunnerGivesTheTextTheParametersOfThePlacement)
{
    FittingsApi fittings{};
    fittings.runPartProgram = runPartProgram;
    kv::lateTable<FittingsApi>().install(&fittings);
    // INT W = 1200 as the parts library stores it: header, name, descriptor, value.
    std::vector<int32_t> data = {9, 1, 12, 2, 14, 1, 15, 0};
    char name[12];
    std::memset(name, ' ', sizeof name);
    name[0] = 'W';
    int32_t nameWords[3];
    std::memcpy(nameWords, name, sizeof name);
    data.insert(data.end(), nameWords, nameWords + 3);
    data.insert(data.end(), {1, 0, 1200});
    int32_t params = 0;
    ASSERT_EQ(m_a4cd(&params), 0);
    m_a4pdn(params, 1, int32_t(data.size()), data.data());
    m_a4pdsz(params, int32_t(data.size()));
    m_a4l(part_, 11, params, 0);
    addText(26, "LINEA 0, 0, 0, 0, W;");

    const int32_t levels = acLocalLevelCount();
    const int32_t placed[1] = {300};
    ASSERT_EQ(abRunPartProgramLocal(placed, 1, part_, 1, &viewUsed_, out_.data(), int32_t(out_.size()), &count_), 0);
    ASSERT_EQ(count_, 8);
    expectLine(1, 0, 300);
    ASSERT_EQ(abRunPartProgramLocal(nullptr, 0, part_, 1, &viewUsed_, out_.data(), int32_t(out_.size()), &count_), 0);
    expectLine(1, 0, 1200);
    EXPECT_EQ(acLocalLevelCount(), levels);
    EXPECT_EQ(acLocalMode(), 0);
    // The variable went with the run's level.
    int32_t descriptor = 0;
    EXPECT_NE(acFindVariable("W", 1, &descriptor), 0);
    kv::lateTable<FittingsApi>().install(nullptr);
}

TEST_F(PartRun, TheBoundingBoxViewHasNoSetHeader)
{
    addText(13, "LINEA 0, 0, 0, 0, 100;");
    ASSERT_EQ(run(-2), 0);
    EXPECT_EQ(count_, 7);
    expectLine(0, 0, 100);
}

TEST_F(PartRun, ATextDrawingNothingReportsNoWords)
{
    for (const char* text : {"PNOP13 1;", "FIT1017; FIT1032; FIT1035; FIT1036;", "   "}) {
        SCOPED_TRACE(text);
        part_ = newPart();
        addText(26, text);
        ASSERT_EQ(run(1), 0);
        EXPECT_EQ(count_, 0);
        EXPECT_EQ(header(out_[0]), std::make_pair(35, 0));
    }
}

TEST_F(PartRun, RefusedCommandsFailTheRunWithTheirMessage)
{
    struct Case {
        const char* text;
        int32_t error;
        std::vector<Message> messages;
    };
    const Case cases[] = {
        {"BAD16;", 15, {{10025, 0}}},
        {"BAD1000;", 15, {{10025, 0}}},
        {"LINEA 0, 0, 0, 0, 1; BAD1064;", 15, {{10025, 0}}},
        {"LINEA 0, 0, 0;", 12, {}},           // fewer numbers than the command reads
        {"LINEA 'A', 0, 0, 0, 1;", 12, {}},   // a text among them
        {"FIT1004;", 12, {}},                 // a window without its sizes
        {"FIT1004 150, 'A', 2000;", 12, {}},  // a text among them
        {"FIT1008 150, 800;", 12, {}},        // a door short of its height
        {"NOSUCH 1;", 15, {{10018, 2}}},      // no program knows the word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        shown.clear();
        part_ = newPart();
        addText(26, c.text);
        EXPECT_EQ(run(1), c.error);
        EXPECT_EQ(azerr, c.error);
        EXPECT_EQ(shown, c.messages);
    }
}

// A window command draws its outline for the view, the view drawn handed
// back: the elevation text of a type without an elevation draws its 3D
// outline.
TEST_F(PartRun, AWindowCommandDrawsTheOutlineOfItsView)
{
    a7SetAttrMode(1);
    setMaskFlag(1);
    addText(26, "FIT1004 150, 800, 2000;");
    addText(28, "FIT1002 150, 800, 2000, 100;");
    ASSERT_EQ(run(1), 0);
    EXPECT_EQ(count_, 1 + 29);
    EXPECT_EQ(viewUsed_, 1);
    ASSERT_EQ(run(2), 0);
    EXPECT_EQ(viewUsed_, 5);
    EXPECT_GT(count_, 1);
}

TEST_F(PartRun, ViewsWithoutTextOfTheirOwnFallBack)
{
    addText(5, "LINEA 0, 0, 0, 0, 5;");
    ASSERT_EQ(run(1), 0);  // no plan text: the figure child's
    expectLine(1, 0, 5);
    ASSERT_EQ(run(13), 0);  // plan detail: 29, then 26, then 5
    expectLine(1, 0, 5);
    addText(26, "LINEA 0, 0, 0, 0, 9;");
    ASSERT_EQ(run(13), 0);
    expectLine(1, 0, 9);

    EXPECT_EQ(run(-1), 13);  // an empty row
    EXPECT_EQ(run(21), 14);
    EXPECT_EQ(run(-11), 14);
    EXPECT_TRUE(shown.empty());
}

TEST_F(PartRun, ARunWithoutItsProgramShowsWhyAndPullsNothing)
{
    loadStore(false);
    addText(26, "LINEA 0, 0, 0, 0, 5;");
    EXPECT_EQ(run(1), 15);
    EXPECT_EQ(shown, (std::vector<Message>{{10018, 0}}));
}

TEST_F(PartRun, ExternalCommandsWriteAtTheRunsPosition)
{
    addCommands({{"fitUserDraw", "UDRAW"}, {"fitUserNothing", "UNONE"}});
    addText(28, "REAL8 X; X = 2.0; UDRAW X; UNONE; LINEA 0, 0, 0, 0, 1;");
    ASSERT_EQ(run(7), 0);
    EXPECT_EQ(viewUsed_, 7);
    EXPECT_EQ(count_, 18);
    EXPECT_EQ(header(out_[0]), std::make_pair(35, 17));
    EXPECT_EQ(header(out_[1]), std::make_pair(74, 2));
    expectLine(4, 2, 3);
    expectLine(11, 0, 1);  // what the function drawing nothing left is overwritten

    ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);  // the filter walks elements by kind
    a7SetAttrMode(1);                                            // attribute records go before they are counted
    ASSERT_EQ(run(7), 0);
    EXPECT_EQ(count_, 15);
    expectLine(1, 2, 3);
    expectLine(8, 0, 1);
}

TEST_F(PartRun, ExternalResultsAndCountsAreChecked)
{
    addCommands({{"fitUserOverrun", "UOVER"}, {"fitUserFail", "UFAIL"}});
    const std::pair<const char*, int32_t> cases[] = {{"UOVER;", 21}, {"LINEA 0, 0, 0, 0, 1; UFAIL;", 42}};
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text);
        part_ = newPart();
        addText(26, text);
        EXPECT_EQ(run(1), error);
    }
}

TEST_F(PartRun, RunsDoNotNest)
{
    addCommands({{"fitUserNest", "UNEST"}});
    addText(26, "INT P; P = " + std::to_string(part_) + "; UNEST P;");
    EXPECT_EQ(run(1), 15);
    EXPECT_EQ(shown, (std::vector<Message>{{10023, 1}}));
    // The refused inner run touched nothing: a plain run goes on working.
    part_ = newPart();
    addText(26, "LINEA 0, 0, 0, 0, 4;");
    ASSERT_EQ(run(1), 0);
    expectLine(1, 0, 4);
}

}  // namespace

namespace {

TEST_F(PartRun, ATextThatLoopsForeverEndsWithAStatus)
{
    kv::fittings::setRunStepLimit(20000);
    for (const char* text : {"L: PNOP8 1; GOTO L;", "INT I; DO I = 1, 2000000000; PNOP8 1; ENDDO;"}) {
        SCOPED_TRACE(text);
        part_ = newPart();
        shown.clear();
        addText(26, text);
        EXPECT_EQ(run(1), 11);
        EXPECT_EQ(shown, (std::vector<Message>{{10019, 4}}));
    }
    // The cap belongs to the run: the next one starts with a fresh budget.
    part_ = newPart();
    addText(26, "LINEA 0, 0, 0, 0, 100;");
    EXPECT_EQ(run(1), 0);
    EXPECT_EQ(count_, 8);
    kv::fittings::setRunStepLimit(0);
}

}  // namespace

namespace {

// Part texts are written a statement a line, with either line end, with or
// without the closing ";": every form draws both lines.
TEST_F(PartRun, TextsWrittenOverSeveralLinesRun)
{
    for (const char* text :
         {"LINEA 0, 0, 0, 0, 100;\nLINEA 5.0, 0.0, 0.0, 0.0, 2.0;\n",
          "LINEA 0, 0, 0, 0, 100;\r\nLINEA 5.0, 0.0, 0.0, 0.0, 2.0;\r\n",
          "LINEA 0, 0, 0, 0, 100\nLINEA 5.0, 0.0, 0.0, 0.0, 2.0",
          "LINEA 0, 0, 0, 0, 100\r\n\r\n   \nLINEA 5.0, 0.0, 0.0, 0.0, 2.0\r",
          "/* plan */\nREAL8 X;\nX = 2.0 /* length */\nLINEA 0, 0, 0, 0, 100;\nLINEA 5.0, 0, 0, 0, X;"}) {
        SCOPED_TRACE(text);
        part_ = newPart();
        shown.clear();
        addText(26, text);
        ASSERT_EQ(run(1), 0);
        EXPECT_EQ(count_, 15);
        expectLine(1, 0, 100);
        expectLine(8, 5, 7);
        EXPECT_TRUE(shown.empty());
    }
}

TEST(PartTextLines, LinesAreJoinedAsACommandFilesAre)
{
    const std::pair<std::string, std::string> cases[] = {
        {"A 1;", "A 1;"},
        {"A 1", "A 1;"},
        {"A 1\nB 2\n", "A 1;B 2;"},
        {"A 1;\r\nB 2;\r\n", "A 1;B 2;"},
        {"A 1\rB 2", "A 1;B 2;"},
        {"\n\n  \r\n", ""},
        {"A 1; /* c */\nB 2 /* d */ /* e */  \n", "A 1;B 2;"},
        {"/* only */\nA", "A;"},
        {std::string("A 1;\0\0", 6), "A 1;"},  // padding to whole words
        {"  A 'x y'  \n", "  A 'x y';"},
    };
    for (const auto& [text, joined] : cases) EXPECT_EQ(kv::fittings::joinTextLines(text), joined) << text;
}

}  // namespace
