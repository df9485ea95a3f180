// Defining sub-windows, panes, fields, controls and drawing lists.
#include <cstring>

#include "toolkit_fixture.h"

namespace kvforms_test {
namespace {

using Defining = ToolkitTest;

// Window numbers start at 1 and the table at 0. The value is the id of the window's record, or 0
// while the definition is not in the pool.
int32_t windowRecord(int32_t n) { return bxWindowPool().loaded[static_cast<size_t>(n - 1)]; }
// Gives 0 when the lookup writes no id.
int32_t paneRec(int32_t n, int32_t p) {
    int32_t id = 0;
    bxPaneRecordId(n, p, &id);
    return id;
}
// The drawing list of a pane as its entries (without the words-in-use word).
std::vector<int32_t> drawList(int32_t n, int32_t p) {
    // Word 9 of a pane record points to its drawing list, and 0 means the pane has none.
    const int32_t list = poolWord(paneRec(n, p), 9);
    if (list == 0) return {};
    const int32_t inUse = poolWord(list, 1);
    std::vector<int32_t> out;
    // The words-in-use count includes its own word, so the entries run from word 2 up to and
    // including that count.
    for (int32_t k = 2; k <= inUse; ++k) out.push_back(poolWord(list, k));
    return out;
}
// Packs text the way the pool stores it, four bytes to a word with zeros behind. "abcde" needs 2
// words and ends in three zero bytes. The caller must pass enough words, as the copy is not
// bounded by them.
std::vector<int32_t> textWords(const char* text, int32_t words) {
    std::vector<int32_t> out(static_cast<size_t>(words), 0);
    std::memcpy(out.data(), text, std::strlen(text));
    return out;
}

TEST_F(Defining, PanesCountToTheHighestNumberAndTheLastDeletedLowersItByOne) {
    ASSERT_EQ(bxDefineWindow(40, 10, 20, 300, 200), 0);
    EXPECT_EQ(pool().editState[39], kBxChanged);
    ASSERT_EQ(bxDefinePane(40, 1, 1, 0, 0, 100, 100), 0);
    ASSERT_EQ(bxDefinePane(40, 3, 2, 0, 0, 50, 50), 0);
    // Word 12 of the window record is the highest pane number, and pane p has its record id in
    // word 12 + p. Defining pane 3 right after pane 1 therefore gives a count of 3 with an empty
    // word 14.
    EXPECT_EQ(pooled(windowRecord(40), 12), 3);
    EXPECT_EQ(pooled(windowRecord(40), 14), 0) << "pane 2 stays empty";
    bxDeletePane(40, 3);
    EXPECT_EQ(pooled(windowRecord(40), 12), 2) << "one less, though pane 2 is empty";
    bxDeletePane(40, 2);  // nothing there: nothing happens
    EXPECT_EQ(pooled(windowRecord(40), 12), 2);
    bxDeletePane(40, 1);
    // Pane 1 is not the last one, so deleting it clears its slot in word 13 and leaves the count
    // alone.
    EXPECT_EQ(pooled(windowRecord(40), 12), 2);
    EXPECT_EQ(pooled(windowRecord(40), 13), 0);

    // Redefining a pane clears its scroll attachment but keeps what it holds.
    ASSERT_EQ(bxDefinePane(40, 1, 1, 0, 0, 100, 100), 0);
    ASSERT_EQ(bxSetPaneColour(40, 1, 6), 0);
    ASSERT_EQ(bxSetPanePalette(40, 1, "RTBLCOL", 7), 0);
    // The pane kind sits in the low half of word 2 and the scroll attachment in the upper half.
    // After the redefinition the whole word must be a plain 3, which shows that the upper half was
    // cleared.
    ASSERT_EQ(bxPoolPut(pool().descriptor.data(), pool().area.data(), paneRec(40, 1), 2, 1 | (1 << 16)), 0);
    ASSERT_EQ(bxDefinePane(40, 1, 3, 5, 6, 70, 80), 0);
    EXPECT_EQ(pooled(paneRec(40, 1), 2), 3);
    EXPECT_EQ(pooled(paneRec(40, 1), 12), 6);
    char name[9] = {};
    // The palette name fills words 10 and 11 as eight bytes. The ninth byte of the buffer stays
    // zero and ends the string.
    const int32_t words[2] = {pooled(paneRec(40, 1), 10), pooled(paneRec(40, 1), 11)};
    std::memcpy(name, words, 8);
    EXPECT_STREQ(name, "RTBLCOL");
    EXPECT_EQ(bxDefinePane(40, 1, 4, 0, 0, 1, 1), 1) << "no pane kind 4";
    EXPECT_EQ(bxDefinePane(41, 1, 1, 0, 0, 1, 1), 1) << "an undefined sub-window";
}

TEST_F(Defining, ARedefinedFieldKeepsOffsetAndOptionRecordAndLosesItsColour) {
    ASSERT_EQ(bxDefineWindow(40, 0, 0, 300, 200), 0);
    ASSERT_EQ(bxDefinePane(40, 1, 1, 0, 0, 300, 200), 0);
    ASSERT_EQ(bxDefineField(40, 1, 2, 1, 2, 30, 40, 3, 4, 1, 1, 9, 9, 7), 0);
    // Item f of a pane is entered in word 13 + f, so field 2 is found in word 15. Word 13 holds
    // the entry count.
    const int32_t field = pooled(paneRec(40, 1), 15);
    ASSERT_NE(field, 0);
    EXPECT_EQ(pooled(paneRec(40, 1), 13), 2) << "entry count raised to the field number";
    ASSERT_EQ(bxSetFieldTextOffset(40, 1, 2, 3, 4), 0);
    bxSetFieldColour(40, 1, 2, 5);
    // Storing one more than the colour leaves 0 free to mean that no colour is set. The pane's own
    // colour is stored as it is.
    EXPECT_EQ(pooled(field, 14), 6) << "colour + 1";
    // The option word gets the id of a real record, so the test can tell whether the redefinition
    // carries it over.
    const int32_t option = take({42});
    ASSERT_EQ(bxPoolPut(pool().descriptor.data(), pool().area.data(), field, 17, option), 0);
    // Bits are set above the font byte because a redefinition may change that byte alone: 0x1200 |
    // 7 has to become 0x1200 | 9.
    ASSERT_EQ(bxPoolPut(pool().descriptor.data(), pool().area.data(), field, 13, 0x1200 | 7), 0);

    ASSERT_EQ(bxDefineField(40, 1, 2, 5, 6, 50, 60, 2, 2, 0, 0, 20, 20, 9), 0);
    EXPECT_EQ(pooled(paneRec(40, 1), 15), field) << "the same record";
    EXPECT_EQ(pooled(field, 1), 5);
    EXPECT_EQ(pooled(field, 6), 1) << "mode word: grid, no alignment, no angle";
    EXPECT_EQ(pooled(field, 13), 0x1200 | 9) << "font in the low byte, the upper bytes kept";
    EXPECT_EQ(pooled(field, 14), 0) << "colour cleared";
    EXPECT_EQ(pooled(field, 15), 3);
    EXPECT_EQ(pooled(field, 16), 4);
    EXPECT_EQ(pooled(field, 17), option);
    int32_t font = 0;
    bxFieldFont(40, 1, 2, &font);
    // The upper bytes of the font word must not leak out: the caller gets 9, not 0x1209.
    EXPECT_EQ(font, 9);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxItemRect(40, 1, 2, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({5, 6, 50, 60}));
    // A lower number can still be defined after a higher one. It fills the slot that was left
    // empty in word 14.
    EXPECT_EQ(bxDefineField(40, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 1), 0);
}

TEST_F(Defining, FieldsAndControlsStayWhatTheyAre) {
    ASSERT_EQ(bxDefineWindow(40, 0, 0, 300, 200), 0);
    // The three panes differ in what they accept. Kind 3 takes fields and controls, kind 2 is a
    // panel for controls, and kind 1 is a canvas for fields and pictures.
    ASSERT_EQ(bxDefinePane(40, 1, 3, 0, 0, 300, 200), 0);
    ASSERT_EQ(bxDefinePane(40, 2, 2, 0, 0, 300, 200), 0);
    ASSERT_EQ(bxDefinePane(40, 3, 1, 0, 0, 300, 200), 0);
    ASSERT_EQ(bxDefineField(40, 1, 1, 0, 0, 50, 20, 1, 1, 0, 0, 50, 20, 1), 0);
    ASSERT_EQ(bxDefineControl(40, 1, 2, 60, 0, 50, 20, 1, 3), 0);
    const int32_t field = pooled(paneRec(40, 1), 14), control = pooled(paneRec(40, 1), 15);
    EXPECT_GT(field, 0);
    EXPECT_LT(control, 0) << "a control of a kind-3 pane is entered negated";
    // The sign tells a control from a field, so the entry has to be negated again before it can
    // serve as a record id.
    EXPECT_EQ(pooled(-control, 3), 2);
    EXPECT_EQ(pooled(-control, 8), 1);
    EXPECT_EQ(pooled(-control, 9), 3);

    struct Case {
        const char* what;
        int32_t result;
    };
    // The calls run while the table is built, in the order written. By the time the loop compares
    // results all seven refusals have happened, and the checks after it look at what they left
    // behind.
    const Case cases[] = {
        {"field over the control", bxDefineField(40, 1, 2, 0, 0, 5, 5, 1, 1, 0, 0, 5, 5, 1)},
        {"control over the field", bxDefineControl(40, 1, 1, 0, 0, 5, 5, 1, 1)},
        {"text offset of the control", bxSetFieldTextOffset(40, 1, 2, 9, 9)},
        {"field on a panel", bxDefineField(40, 2, 1, 0, 0, 5, 5, 1, 1, 0, 0, 5, 5, 1)},
        {"control on a canvas", bxDefineControl(40, 3, 1, 0, 0, 5, 5, 1, 1)},
        {"picture on a kind-3 pane", bximgd(40, 1, 0, 0, "CHON", 4)},
        {"picture without a name", bximgd(40, 3, 0, 0, "", 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, 1) << c.what;
    EXPECT_EQ(pooled(paneRec(40, 1), 14), field);
    EXPECT_EQ(pooled(paneRec(40, 1), 15), control);
    EXPECT_EQ(pooled(-control, 4), 60) << "the control was not touched";
    // This call returns nothing to check, so the control's words 14 and 16 have to show that no
    // colour or text offset was written into it.
    bxSetFieldColour(40, 1, 2, 5);
    EXPECT_EQ(pooled(-control, 14), 0);
    EXPECT_EQ(pooled(-control, 16), 0);
    EXPECT_EQ(pooled(paneRec(40, 2), 13), 0) << "nothing entered on the panel";
}

TEST_F(Defining, KindsForCallersAndStoredFrameKinds) {
    ASSERT_EQ(bxDefineWindow(40, 0, 0, 300, 200), 0);
    // Set before the styles because both share word 7: the dock side is in the upper half and the
    // stored kind in the lower.
    ASSERT_EQ(bxSetDockSide(40, 3), 0);
    struct Case {
        int32_t kind, storedKind, flags;
    };
    // Callers use 3 to 6 for one frame kind with two flag bits, and -3 to -6 for the other. Caller
    // kind 6 is stored as kind 3 with flags 3, and -4 as kind 4 with flags 2. Other kinds, such as
    // 7 and -1, are stored unchanged with no flags.
    constexpr Case kCases[] = {{3, 3, 0},  {4, 3, 2},  {5, 3, 1},  {6, 3, 3}, {-3, 4, 0},
                               {-4, 4, 2}, {-5, 4, 1}, {-6, 4, 3}, {7, 7, 0}, {-1, -1, 0}};
    for (const Case& c : kCases) {
        ASSERT_EQ(bxSetWindowStyle(40, c.kind, 1, 2, 1, 0), 0);
        const int32_t w7 = pooled(windowRecord(40), 7), w8 = pooled(windowRecord(40), 8);
        // The low half is signed. Kind -1 is stored as 0xFFFF and reads as 65535 without the cast.
        // It must also be cut to 16 bits when stored, or its sign bits would overwrite the dock
        // side.
        EXPECT_EQ(static_cast<int16_t>(w7 & 0xFFFF), c.storedKind) << c.kind;
        EXPECT_EQ(w7 >> 16, 3) << "the dock side is kept";
        EXPECT_EQ(w8, 1 | (c.flags << 16)) << c.kind;
        int32_t kind = 0, resizable = 0, style = 0, minimize = 0, maximize = 0;
        bxWindowStyle(40, &kind, &resizable, &style, &minimize, &maximize);
        // Reading has to put kind and flags together again, so that callers get back the number
        // they passed.
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(std::vector<int32_t>({resizable, style, minimize, maximize}), std::vector<int32_t>({1, 2, 1, 0}));
    }
    // Starts at 9 so that the 0 for an undefined window is seen to be written.
    int32_t kind = 9;
    bxWindowKind(41, &kind);
    EXPECT_EQ(kind, 0);
    // The style call tells an undefined window (2) from a number it does not accept (1). The
    // origin call below answers 1 for an undefined window, so the codes do not carry over from one
    // function to another.
    EXPECT_EQ(bxSetWindowStyle(41, 3, 0, 0, 0, 0), 2);
    EXPECT_EQ(bxSetWindowStyle(501, 3, 0, 0, 0, 0), 1);
    EXPECT_EQ(bxSetDockSide(41, 1), 2);
    EXPECT_EQ(bxSetWindowOrigin(41, 1, 1), 1);
}

TEST_F(Defining, TitlesOfUpTo80BytesAreStoredAnd40ReadBack) {
    ASSERT_EQ(bxDefineWindow(40, 0, 0, 300, 200), 0);
    // One title exactly at the limit and one a byte over it. The longer one is refused whole with
    // 2, not cut to 80.
    const std::string eighty(80, 'T'), longer(81, 'L');
    ASSERT_EQ(bxSetWindowTitleText(40, eighty.c_str()), 0);
    char title[64] = {};
    bxWindowTitle(40, title, sizeof title);
    EXPECT_EQ(std::string(title), std::string(40, 'T'));
    EXPECT_EQ(bxSetWindowTitleText(40, longer.c_str()), 2);
    ASSERT_EQ(bxSetWindowTitleText(40, "Short  "), 0);
    bxWindowTitle(40, title, sizeof title);
    EXPECT_STREQ(title, "Short") << "a shorter title leaves nothing of the older one; blanks cut";
    // The capacity counts the terminator: with 4 bytes there is room for three letters.
    bxWindowTitle(40, title, 4);
    EXPECT_STREQ(title, "Sho");
    // The result is 0 even though nothing is stored, so success does not mean that the title
    // changed.
    EXPECT_EQ(bxSetWindowTitleText(40, ""), 0);
    bxWindowTitle(40, title, sizeof title);
    EXPECT_STREQ(title, "Short") << "an empty title changes nothing";
    bxWindowTitle(42, title, sizeof title);
    EXPECT_STREQ(title, "");
}

TEST_F(Defining, CellTextsReplaceOnCanvasesAndAppendOnPanels) {
    ASSERT_EQ(bxDefineWindow(40, 0, 0, 300, 200), 0);
    ASSERT_EQ(bxDefinePane(40, 1, 1, 0, 0, 300, 200), 0);
    ASSERT_EQ(bxDefinePane(40, 2, 2, 0, 0, 300, 200), 0);
    // No field 1 is defined on this pane. Cell texts are entered by their numbers alone.
    ASSERT_EQ(bxddef(40, 1, 1, 2, 3, "old", 3, 4), 0);
    ASSERT_EQ(bxddef(40, 1, 1, 2, 4, "keep", 4, 4), 0);
    ASSERT_EQ(bxddef(40, 1, 1, 2, 3, "new", 3, 5), 0);
    // An entry is kind 2, its size in words, field, row, column, colour, byte length and then the
    // text. Replacing takes the old entry out and adds the new one at the end, which is why "keep"
    // now comes before "new".
    std::vector<int32_t> want{2, 8, 1, 2, 4, 4, 4};
    for (int32_t w : textWords("keep", 1)) want.push_back(w);
    for (int32_t w : std::vector<int32_t>{2, 8, 1, 2, 3, 5, 3}) want.push_back(w);
    for (int32_t w : textWords("new", 1)) want.push_back(w);
    EXPECT_EQ(drawList(40, 1), want);

    ASSERT_EQ(bxddef(40, 2, 1, 0, 0, "a", 1, 1), 0);
    ASSERT_EQ(bxddef(40, 2, 1, 0, 0, "b", 1, 1), 0);
    // Each entry has seven words before the text and one word of text, so two make 16. Both name
    // the same field, row and column, yet neither replaces the other.
    EXPECT_EQ(drawList(40, 2).size(), 16u) << "two entries on the panel";
    ASSERT_EQ(bxDefineControl(40, 2, 1, 0, 0, 10, 10, 1, 1), 0);
    bxDeleteField(40, 2, 1);
    EXPECT_EQ(pooled(paneRec(40, 2), 9), 0) << "deleting a control empties a panel's whole list";
    EXPECT_EQ(pooled(paneRec(40, 2), 14), 0);

    bxDeleteCellTexts(40, 1, 1, 2, 4);
    bxDeleteCellTexts(40, 1, 1, 2, 3);
    EXPECT_EQ(pooled(paneRec(40, 1), 9), 0) << "an emptied list is freed";
}

TEST_F(Defining, DrawingEntriesAreLaidOutAsStored) {
    ASSERT_EQ(bxDefineWindow(40, 0, 0, 300, 200), 0);
    ASSERT_EQ(bxDefinePane(40, 1, 1, 0, 0, 300, 200), 0);
    // Length 0 counts as success, but no list is created for the pane.
    ASSERT_EQ(bxddf2(40, 1, 3, 900, 1, 2, 3, "x", 0, 1), 0);
    EXPECT_TRUE(drawList(40, 1).empty()) << "length 0 adds nothing";
    ASSERT_EQ(bxAddPaneLine(40, 1, 1, 2, 3, 4, 2, 1, 5, 6, 7, 8), 0);
    ASSERT_EQ(bxddf2(40, 1, 3, 900, 10, 20, 2, "abcde", 5, 9), 0);
    ASSERT_EQ(bxddf3(40, 1, 5, 6, 1, "ab", 2, 3, 4, 10, 0), 0);
    ASSERT_EQ(bximgd(40, 1, 7, 8, "CHON", 4), 0);
    // The second word of each entry is its full size, which leads a reader to the next one. The
    // two arguments after the line's coordinates are stored the other way round: passed as 2, 1
    // and kept as 1, 2.
    std::vector<int32_t> want{1, 12, 1, 2, 3, 4, 1, 2, 5, 6, 7, 8};
    // The first two numbers share a word, 3 from bit 8 up and 900 in the upper half. The colour 9
    // comes before the length 5. Eight words and two of text give the size of 10.
    for (int32_t w : std::vector<int32_t>{3, 10, (3 << 8) | (900 << 16), 10, 20, 2, 9, 5}) want.push_back(w);
    for (int32_t w : textWords("abcde", 2)) want.push_back(w);
    // Eleven words and one of text make 12. Colour and length come in the opposite order to the
    // call here as well: 3, then 2.
    for (int32_t w : std::vector<int32_t>{4, 12, 0, 5, 6, 1, 3, 2, 4, 10, 0}) want.push_back(w);
    for (int32_t w : textWords("ab", 1)) want.push_back(w);
    for (int32_t w : std::vector<int32_t>{5, 6, 7, 8, 4}) want.push_back(w);
    for (int32_t w : textWords("CHON", 1)) want.push_back(w);
    EXPECT_EQ(drawList(40, 1), want);
    EXPECT_EQ(bxAddPaneLine(40, 2, 0, 0, 1, 1, 1, 0, 1, 0, 0, 1), 1) << "no pane 2";
    bxClearPaneDrawing(40, 1);
    EXPECT_TRUE(drawList(40, 1).empty());
}

TEST_F(Defining, ItemRecordsTellFieldsFromControls) {
    ASSERT_EQ(bxDefineWindow(40, 0, 0, 300, 200), 0);
    ASSERT_EQ(bxDefinePane(40, 1, 3, 0, 0, 300, 200), 0);
    ASSERT_EQ(bxDefineField(40, 1, 1, 1, 2, 90, 40, 2, 3, 0, 0, 30, 20, 1), 0);
    ASSERT_EQ(bxDefineControl(40, 1, 2, 5, 6, 70, 18, 1, 2), 0);
    // The result gives the type of the item: 1 for a field, 2 for a control, 0 for nothing there.
    // When nothing is found the record id is set to 0, so a caller does not keep an old one.
    int32_t record = -1;
    EXPECT_EQ(bxItemRecord(40, 1, 1, &record), 1);
    EXPECT_NE(record, 0);
    EXPECT_EQ(bxItemRecord(40, 1, 2, &record), 2);
    EXPECT_NE(record, 0);
    EXPECT_EQ(bxItemRecord(40, 1, 3, &record), 0);
    EXPECT_EQ(record, 0);
    EXPECT_EQ(bxItemRecord(40, 2, 1, &record), 0) << "no pane 2";
    EXPECT_EQ(bxItemRecord(41, 1, 1, &record), 0) << "no window 41";
    // The definition is loaded again when it was released.
    ASSERT_EQ(bxReleaseWindowDef(40), 0);
    // Callers need not load a released window first, as the lookup does that itself.
    EXPECT_EQ(bxItemRecord(40, 1, 1, &record), 1);
}

TEST_F(Defining, DefinitionsMadeHereSurviveTheWindowDatabase) {
    // Records far into the pool (record ids are word positions, past 1000).
    for (int32_t n = 100; n < 160; ++n) ASSERT_EQ(bxDefineWindow(n, 0, 0, 1, 1), 0);
    ASSERT_EQ(bxDefineWindow(40, 11, 12, 300, 200), 0);
    // Makes sure the 60 small windows really pushed this record past word 1000. Without that the
    // test would not cover large ids.
    ASSERT_GT(windowRecord(40), 1000);
    ASSERT_EQ(bxDefinePane(40, 1, 3, 0, 0, 300, 200), 0);
    ASSERT_EQ(bxDefineField(40, 1, 1, 1, 2, 90, 40, 2, 3, 0, 0, 30, 20, 1), 0);
    ASSERT_EQ(bxDefineControl(40, 1, 2, 5, 6, 70, 18, 1, 2), 0);
    ASSERT_EQ(bxddef(40, 1, 1, 1, 1, "cell", 4, 1), 0);
    ASSERT_EQ(bxReleaseWindowDef(40), 0);
    // Release takes the definition out of the pool, so what follows has to come from the stored
    // copy.
    EXPECT_EQ(windowRecord(40), 0);
    int32_t x = 0, y = 0, w = 0, h = 0;
    // This first lookup brings the definition back. It asks for the control, whose negated entry
    // must survive being stored and loaded.
    bxItemRect(40, 1, 2, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({5, 6, 70, 18}));
    bxItemRect(40, 1, 1, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({1, 2, 90, 40}));
    // One cell text of four bytes is seven words and one of text, so the drawing list came back as
    // well.
    EXPECT_EQ(drawList(40, 1).size(), 8u);
    EXPECT_EQ(pool().editState[39], kBxReloaded);
}

TEST_F(Defining, FreeNumbersAndDeletedDefinitions) {
    for (int32_t n : {1, 2, 4}) ASSERT_EQ(bxDefineWindow(n, 0, 0, 10, 10), 0);
    // A released window leaves the pool but stays stored, so its number is still taken.
    ASSERT_EQ(bxReleaseWindowDef(1), 0);
    ASSERT_EQ(bxReleaseWindowDef(4), 0);
    ASSERT_EQ(bxSetWindowTitleText(6, "titled only"), 0);
    // 2 is pooled, 3 free, 6 titled.
    EXPECT_EQ(bxFreeWindowNumber(), 3);
    EXPECT_EQ(pool().stateBits[2] & 1, 1) << "marked temporary";
    ASSERT_EQ(bxDefineWindow(3, 0, 0, 10, 10), 0);
    // 3 is now defined and 4 is stored, so 5 is the next free number.
    EXPECT_EQ(bxFreeWindowNumber(), 5);
    bxDeleteWindowDef(4);
    bxDeleteWindowDef(2);
    bxDeleteWindowDef(6);
    // Deleting frees the number at once, and the lowest free one is given out. 1 is still stored,
    // which makes it 2.
    EXPECT_EQ(bxFreeWindowNumber(), 2);
    EXPECT_EQ(bxLoadWindowDef(4), 1) << "the stored tree went";
    // Starts with a letter in it, so that the empty title is seen to be written.
    char title[8] = "x";
    bxWindowTitle(6, title, sizeof title);
    EXPECT_STREQ(title, "");
    // Window 6 had nothing but a title, and deleting it clears its state bits as well.
    EXPECT_EQ(pool().stateBits[5], 0);
}

}  // namespace
}  // namespace kvforms_test
