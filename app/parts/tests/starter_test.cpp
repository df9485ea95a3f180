// Starter files made from their text form open in a slot with their
// classes and parts; a text with a fault makes no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cmdlang/varstore.h"
#include "db/figureread.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/codepage.h"
#include "kvtest/tempdir.h"
#include "parts/current.h"
#include "parts/keys.h"
#include "parts/names.h"
#include "parts/params.h"
#include "parts/slots.h"
#include "parts/starter.h"
#include "parts_fixture.h"
#include "shell/config.h"

namespace {

// Gives each test a drawing and a temporary folder of its own. The starter files are written into
// that folder, and the tests look in its TMP folder for working files left behind.
class Starter : public partstest::Drawing {
protected:
    kvtest::TempDir dir;
    void SetUp() override
    {
        partstest::Drawing::SetUp();
        partstest::useTemporaryFolder(dir);
    }
};

TEST_F(Starter, TheFramesFileHoldsItsClassInThe2DDirectory)
{
    const std::string file = dir.file("ZUWAKU.klv3");
    std::string why;
    // The text is read line by line and each line builds on those before it: slot chooses the
    // directory, class opens a class in it, and part adds to that class. A line starting with # is
    // passed over.
    ASSERT_EQ(kv::parts::makeStarterFile("# frames\nslot 4\nclass 図面枠\npart A3横枠\npart A4縦枠\n", file, &why), 0)
        << why;
    ASSERT_EQ(abOpenDbSlot(4, file.data(), static_cast<int32_t>(file.size()), 1), 0);
    int32_t cls = 0;
    ASSERT_EQ(abFindClassIn(2, 4, "図面枠", -1, &cls), 0);
    abSetDbSlot(4);
    // The list call fills at most four ids and reports in n how many it gave, so n = 2 means the
    // class holds just the two parts of the text.
    int32_t ids[4] = {}, n = 0, cursor = 0;
    abListLibraryMembers(cls, ids, 4, &n, &cursor);
    ASSERT_EQ(n, 2);
    char name[32];
    int32_t length = 0;
    ASSERT_EQ(abGetLibraryItemName(ids[0], name, 32, &length), 0);
    EXPECT_EQ(std::string(name, static_cast<size_t>(length)), "A3横枠");
    EXPECT_EQ(abCloseDbSlot(4, "CANCEL"), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("TMP")));
}

TEST_F(Starter, AFaultyTextMakesNoFile)
{
    struct Case {
        const char* text;
        const char* why;
    };
    // Line numbers in the messages count from 1 and name the first line that fails. In "slot 1,
    // class 棚, int 幅 900" the third line fails because no part has been started. The class 窓 is
    // refused in slot 1, though the window file below has it in slot 2.
    const Case cases[] = {
        {"slot 9\n", "line 1: slot 1 to 4"},
        {"slot 1\npart 椅子\n", "line 2: part 椅子 not made (0)"},
        {"class\n", "line 1: expected slot, class or part with a value"},
        {"slot 1\nclass 窓\n", "line 2: class 窓 not made (9)"},
        {"slot 1\nclass 棚\nint 幅 900\n", "line 3: int 幅 900 not made (0)"},
        {"slot 1\nclass 棚\npart 本棚\nint 幅\n", "line 4: int 幅 not made (0)"},
        {"slot 1\nclass 棚\npart 本棚\nints 段 0 300\n", "line 4: ints 段 0 300 not made (0)"},
        {"slot 1\nclass 棚\npart 本棚\ncontents many\n", "line 4: contents many not made (0)"},
        {"slot 1\nclass 棚\npart 本棚\nfigparam 色 74 42\n", "line 4: figparam 色 74 42 not made (0)"},
        {"slot 1\nclass 棚\npart 本棚\nview plan\n", "line 4: view plan not made (0)"},
        {"slot 1\nclass 棚\npart 本棚\nview section LINEA 0, 0, 0, 0, 1;\n",
         "line 4: view section LINEA 0, 0, 0, 0, 1; not made (0)"},
        {"slot 1\nclass 棚\nview plan LINEA 0, 0, 0, 0, 1;\n", "line 3: view plan LINEA 0, 0, 0, 0, 1; not made (0)"},
        {"slot 1\nclass 棚\npart 本棚\noutline 0 0 0 1 0 0\n", "line 4: outline 0 0 0 1 0 0 not made (0)"},
        {"slot 1\nclass 棚\npart 本棚\noutline 0 0 0 1 0 0 1 1\n", "line 4: outline 0 0 0 1 0 0 1 1 not made (0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string file = dir.file("BAD.klv3");
        std::string why;
        EXPECT_EQ(kv::parts::makeStarterFile(c.text, file, &why), 1);
        EXPECT_EQ(why, c.why);
        // The fault may come after earlier lines have already made a class or part, so this checks
        // that no half-made file remains. The next check does the same for slot 1, which must be
        // empty before the next case runs.
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(abGetDbSlotDb(1), 0);
    }
}

// A file made from a text of the program's sources (UTF-8), opened in its
// slot for reading.
class StarterFile : public Starter {
protected:
    void SetUp() override
    {
        Starter::SetUp();
        acResetVariables();
    }
    void TearDown() override
    {
        // The selected part lives in the slot's file, so it is deselected before the file closes.
        // The base class comes last because the slot is closed while the drawing still exists.
        abSelectPart(0);
        abCloseDbSlot(slot_, "CANCEL");
        Starter::TearDown();
    }
    void open(const std::string& source, int32_t slot)
    {
        // Opened in binary so that the bytes reach the conversion unchanged. The program's texts
        // are Shift JIS, so the UTF-8 source is converted before the starter file is made.
        std::ifstream in(source, std::ios::binary);
        ASSERT_TRUE(in) << source;
        const std::string text =
            kv::codepage::utf8ToSjis(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        const std::string file = dir.file("STARTER.klv3");
        std::string why;
        ASSERT_EQ(kv::parts::makeStarterFile(text, file, &why), 0) << why;
        ASSERT_EQ(abOpenDbSlot(slot, file.data(), int32_t(file.size()), 1), 0);
        abSetDbSlot(slot);
        // Recorded only after the slot has opened. TearDown closes this slot and parts() searches
        // in it.
        slot_ = slot;
    }
    // The parts of a class of the open file, as the parts list selects them.
    std::vector<int32_t> parts(const char* cls) const
    {
        int32_t id = 0;
        EXPECT_EQ(abFindClassIn(2, slot_, cls, -1, &id), 0);
        // Room for eight parts in a single call; the cursor is not followed, so a class with more
        // than eight would be cut short.
        std::vector<int32_t> ids(8);
        int32_t n = 0, cursor = 0;
        abListLibraryMembers(id, ids.data(), 8, &n, &cursor);
        ids.resize(size_t(std::max(n, 0)));
        // abSelectPart takes a part of the open library file as a negative id. Tests that read the
        // database directly turn the sign back first.
        for (int32_t& p : ids) p = -p;
        return ids;
    }
    // Parameter names sit in 12-byte fields padded with blanks. For "W" and eleven blanks the last
    // non-blank is at 0, so one character is kept. An all-blank field gives npos, and npos + 1
    // wraps to 0, which makes an empty string.
    static std::string shown(int32_t i)
    {
        const char* name = kv::parts::currentParams().names[i];
        return std::string(name, strnlen(name, 12)).substr(0, std::string(name, 12).find_last_not_of(' ') + 1);
    }
    int32_t slot_ = 1;
};

// The command text of each view of a part: the payload of the one program
// primitive hung from the part through the view's relation, its lines in
// order.
TEST_F(Starter, ViewLinesHangTheirTextsUnderThePlanAndElevationRelations)
{
    const std::string file = dir.file("TEXTS.klv3");
    std::string why;
    // Two plan lines stand on either side of an elevation line, to show that lines of the same
    // view are joined in order, with a newline between them. The extra blanks around the RECT
    // command must be dropped.
    ASSERT_EQ(kv::parts::makeStarterFile("slot 1\nclass 記号\n"
                                         "part 二面\n"
                                         "view plan LINEA 0, 0, 0, 0, 5;\n"
                                         "view elevation   RECT 0, 0, 0, 0, 2, 3;  \n"
                                         "view plan ARC 0, 0, 0, 0, 3.14, 1;\n"
                                         "int W 4\n"
                                         "part 無地\n",
                                         file, &why),
              0)
        << why;
    ASSERT_EQ(abOpenDbSlot(1, file.data(), static_cast<int32_t>(file.size()), 1), 0);
    int32_t cls = 0;
    ASSERT_EQ(abFindClassIn(2, 1, "記号", -1, &cls), 0);
    abSetDbSlot(1);
    int32_t ids[4] = {}, n = 0, cursor = 0;
    abListLibraryMembers(cls, ids, 4, &n, &cursor);
    ASSERT_EQ(n, 2);
    int32_t saved = 0, previous = 0;
    m_a2qvcb(&saved);
    // The record calls below read from the current database, so the library is made current here
    // and the drawing is put back before the slot closes.
    m_a5xvcb(abGetDbSlotDb(1), &previous);
    auto texts = [](int32_t part, int32_t relation) {
        std::vector<std::string> found;
        int32_t record = 0, count = 0, at = 0;
        // Fetches one related record per pass and stops when the cursor returns to 0. A relation
        // without records gives count 0 on the first pass, so the result is empty.
        do {
            m_a4sf(part, relation, &record, 1, &count, &at);
            if (count != 1) break;
            // A program primitive, its pairs (the text) from data word 5.
            EXPECT_EQ(m_a4gci1(record), 1);
            EXPECT_EQ(m_a4gci2(record), 131);
            // The text starts at data word 5, so four words are taken off the size and the rest
            // counted as 4 bytes each: a record of 10 words has 24 bytes of text. The max keeps a
            // shorter record from giving a negative size.
            std::string data(4 * size_t(std::max(m_a4gdsz(record) - 4, 0)), '\0');
            m_a4gdcn(record, 5, int32_t(data.size()), data.data());
            found.push_back(data.substr(0, data.find_last_not_of(' ') + 1));
        } while (at != 0);
        return found;
    };
    const std::vector<std::string> plan = {"LINEA 0, 0, 0, 0, 5;\nARC 0, 0, 0, 0, 3.14, 1;"};
    const std::vector<std::string> elevation = {"RECT 0, 0, 0, 0, 2, 3;"};
    EXPECT_EQ(texts(ids[0], 26), plan);
    EXPECT_EQ(texts(ids[0], 28), elevation);
    // Relation 27 stays empty because the text has no line for it, and the part 無地, which has no
    // view lines, gets no program primitive at all.
    EXPECT_TRUE(texts(ids[0], 27).empty());
    EXPECT_TRUE(texts(ids[1], 26).empty());
    EXPECT_TRUE(texts(ids[1], 28).empty());
    m_a5xvcb(saved, &previous);
    EXPECT_EQ(abCloseDbSlot(1, "CANCEL"), 0);
}

// The outlines of a part become its own figure: one closed polyline a line,
// so that the part is drawn where it is placed and in its picture.
TEST_F(StarterFile, TheShippedFurnitureIsDrawnByItsOutlines)
{
    // A fatal assertion inside open() returns only from open() itself; this wrapper ends the test
    // as well, so nothing below runs on a slot that did not open.
    ASSERT_NO_FATAL_FAILURE(open(std::string(KV_PARTS_STARTERS) + "/BUHIN.txt", 1));
    const std::vector<int32_t> ids = parts("家具");
    ASSERT_EQ(ids.size(), 2u);
    int32_t saved = 0, previous = 0;
    m_a2qvcb(&saved);
    m_a5xvcb(abGetDbSlotDb(1), &previous);
    const size_t elements[2] = {2, 3};  // the chair's seat and back; the desk's top and sides
    for (size_t i = 0; i < 2; ++i) {
        const int32_t part = -ids[i];
        ASSERT_EQ(m_a4sfn(part, 5), 1) << i;
        std::vector<double> words(200);
        int32_t length = 0, cursor = 0;
        ASSERT_EQ(a7ReadFigure(m_a4sf1(part, 5), words.data(), 200, &length, &cursor), 0);
        size_t found = 0;
        // Walks the figure element by element. Each starts with one 8-byte word holding two
        // integers, the element type and the number of words that follow. A header of 8 and 12
        // therefore moves the index on by 13. The max makes a negative count still advance by one,
        // so the loop ends.
        for (int32_t at = 0; at < length;) {
            int32_t h[2];
            std::memcpy(h, &words[size_t(at)], sizeof h);
            if (h[0] == 8) {
                ++found;
                EXPECT_EQ(h[1], 12) << i;
            }
            at += 1 + std::max(h[1], 0);
        }
        EXPECT_EQ(found, elements[i]) << i;
    }
    m_a5xvcb(saved, &previous);
}

TEST_F(StarterFile, TheWindowAndDoorFileHoldsVariableParameterParts)
{
    open(KV_PARTS_STARTERS "/BUHIN2.txt", 2);
    const auto windows = parts("窓"), doors = parts("扉");
    ASSERT_EQ(windows.size(), 4u);
    ASSERT_EQ(doors.size(), 4u);
    // The plain window 窓A beside them: no parameters, its four sides.
    ASSERT_EQ(abSelectPart(windows[3]), 0);
    EXPECT_EQ(abCurrentPartKind, 0);
    // Three bytes make up the whole name: two for 窓 in Shift JIS and one for A.
    EXPECT_EQ(std::string(abCurrentPartName, 3), "窓A");
    // Both parts have variable parameters, so abCurrentPartKind is 1 for each; DoorWindowKind is
    // what tells the window (2) from the door (1).
    for (const auto& [part, kind] : {std::pair{windows[0], 2}, std::pair{doors[0], 1}}) {
        ASSERT_EQ(abSelectPart(part), 0);
        EXPECT_EQ(abCurrentPartKind, 1);
        EXPECT_EQ(DoorWindowKind, kind);
        ASSERT_EQ(kv::parts::currentParams().count, 3);
        EXPECT_EQ(shown(0), "幅");
        EXPECT_EQ(shown(1), "高さ");
        EXPECT_EQ(shown(2), "厚さD");
    }
    // The program part carries its parameters and a text for the plan, the
    // elevations and the 3D views; it shows by a program primitive of no
    // values of its own, its figure beside the 3D text.
    const auto programs = parts("プログラム");
    ASSERT_EQ(programs.size(), 1u);
    ASSERT_EQ(abSelectPart(programs[0]), 0);
    ASSERT_EQ(kv::parts::currentParams().count, 3);
    EXPECT_EQ(shown(0), "W");
    int32_t saved = 0, previous = 0;
    m_a2qvcb(&saved);
    m_a5xvcb(abGetDbSlotDb(2), &previous);
    for (const int32_t relation : {26, 28, 5}) {
        int32_t record = 0, n = 0, cursor = 0;
        m_a4sf(-programs[0], relation, &record, 1, &n, &cursor);
        ASSERT_EQ(n, 1) << relation;
        EXPECT_EQ(m_a4gci1(record), 1) << relation;
        EXPECT_EQ(m_a4gci2(record), 131) << relation;
        // Its pairs from data word 5: the text, blank padded to 8-byte words.
        const int32_t pairs = m_a4gdsz(record) - 4;
        ASSERT_GT(pairs, 0) << relation;
        // The text is stored in whole 8-byte words, each two 32-bit words, so an odd count would
        // mean broken padding.
        EXPECT_EQ(pairs % 2, 0) << relation;
        std::string text(4 * size_t(pairs), '\0');
        m_a4gdcn(record, 5, int32_t(text.size()), text.data());
        // The 22 characters are the first command, its newline and the first letter of the next,
        // so the check also covers how the lines are joined. W stays as a name in the stored text
        // and is not replaced by a value.
        EXPECT_EQ(text.substr(0, 22), "LINEA 0, 0, 0, 0, W;\nR") << relation;
    }
    // Every window and door with parameters cuts its wall by its opening
    // element: the fitting command of its 3D view, drawn for view -1.
    const auto textOf = [](int32_t part, int32_t relation) {
        int32_t record = 0, n = 0, cursor = 0;
        m_a4sf(-part, relation, &record, 1, &n, &cursor);
        if (n != 1) return std::string();
        std::string text(4 * size_t(std::max(m_a4gdsz(record) - 4, 0)), '\0');
        m_a4gdcn(record, 5, int32_t(text.size()), text.data());
        return text;
    };
    // The first three windows and all four doors; the fourth window is the plain one and is
    // checked separately below.
    std::vector<int32_t> fitted(windows.begin(), windows.begin() + 3);
    fitted.insert(fitted.end(), doors.begin(), doors.end());
    for (const int32_t part : fitted) {
        const std::string opening = textOf(part, 14);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(opening.rfind("FIT10", 0), 0u) << part;
        EXPECT_EQ(opening, textOf(part, 5)) << part;
    }
    EXPECT_TRUE(textOf(windows[3], 14).empty()) << "窓A has no opening element";
    m_a5xvcb(saved, &previous);
}

TEST_F(StarterFile, AFigureParameterPartBuildsItsListWithLimitsAndChoices)
{
    open(KV_PARTS_FIXTURES "/figure-parameters.txt", 1);
    const auto lights = parts("照明");
    ASSERT_EQ(lights.size(), 1u);
    ASSERT_EQ(abSelectPart(lights[0]), 0);
    EXPECT_EQ(abCurrentPartKind, 2);
    const auto& list = kv::parts::figureParamList();
    ASSERT_EQ(list.count, 2);
    struct Expected {
        const char* name;
        int32_t value, lower, upper, choices;
    };
    const Expected expected[2] = {{"色", 42, 1, 9, 3}, {"線幅", 3, 1, 5, 0}};
    for (int32_t i = 0; i < 2; ++i) {
        const auto& e = list.entries[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(std::string(e.name, size_t(e.nameLength)), expected[i].name);
        int32_t value = 0, lower = 0, upper = 0;
        // The value is held as raw bytes, so its length must be 4 before it is copied into an
        // integer.
        ASSERT_EQ(e.valueLength, 4);
        std::memcpy(&value, e.value, 4);
        std::memcpy(&lower, e.lower, 4);
        std::memcpy(&upper, e.upper, 4);
        EXPECT_EQ(value, expected[i].value);
        EXPECT_EQ(lower, expected[i].lower);
        EXPECT_EQ(upper, expected[i].upper);
        // Choices are integers of 4 bytes: three for 色 make 12 bytes, and 線幅, which has limits but
        // no choices, has 0.
        EXPECT_EQ(e.choiceBytes, 4 * expected[i].choices);
    }
}

TEST_F(StarterFile, ALargePartAndAPartOfTooManyVariables)
{
    open(KV_PARTS_FIXTURES "/large-part.txt", 1);
    const auto large = parts("大型");
    ASSERT_EQ(large.size(), 1u);
    std::vector<int32_t> keys(10000);
    int32_t total = 0, cursor = 0, calls = 0, count = 0;
    // The cursor carries the position from one call to the next and is 0 after the last batch.
    // 25000 keys at no more than 10000 a call need three calls. calls counts only the repeats, so
    // it ends at 2, and its limit of 5 stops the loop if the cursor never returns to 0.
    do {
        ASSERT_EQ(abgetkPartsDb(-large[0], keys.data(), 10000, &count, &cursor), 0);
        total += count;
    } while (cursor != 0 && ++calls < 5);
    EXPECT_EQ(total, 25000);
    EXPECT_EQ(calls, 2);
    // The second open() writes the same file name and uses the same slot, so the first file has to
    // be closed before it.
    abCloseDbSlot(1, "CANCEL");

    open(KV_PARTS_FIXTURES "/many-variables.txt", 1);
    const auto shelves = parts("棚");
    ASSERT_EQ(shelves.size(), 1u);
    // The file itself is made and opens normally; the excess of variables is reported only when
    // the part is selected, by the return value 6010.
    EXPECT_EQ(abSelectPart(shelves[0]), 6010);
}

}  // namespace
