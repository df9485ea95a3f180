// The message catalogue and the reporter: texts read back from the message
// box, lookups, the catalogue's own work file, the builder's checks and the
// shipped catalogue.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cmdlang/builtins.h"
#include "cmdlang/compiler.h"
#include "cmdlang/interp.h"
#include "cmdlang/varstore.h"
#include "cmdlang/host.h"
#include "forms/catalogue.h"
#include "forms/guidance.h"
#include "kvtest/fresh.h"
#include "forms/messages.h"
#include "forms_fixture.h"
#include "hlwaz/codepage.h"

namespace kvforms_test {
namespace {

std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// What the idle handler read from the message boxes of one report. With boxes at 0 nothing was put
// up, and both strings are empty.
struct Shown {
    std::string text;
    std::string icon;
    int boxes = 0;
};

class Messages : public FormsTest {
protected:
    std::string catalogue, work;
    Shown shown;

    void SetUp() override {
        FormsTest::SetUp();
        catalogue = dbs.dir().file("MESSAGE.KLV");
        work = dbs.dir().file("KLVMSG.TMP");
        // report() is still inside azmShowError while the box is up, so the box has to be read and
        // answered from here.
        kvui::headless::setIdleHandler([this] {
            for (const auto& w : kvui::headless::listWindows()) {
                // The OK posted below is handled later, so the box can still be listed when the
                // handler runs again. The changed text keeps it from being counted and answered
                // twice.
                if (w.className != "KvMessageBox" || w.text == "answered") continue;
                for (const auto& c : kvui::headless::listWindows()) {
                    if (c.parent != w.hwnd) continue;
                    if (c.className == "KvMessageBoxText") shown.text = c.text;
                    if (c.className == "KvMessageBoxIcon") shown.icon = c.text;
                }
                ++shown.boxes;
                kvui::setWindowText(w.hwnd, "answered");
                kvui::postMessage(w.hwnd, kvui::WM_COMMAND, kvui::IDOK, 0);
                return true;
            }
            return false;
        });
    }
    // The catalogue is closed while the fixture's directory still stands, and the handler is
    // dropped because it holds this, which dies with the test.
    void TearDown() override {
        azmClose("CANCEL");
        kvui::headless::setIdleHandler({});
        FormsTest::TearDown();
    }
    // The flag of an entry picks the table: false for error texts under five-character keys, true
    // for guidance under four-character ones. A failed ASSERT here leaves only this helper; the
    // test itself runs on.
    void build(const std::vector<StoredEntry>& entries) {
        std::string error;
        ASSERT_EQ(writeCatalogue(catalogue, entries, &error), 0) << error;
    }
    void open() {
        azmSetFiles(catalogue.c_str(), 0, work.c_str(), 0);
        ASSERT_EQ(azmOpen(), 0);
    }
    // Clearing shown first ties the count and the texts to this one call: a report that shows
    // nothing comes back empty, not with the previous texts.
    Shown report(const char* routine, int32_t number, int32_t value) {
        shown = Shown{};
        EXPECT_EQ(azmShowError(routine, number, value), 0);
        return shown;
    }
};

TEST_F(Messages, TheReporterComposesTextsAndDetailLines) {
    // Keys are padded with zeros to five characters, the sign included: 9999 is 09999 and -12 is
    // -0012. An error entry begins with three characters that are not shown, a five-character tag
    // and a blank, so its text starts at the tenth character.
    build({{false, "10001", "xxxTAG01 Hello"},
           {false, "10000", "xxxTAG01 Hello"},
           {false, "09999", "xxxTAG01 Hello"},
           {false, "10007", "abcTAG07 "},  // 9 characters
           {false, "-0012", "   NEG12 minus"}});
    open();
    struct Case {
        int32_t number;
        std::string text;
        std::string icon;
    };
    // For a number with a text, 10000 is the border: from there on the box gets a second line with
    // routine, value and tag, while 9999 shows the text alone. The warning icon starts one later,
    // at 10001. A number without a text keeps the information icon, even 123456.
    const Case cases[] = {
        {10001, "Hello \nbxhopn 7 TAG01", "warning"},
        {10000, "Hello \nbxhopn 7 TAG01", "information"},
        {9999, "Hello", "information"},
        // Not in the catalogue: the number, and a line saying so with the value.
        {4001, "bxhopn 4001\nメッセージ 4001 の文はありません（値 7）。", "information"},
        // A key longer than five digits names nothing.
        {123456, "bxhopn *****\nメッセージ 123456 の文はありません（値 7）。", "information"},
        {10007, " \nbxhopn 7 TAG07", "warning"},
        {-12, "minus", "information"},
    };
    for (const Case& c : cases) {
        const Shown s = report("bxhopn", c.number, 7);
        EXPECT_EQ(s.boxes, 1) << c.number;
        EXPECT_EQ(s.text, c.text) << c.number;
        EXPECT_EQ(s.icon, c.icon) << c.number;
    }
    EXPECT_EQ(report("bxkeyi", 32, 1).text, "bxkeyi 32\nメッセージ 32 の文はありません（値 1）。");
}

// A test's sink takes what the reporter would show, in place of the box,
// until the toolkit is reset.
TEST_F(Messages, ASinkTakesWhatWouldBeShownUntilTheToolkitsReset) {
    // The sink is a lambda without captures, which can use a static local but not an automatic
    // one. Being static, the list survives a repeated run, hence the clear().
    static std::vector<std::string> taken;
    taken.clear();
    auto sink = [](const char* routine, int32_t number, int32_t value) {
        taken.push_back(std::string(routine) + " " + std::to_string(number) + " " + std::to_string(value));
    };
    azmSetErrorSink(sink);
    EXPECT_EQ(report("bxhopn", 4001, 7).boxes, 0);
    EXPECT_EQ(taken, std::vector<std::string>{"bxhopn 4001 7"});
    azmSetErrorSink(nullptr);
    EXPECT_EQ(report("bxhopn", 4001, 7).boxes, 1);
    // Set once more so that the reset has a sink to drop. The count stays at 1, from the first
    // report: the second went to the box and the third came after the reset.
    azmSetErrorSink(sink);
    kvtest::resetAll();
    report("bxhopn", 4002, 7);
    EXPECT_EQ(taken.size(), 1u) << "the reset dropped the sink";
}

TEST_F(Messages, LongEntriesAndBrokenTablesShowNothing) {
    // The nine leading characters count towards the limit of 200: 9 + 192 = 201 is one too many, 9
    // + 191 = 200 just fits.
    build(
        {{false, "10010", "   LONG1 " + std::string(192, 'a')}, {false, "10011", "   LONG2 " + std::string(191, 'a')}});
    open();
    const Shown tooLong = report("r", 10010, 1);  // 201 characters: kept as specified, nothing shown
    EXPECT_EQ(tooLong.boxes, 0);
    EXPECT_EQ(report("r", 10011, 1).boxes, 1);  // 200 fits
    // A keyed-file failure (the table is gone) shows nothing either.
    const int32_t table = azmCatalog().errorTable;
    // Only the table's id is cleared; the database stays open. The id is put back below, so that
    // the close in TearDown meets the catalogue as it was opened.
    azmCatalog().errorTable = 0;
    // A missing table reads as not found.
    EXPECT_EQ(report("r", 10011, 1).text, "r 10011\nメッセージ 10011 の文はありません（値 1）。");
    azmCatalog().errorTable = table;
}

TEST_F(Messages, LookupsAndMessageTexts) {
    build({{false, "00077", "   T0077 " + std::string(80, 'x')},
           {false, "00078", "   T0078 " + std::string(81, 'y')},
           {false, "00079", "   T0079 "},
           {true, "0316", "     Type a command"}});
    open();
    char text[120];
    std::memset(text, '#', sizeof text);
    int32_t length = -1;
    EXPECT_EQ(azmerd2(77, text, 80, &length), 0);  // an entry of 89 characters fits capacity 80
    EXPECT_EQ(length, 80);
    EXPECT_EQ(std::string(text, 80), std::string(80, 'x'));
    length = -1;
    // Result 4 is a text too long for the buffer, 1 an unknown number. The length is set to -1
    // beforehand because 0 is a valid length, that of an empty text.
    EXPECT_EQ(azmerd2(78, text, 80, &length), 4);
    EXPECT_EQ(length, -1);                         // untouched on failure
    EXPECT_EQ(azmerd2(79, text, 80, &length), 0);  // 9 characters: an empty text
    EXPECT_EQ(length, 0);
    EXPECT_EQ(azmerd2(1234, text, 80, &length), 1);
    char entry[40];
    // azmGuideLookup hands out the entry as stored, its five leading blanks included, where
    // azmerd2 cuts nine characters off. The entry has 19 characters, so the remaining 21 of the 40
    // are filled with blanks.
    EXPECT_EQ(azmGuideLookup(316, entry, 40, &length), 0);
    EXPECT_EQ(std::string(entry, static_cast<size_t>(length)), "     Type a command");
    EXPECT_EQ(entry[39], ' ');                                // blank-filled to the capacity
    EXPECT_EQ(azmGuideLookup(12345, entry, 40, &length), 1);  // no four-digit key
    EXPECT_EQ(length, 0);
}

TEST_F(Messages, OpeningTwiceClosingAndTheWorkFile) {
    build({{false, "00005", "   T0005 five"}});
    int32_t other = 0;
    {
        const auto drawing = dbs.open("drawing");
        other = drawing.id;
    }
    open();
    int32_t current = 0;
    m_a4qvcb(&current);
    EXPECT_EQ(current, other);  // the caller's database stays current
    EXPECT_TRUE(std::filesystem::exists(work));
    const int32_t id = azmCatalog().database;
    // Opening an open catalogue succeeds and changes nothing: the database id stays the same.
    EXPECT_EQ(azmOpen(), 0);
    EXPECT_EQ(azmCatalog().database, id);
    char text[16];
    int32_t length = 0;
    EXPECT_EQ(azmErrorLookup(5, text, 16, &length), 0);
    // A lookup has to leave the current database alone too, not just the open; otherwise the
    // caller's next access would go to the catalogue.
    m_a4qvcb(&current);
    EXPECT_EQ(current, other);
    azmClose("CANCEL");
    EXPECT_FALSE(std::filesystem::exists(work));
    EXPECT_EQ(azmErrorLookup(5, text, 16, &length), 1);
    EXPECT_EQ(length, 0);
    azmClose("CANCEL");  // closed: nothing
    // A closed catalogue has no texts: the number with its note.
    EXPECT_EQ(report("rtn", 5, 0).text, "rtn 5\nメッセージ 5 の文はありません（値 0）。");

    // The work file is this run's own: an existing file of that name is not taken over.
    { std::ofstream(work) << "someone else's"; }
    azmSetFiles(catalogue.c_str(), 0, work.c_str(), 0);
    EXPECT_NE(azmOpen(), 0);
    EXPECT_EQ(azmCatalog().database, 0);
    std::ifstream in(work);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "someone else's");
    // The foreign file has to go first: it would make the next open fail by itself and would still
    // exist at the last check.
    std::filesystem::remove(work);
    // A missing master fails and leaves no work file.
    azmSetFiles(dbs.dir().file("NONE.KLV").c_str(), 0, work.c_str(), 0);
    EXPECT_NE(azmOpen(), 0);
    EXPECT_FALSE(std::filesystem::exists(work));
}

TEST_F(Messages, TheBuilderRefusesFaultySources) {
    struct Case {
        std::string source;
        std::string fault;
    };
    const Case cases[] = {
        {"ERRMSG 10 AB010 ok\nERRMSG 10 AB011 again\n", "line 2: ERRMSG 10 is given twice (first on line 1)"},
        {"GDCMSG 405 DB405 a\nERRMSG 405 DB405 b\n\n# c\nGDCMSG 0405 LY405 c\n",
         "line 5: GDCMSG 405 is given twice (first on line 1)"},
        {"ERRMSG 11 AB011 " + std::string(192, 'a') + "\n", "line 1: the entry is longer than 200 bytes"},
        {"GDCMSG 11 AB011 " + std::string(201, 'a') + "\n", "line 1: the entry is longer than 205 bytes"},
        {utf8(u8"# c\n\nERRMSG 12 AB012 한국어\n"), "line 3: the text holds a character that Shift-JIS cannot"},
        {"GDCMSG 12345 AB012 x\n", "line 1: the number does not fit the table's key"},
        {"ERRMSG 12 AB12 x\n", "line 1: the tag is 5 characters of ASCII"},
        {"OTHER 12 AB012 x\n", "line 1: the table is ERRMSG or GDCMSG"},
        {"ERRMSG 1x AB012 x\n", "line 1: the number is not a number"},
    };
    for (const Case& c : cases) {
        std::vector<CatalogueEntry> entries;
        std::string error;
        EXPECT_FALSE(parseCatalogueSource(c.source, &entries, &error)) << c.fault;
        EXPECT_EQ(error, c.fault);
    }
    std::vector<CatalogueEntry> entries;
    std::string error;
    ASSERT_TRUE(parseCatalogueSource("ERRMSG 11 AB011 " + std::string(191, 'a') + utf8(u8"\nGDCMSG 11 AB011 ｱ\n"),
                                     &entries, &error))
        << error;
    EXPECT_EQ(entries[0].stored().size(), 200u);
    // The tag AB011 of the guidance line is not stored; the entry begins with five blanks instead.
    EXPECT_EQ(entries[1].stored(), "     \xB1");  // half-width katakana: one Shift-JIS byte
    EXPECT_EQ(entries[1].key(), "0011");
}

#if defined(KV_MESSAGE_SHIPPED) && defined(KV_MESSAGE_SOURCE)
// The prompts a command starts with say how to leave it: the right button
// or Esc ends a figure command, Esc drops the edit command's selection.
TEST_F(Messages, TheFirstPromptsOfACommandSayHowToEndIt) {
    std::filesystem::copy_file(KV_MESSAGE_SHIPPED, catalogue);
    azmSetFiles(catalogue.c_str(), 0, work.c_str(), 0);
    ASSERT_EQ(azmOpen(), 0);
    for (int32_t n : {185, 189, 191, 194, 18, 31, 35, 437, 83, 84, 85, 401}) {
        char text[210] = {};
        int32_t length = 0;
        ASSERT_EQ(azmsrd2(n, text, 200, &length), 0) << n;
        EXPECT_NE(std::string(text, static_cast<size_t>(length)).find("Escで"), std::string::npos) << n;
    }
}

// A guidance number serves one wait: the layer dialogs' 404 and 405 read as
// theirs while the compact save's dialog has a number of its own.
TEST_F(Messages, EachDialogsGuidanceIsItsOwn) {
    std::filesystem::copy_file(KV_MESSAGE_SHIPPED, catalogue);
    azmSetFiles(catalogue.c_str(), 0, work.c_str(), 0);
    ASSERT_EQ(azmOpen(), 0);
    const std::pair<int32_t, const char*> kDialogs[] = {
        {404, "グループ名"}, {405, "レイヤー名"}, {2023, "最適化して保存"}};
    for (const auto& [n, words] : kDialogs) {
        char text[210] = {};
        int32_t length = 0;
        ASSERT_EQ(azmsrd2(n, text, 200, &length), 0) << n;
        EXPECT_NE(std::string(text, static_cast<size_t>(length)).find(words), std::string::npos) << n;
    }
}

TEST_F(Messages, TheShippedCatalogueHoldsEveryEntryOfItsSource) {
    std::ifstream in(KV_MESSAGE_SOURCE, std::ios::binary);
    std::stringstream source;
    source << in.rdbuf();
    std::vector<CatalogueEntry> entries;
    std::string error;
    ASSERT_TRUE(parseCatalogueSource(source.str(), &entries, &error)) << error;
    // The loop below would pass on an empty list, so a source that yields hardly any entries is
    // caught here.
    ASSERT_GT(entries.size(), 40u);
    std::filesystem::copy_file(KV_MESSAGE_SHIPPED, catalogue);
    azmSetFiles(catalogue.c_str(), 0, work.c_str(), 0);
    ASSERT_EQ(azmOpen(), 0);
    // The check runs from source to catalogue: entries that only the catalogue holds go unnoticed.
    // Whole stored entries are compared, leading part included, and the 210 bytes of the buffer
    // hold the longest, 205.
    for (const CatalogueEntry& e : entries) {
        char buffer[210];
        int32_t length = 0;
        const int32_t r = e.guidance ? azmGuideLookup(e.number, buffer, sizeof buffer, &length)
                                     : azmErrorLookup(e.number, buffer, sizeof buffer, &length);
        ASSERT_EQ(r, 0) << e.line;
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), e.stored()) << e.line;
    }
    for (int32_t n : {0, 32, 2803, 10018, 10019, 10020, 10021, 10022, 10023, 10024, 10025}) {
        char text[200];
        int32_t length = 0;
        EXPECT_EQ(azmerd2(n, text, 190, &length), 0) << n;
        EXPECT_GT(length, 0) << n;
    }
    for (int32_t n : {316, 2501, 2701, 2801, 3201, 3401, 3402, 5701}) {
        char text[210];
        int32_t length = 0;
        EXPECT_EQ(azmGuideLookup(n, text, sizeof text, &length), 0) << n;
    }
}
#endif

TEST_F(Messages, AzemsgInACommandTextShowsTheCatalogueText) {
    build({{false, "10018", "   AC018 Command missing"}});
    open();
    azmInstallHostReporter();
    const std::string text = "AZEMSG 'rtn', 10018, 2;";
    std::vector<int32_t> code(kClCodeWords);
    int32_t words = 0;
    ASSERT_EQ(acCompileText(text.data(), static_cast<int32_t>(text.size()), code.data(),
                            static_cast<int32_t>(code.size()), &words),
              0);
    code.resize(static_cast<size_t>(words));
    shown = Shown{};
    // Positions in the code count from 1. acExecCode moves pos on and hands out one builtin call
    // at a time, until a result other than 0 ends the loop; the guard bounds it should that never
    // come.
    int32_t pos = 1;
    for (int guard = 0; guard < 100; ++guard) {
        char name[8];
        int32_t count = 0, slots[kClMaxArguments], kinds[kClMaxArguments], handled = 0;
        if (acExecCode(code.data(), static_cast<int32_t>(code.size()), &pos, name, &count, slots, kinds) != 0) break;
        acRunBuiltin(name, count, slots, kinds, &handled);
        EXPECT_EQ(handled, 1);
    }
    EXPECT_EQ(shown.boxes, 1);
    // 10018 lies above 10000, so the box has the warning icon and the detail line: routine rtn,
    // value 2 and the entry's tag.
    EXPECT_EQ(shown.text, "Command missing \nrtn 2 AC018");
    EXPECT_EQ(shown.icon, "warning");
    acSetHostServices(nullptr);
    acTermVariables();
}

}  // namespace
}  // namespace kvforms_test
