// Damaged copies of a drawing that holds an element of every kind the
// figure store files alone, a placed part, a texture, a schedule task linked
// to a figure and an attribute value: bits flipped and pages zeroed where a
// seed says. Each copy is opened as the open command opens a drawing, walked
// record by record and through the layers, cells, figures, attributes,
// textures and schedule, and closed (without writing when damage was met);
// the program goes on after every one, and the sound drawing opens clean
// after them all.
//
// KV_DAMAGED_COPIES sets the number of copies (default 3000; the labelled
// run klv_damaged_drawings_long takes 20000).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "attributes/items.h"
#include "attributes/values.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "db/stream.h"
#include "hlwa4/database.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvimage/pixels.h"
#include "kvsys/prompt.h"
#include "kvtest/drawingwalk.h"
#include "kvtest/elementtext.h"
#include "kvtest/fresh.h"
#include "kvtest/tempdir.h"
#include "kvtest/worklevels.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "materials/texlib.h"
#include "schedule/records.h"
#include "schedule/taskops.h"
#include "services.h"
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "shell/slots.h"

namespace klv_damaged_drawings_test {
namespace {

namespace fs = std::filesystem;

constexpr size_t kPage = 8192;

double ints(int32_t a, int32_t b)
{
    double w = 0;
    const int32_t v[2] = {a, b};
    std::memcpy(&w, v, 8);
    return w;
}

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Element kinds left out: the memo elements and the texture name records
// of their own by number, which this drawing does not hold; the store refuses
// the attribute pull, the figure reference and the old angular and diameter
// dimensions filed alone.
bool leftOut(int32_t code)
{
    switch (code % 10000) {
    case 50:
    case 51:
    case 82:
    case 138:
    case 146:
    case 151:
    case 152: return true;
    default: return false;
    }
}

class DamagedDrawings : public kvtest::Fresh {
protected:
    kvtest::TempDir dir;
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        azerr = 0;
        m_adinit();
        klvstart::start();
        m_a2sdbver(1);
        b1ResetDrawingFiles();
        b1SetQuestionSink([](int32_t, const char*, int32_t, int32_t, int32_t) { return 2; });
        const std::string temp = dir.file("TMP") + "/";
        fs::create_directory(dir.file("TMP"));
        b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    }
    void TearDown() override
    {
        if (b1SlotDbId(1) != 0) b1FXCLS(2);
        b1ResetDrawingFiles();
        kvsys::setPromptHandler({});
        kvtest::Fresh::TearDown();
    }

    // Saves the drawing of every kind at path.
    void makeDrawing(const std::string& path)
    {
        ASSERT_EQ(b1NewDrawing(), 0);
        int32_t filed = 0;
        for (const kvtest::ElementSample& s : kvtest::readElementSamples(KV_ELEMENT_SAMPLES)) {
            std::vector<double> w = s.words;
            if (leftOut(kv::db::headerCode32(w.data()))) continue;
            int32_t figure = 0;
            ASSERT_EQ(b0AddCurCellFigure(w.data(), static_cast<int32_t>(w.size()), &figure), 0) << s.name;
            ++filed;
        }
        EXPECT_GT(filed, 250);
        // A part: a triangle of this drawing placed by a point member.
        std::vector<double> triangle{ints(8, 9), 0, 0, 0, 400, 0, 0, 200, 400, 0};
        int32_t shape = 0, position = 0, part = 0, lookup = 0, mode = 0;
        ASSERT_EQ(a7WriteFigure(&shape, triangle.data(), static_cast<int32_t>(triangle.size()), &position), 0);
        ASSERT_EQ(m_a4cd(&part), 0);
        m_a4pci1(part, 1);
        m_a4pci2(part, 48);
        m_a4qmod(&lookup, &mode);
        m_a4smod(0, 2);
        m_a4l(part, 5, shape, 0);
        m_a4smod(lookup, mode);
        std::vector<double> placed{ints(100, 16), ints(part, 0), 1000, -1000, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
        int32_t figure = 0;
        ASSERT_EQ(b0AddCurCellFigure(placed.data(), static_cast<int32_t>(placed.size()), &figure), 0);
        // A texture of an 8 by 8 picture.
        const kvimage::Bytes dib = kvimage::newDib(8, 8, 24);
        std::vector<double> picture(1 + (dib.size() + 7) / 8, 0.0);
        picture[0] = ints(110, static_cast<int32_t>(picture.size() - 1));
        std::memcpy(picture.data() + 1, dib.data(), dib.size());
        ASSERT_EQ(bcStoreTexture("tex1", picture.data(), static_cast<int32_t>(picture.size())), 0);
        // A segment with a schedule task and an attribute value.
        std::vector<double> segment{ints(5, 6), 0, 0, 0, 1000, 0, 0};
        ASSERT_EQ(b0AddCurCellFigure(segment.data(), static_cast<int32_t>(segment.size()), &figure), 0);
        const int32_t element = m_a4gokk(figure);
        ASSERT_EQ(m_a4gcc(element), 2);
        ASSERT_EQ(ckCreateRow(5, 1), 0);
        int32_t task = 0;
        ASSERT_EQ(ckCreateTask(6, 1, 200, &task), 0);
        ASSERT_EQ(ckLinkFigures(task, &element, 1), 0);
        int32_t item = 0, record = 0;
        ASSERT_EQ(arDefineNew("X", 1, 4, &item), 0);
        ASSERT_EQ(arGetOrMakeAttrRecord(element, &record), 0);
        ASSERT_EQ(arpvlp(record, 1, item, 0, "v", 1), 0);
        ASSERT_EQ(b1SaveAsCmd(path.data(), static_cast<int32_t>(path.size())), 0);
        ASSERT_EQ(b1FXCLS(2), 0);
    }

    // Opens the drawing, walks it (and saves it when asked and no damage was
    // seen) and closes it; 0 refused, 1 opened and sound, 2 opened and damage
    // met on the walk or the save (closed unwritten).
    static int openWalkClose(const std::string& path, bool save)
    {
        if (b1OpenByName(path.data(), static_cast<int32_t>(path.size())) != 0) {
            EXPECT_EQ(b1SlotDbId(1), 0) << "a refused drawing leaves no slot";
            return 0;
        }
        kvtest::walkDrawing();
        // A save reads the pages it writes over: damage met there refuses it.
        const int32_t saved = m_a2qdmg(b1SlotDbId(1)) == 0 && save ? b1dbsv(1, 1) : 0;
        if (m_a2qdmg(b1SlotDbId(1)) != 0) {
            EXPECT_EQ(b1CloseDamagedDrawings(), 1);
            EXPECT_EQ(b1SlotDbId(1), 0);
            return 2;
        }
        EXPECT_EQ(saved, 0);
        EXPECT_EQ(b1FXCLS(2), 0);
        return 1;
    }
};

// Which copy was under way, shown if a stop ends the run after all.
std::string gCopy;

TEST_F(DamagedDrawings, EveryCopyIsRefusedOrOpenedAndTheProgramGoesOn)
{
    const std::string sound = dir.file("every-kind.klv3");
    ASSERT_NO_FATAL_FAILURE(makeDrawing(sound));
    const std::string original = bytesOf(sound);
    ASSERT_GE(original.size(), 4 * kPage);
    const std::string levels = kvtest::openLevelNames();
    kvsys::setPromptHandler([](std::string_view, std::string_view, uint32_t) {
        std::fprintf(stderr, "the copy under way: %s\n", gCopy.c_str());
        return static_cast<int>(kvsys::kIdOk);
    });

    const char* asked = std::getenv("KV_DAMAGED_COPIES");
    const int copies = asked ? std::max(1, std::atoi(asked)) : 3000;
    const size_t pages = original.size() / kPage;
    const std::string path = dir.file("copy.klv3");
    int outcome[3] = {0, 0, 0};
    for (int seed = 1; seed <= copies; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        std::string copy = original;
        // Page 1 (the header) is the open's own first check; the rest is
        // damaged as a bad sector (a page of zeros) or a bad copy leaves it.
        if (seed % 4 == 0) {
            const size_t page = 1 + rng() % (pages - 1);
            std::fill_n(copy.begin() + static_cast<std::ptrdiff_t>(page * kPage), kPage, '\0');
            gCopy = "seed " + std::to_string(seed) + ", page " + std::to_string(page + 1) + " zeroed";
        } else {
            const int bits = 1 << (seed % 7);
            for (int b = 0; b < bits; ++b)
                copy[kPage + rng() % (copy.size() - kPage)] ^= static_cast<char>(1 << (rng() % 8));
            gCopy = "seed " + std::to_string(seed) + ", " + std::to_string(bits) + " bits flipped";
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc) << copy;
        SCOPED_TRACE(gCopy);
        ++outcome[openWalkClose(path, seed % 16 == 1)];
        ASSERT_EQ(kvtest::openLevelNames(), levels);
        fs::remove(path);
    }
    std::printf("damaged copies tried %d: refused %d, opened %d (damage met on the walk, closed unwritten: %d)\n",
                copies, outcome[0], outcome[1] + outcome[2], outcome[2]);
    RecordProperty("tried", copies);
    RecordProperty("refused", outcome[0]);
    RecordProperty("opened", outcome[1] + outcome[2]);
    RecordProperty("walkDamaged", outcome[2]);
    EXPECT_EQ(outcome[0] + outcome[1] + outcome[2], copies);
    EXPECT_GT(outcome[0], 0);
    EXPECT_GT(outcome[1] + outcome[2], 0);
    // The sound drawing after them all: opened, walked and found sound.
    gCopy = "the sound drawing";
    EXPECT_EQ(openWalkClose(sound, false), 1);
    EXPECT_EQ(bytesOf(sound), original);
    size_t left = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.file("TMP"))) ++left;
    EXPECT_EQ(left, 0u) << "work files left in the temporary folder";
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 2u) << "the drawing and the temporary folder only";
}

}  // namespace
}  // namespace klv_damaged_drawings_test
