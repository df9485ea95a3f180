// Figures copied to the clipboard and pasted back through the headless
// clipboard, with a test writer and reader of exchange records in the
// shape edits' entries (each figure's stream as one record), and the check
// every block from the clipboard passes before it is read.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "db/figurewrite.h"
#include "edits_fixture.h"
#include "hlwcn/qvf.h"
#include "kvui/clipboard.h"
#include "kvui/headless.h"
#include "layers/lists.h"
#include "shape/clipboard.h"
#include "qvf/api.h"
#include "window/clipboard.h"

// The window layer's frames (its header and the drawing's kinds share a
// name).
extern "C" int32_t myRegisterClasses(uintptr_t instance, uintptr_t previousInstance, const char* commandLine,
                                     int32_t showCommand, kvui::Hwnd host);
extern "C" void myCreateFrame(kvui::Hwnd* handle, int32_t x, int32_t y, int32_t width, int32_t height, int32_t kind,
                              int32_t resizable, int32_t style, int32_t minimizeBox, int32_t maximizeBox,
                              int32_t dockSide, int32_t eventFlags);

namespace clipboard_test {

using namespace shapetest;

// The test writer files each figure under this code and the test reader takes in only records that
// carry it; a record with any other code is stepped over by its count.
constexpr int32_t kFigureRecord = 100;

// Static storage because the table's functions below are lambdas without captures: ceReadMemory
// adds to this list and cekget empties it. SetUp clears it too, so nothing left by an earlier test
// is handed out.
std::vector<int32_t>& readEntries()
{
    static std::vector<int32_t> v;
    return v;
}

// The count leaves out the header word itself, so a record takes count + 1 words.
double head(int32_t code, int32_t count) { return kv::db::makeHeader(code, count); }

class Clipboard : public Dialogs {
protected:
    void SetUp() override
    {
        Dialogs::SetUp();
        kvui::resetClipboard();
        ASSERT_EQ(myRegisterClasses(1, 0, "", kvui::SW_SHOWDEFAULT, nullptr), 1);
        kvui::Hwnd main = nullptr;
        myCreateFrame(&main, 0, 0, 400, 300, -1, 1, 1, 1, 1, 0, 0);
        ASSERT_NE(main, nullptr);
        readEntries().clear();
        // Starts from the current table, so entries not replaced below stay as they were.
        QvfApi s = kv::qvf::api();
        // One record a figure: its stream.
        s.ceoker = [](int32_t, int32_t, int32_t figure) {
            const Words w = read(figure);
            // A figure of 9 words becomes a record of 10, with 9 in its header.
            std::vector<double> record{head(kFigureRecord, static_cast<int32_t>(w.size()))};
            record.insert(record.end(), w.begin(), w.end());
            return m_cdoout(record.data(), static_cast<int32_t>(record.size()));
        };
        s.ceoUni = [] { return int32_t{0}; };
        s.ceReadMemory = [](const double* stream, int32_t words) {
            // The step is taken from each header: a record of count 9 at word 0 puts the next
            // header at word 10.
            for (int32_t pos = 0; pos < words;) {
                const int32_t code = kv::db::lowInt(stream + pos), count = kv::db::highInt(stream + pos);
                if (code == kFigureRecord) {
                    std::vector<double> figure(stream + pos + 1, stream + pos + 1 + count);
                    int32_t id = 0;
                    // Stops at the first figure that cannot be added; entries of figures added
                    // before it stay in the list.
                    if (b0AddCurCellFigure(figure.data(), count, &id) != 0) return int32_t{1};
                    // Keeps what m_a4gokk gives for the new figure, not the figure's id; cekget
                    // passes these on in stream order.
                    readEntries().push_back(m_a4gokk(id));
                }
                pos += count + 1;
            }
            return int32_t{0};
        };
        // Hands the entries over once. The list is cleared even when capacity cut it short, so a
        // second paste reports only its own figures.
        s.cekget = [](int32_t* ids, int32_t capacity, int32_t* count) {
            *count = 0;
            for (int32_t e : readEntries())
                if (*count < capacity) ids[(*count)++] = e;
            readEntries().clear();
            return int32_t{0};
        };
        s.ceimnt = [] { return int32_t{0}; };
        kv::lateTable<QvfApi>().install(&s);
    }
    // Runs even when an assertion in SetUp failed, so it must cope with a setup that stopped
    // halfway. The test's table goes before the base fixture is taken down.
    void TearDown() override
    {
        kvui::resetClipboard();
        kv::lateTable<QvfApi>().install(nullptr);
        Dialogs::TearDown();
    }
    static int32_t format()
    {
        int32_t f = 0;
        ajwClipboardFormat(&f);
        return f;
    }
    // n starts at -1 and is clamped to 0, so a paste that leaves the count unset yields an empty
    // list instead of a huge size.
    static std::vector<int32_t> paste(int32_t* status)
    {
        std::vector<int32_t> ids(100);
        int32_t n = -1;
        *status = b0cpst(ids.data(), 100, &n);
        ids.resize(static_cast<size_t>(std::max(n, 0)));
        return ids;
    }
};

TEST_F(Clipboard, FiguresComeBackAsNewFiguresEachPaste)
{
    const int32_t seg = file(StreamBuilder().seg({0, 0, 0}, {3000, 0, 0}).build());
    const int32_t arc = file(StreamBuilder().arc({1000, 0, 0}, {0, 1000, 0}, {0, 0, 0}, 1000, {0, 0, 1}).build());
    const int32_t both[2] = {seg, arc};
    ASSERT_EQ(b0ccpy(both, 2), 0);
    // Noted before the first paste: pasting must leave the current layer and group as they were.
    int32_t layer = 0, group = 0;
    b0GetCurLayerId(3, &layer);
    b0GetCurGroupId(3, &group);
    int32_t status = -1;
    const auto first = paste(&status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NEAR(length(first[0]), 3000, 1e-9);
    EXPECT_NEAR(length(first[1]), length(arc), 1e-9);
    const auto second = paste(&status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NE(second[0], first[0]);
    // Two originals and two figures from each of two pastes.
    EXPECT_EQ(cellFigures().size(), 6u);
    int32_t layerAfter = 0, groupAfter = 0;
    b0GetCurLayerId(3, &layerAfter);
    b0GetCurGroupId(3, &groupAfter);
    EXPECT_EQ(layerAfter, layer);
    EXPECT_EQ(groupAfter, group);
}

TEST_F(Clipboard, PastesThatCannotBeTakenReadNothing)
{
    int32_t status = -1;
    // Nothing of the private format on the clipboard.
    EXPECT_TRUE(paste(&status).empty());
    EXPECT_EQ(status, 3);
    // A stream of another kind.
    const int32_t seg = file(StreamBuilder().seg(0, 0, 10, 0).build());
    ASSERT_EQ(b0ccpy(&seg, 1), 0);
    // The stream was written before this switch, so it no longer matches the current kind. That
    // gives status 4, apart from the 3 for a missing or unreadable block.
    b0SetCurKind(2);
    EXPECT_TRUE(paste(&status).empty());
    EXPECT_EQ(status, 4);
    b0SetCurKind(3);
    // A block that is not whole words, and a damaged one.
    const char odd[12] = {};
    // 12 bytes make one and a half 8-byte words. The put goes under the same format that a paste
    // looks for.
    ASSERT_EQ(ajwClipboardPut(format(), odd, 12), 0);
    EXPECT_TRUE(paste(&status).empty());
    EXPECT_EQ(status, 3);
    // Only the segment filed above is left: none of the refused pastes added a figure.
    EXPECT_EQ(cellFigures().size(), 1u);
}

TEST(ClipStream, OnlySoundStreamsPass)
{
    const double version = kv::db::intPair(QVF_VERSION_MAGIC, 5);
    const double kind = kv::db::intPair(3, 0);
    // check is the result expected from b0ClipStreamCheck. kind is compared only where check is 0,
    // so the 3 in refused rows has no effect.
    struct Case {
        std::vector<double> words;
        int32_t check, kind;
    } cases[] = {
        {{head(30008, 1), version, head(30020, 1), kind, head(100, 1), 0.0}, 0, 3},
        {{head(30008, 1), version, head(30020, 1), kv::db::intPair(1, 0)}, 0, 1},
        // No kind record: sound, kind 3.
        {{head(30008, 1), version}, 0, 3},
        // Version 4; a record past the end; a negative count; an element
        // before the kind; no version record first; too short.
        {{head(30008, 1), kv::db::intPair(QVF_VERSION_MAGIC, 4), head(30020, 1), kind}, 3, 3},
        {{head(30008, 1), version, head(30020, 5), kind}, 3, 3},
        {{head(30008, 1), version, head(30020, -1), kind}, 3, 3},
        {{head(30008, 1), version, head(100, 1), 0.0, head(30020, 1), kind}, 3, 3},
        {{head(30020, 1), kind, head(30008, 1), version}, 3, 3},
        {{head(30008, 1)}, 3, 3},
    };
    for (const Case& c : cases) {
        const int32_t n = static_cast<int32_t>(c.words.size());
        // The length goes in words, not bytes. With it the check can tell that a header claiming 5
        // words with only one left runs past the end.
        EXPECT_EQ(b0ClipStreamCheck(c.words.data(), n), c.check);
        // The kind is asked only of streams that passed the check, and both readers must agree on
        // it, also on the default of 3.
        if (c.check == 0) { EXPECT_EQ(ceStreamKind(c.words.data(), n), c.kind); }
        if (c.check == 0) { EXPECT_EQ(ceBlockKind(c.words.data(), n), c.kind); }
    }
}

}  // namespace clipboard_test
