// IMAGE: the picture of its definition registered under the first free
// texture name and placed by its pixel vectors and clip, and the images
// that cannot be had dropped while the import goes on.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "db/stream.h"
#include "dxf/entities.h"
#include "dxf/images.h"
#include "dxf/state.h"
#include "dxf/tables.h"
#include "dxf_fixture.h"
#include "kvtest/tempdir.h"
#include "output/api.h"
#include "parts/api.h"

namespace {

struct Registered {
    std::string texture, path;
    double frame[12] = {};
    double width = 0, height = 0;
    int32_t kind = 0;
};
std::vector<Registered> gRegistered;
std::set<std::string> gKeys;  // names of the texture library's parts

class DxfImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dxftest::figureChecks());
        dxftest::freshState();
        gRegistered.clear();
        gKeys.clear();
        output_ = kv::output::api();
        output_.biImageToTexture = [](int32_t kind, const char* path, const char* texture, const double* frame,
                                      double width, double height, double* out, int32_t capacity, int32_t* length,
                                      int32_t*, int32_t, int32_t* idCount) {
            Registered r;
            r.kind = kind;
            r.texture = texture;
            r.path = path;
            std::memcpy(r.frame, frame, sizeof r.frame);
            r.width = width;
            r.height = height;
            gRegistered.push_back(r);
            gKeys.insert(texture);
            if (capacity < 2) return int32_t{5};
            out[0] = kv::db::makeHeader(kv::db::EC::Bitmap, 1);
            out[1] = 0;
            *length = 2;
            *idCount = 0;
            return int32_t{0};
        };
        kv::lateTable<OutputApi>().install(&output_);
        parts_ = kv::parts::api();
        // The first key starting with the text; ids are positions + 1.
        parts_.abFindKeyPrefix = [](const char* text, int32_t length, int32_t* id) {
            *id = 0;
            int32_t i = 0;
            for (const std::string& k : gKeys) {
                ++i;
                if (k.compare(0, static_cast<size_t>(length), text, static_cast<size_t>(length)) == 0) {
                    *id = i;
                    break;
                }
            }
            return int32_t{0};
        };
        parts_.abGetItemName = [](int32_t id, char* text, int32_t capacity, int32_t* length) {
            int32_t i = 0;
            for (const std::string& k : gKeys)
                if (++i == id) {
                    *length = std::min(static_cast<int32_t>(k.size()), capacity);
                    std::memcpy(text, k.data(), static_cast<size_t>(*length));
                    return int32_t{0};
                }
            return int32_t{1};
        };
        kv::lateTable<PartsApi>().install(&parts_);
        DxfImageDefTable& defs = *bdImageDefs();
        defs.count = 2;
        std::snprintf(defs.entries[0].path, 256, "%s/picture.jpg", KV_DXF_TEST_DATA);
        defs.entries[0].handle = 0x2A;
        std::snprintf(defs.entries[1].path, 256, "%s/no-such-picture.jpg", KV_DXF_TEST_DATA);
        defs.entries[1].handle = 0x2B;
    }
    void TearDown() override
    {
        kv::lateTable<OutputApi>().install(nullptr);
        kv::lateTable<PartsApi>().install(nullptr);
        dxftest::freshState();
    }
    int32_t convert(const std::string& groups)
    {
        dxftest::Stream f(groups + "0\nEOF\n");
        int32_t attrs[200], count = 0, layer = 0;
        written_ = 0;
        return m_bicmen2(f, 0, stream_.data(), 200, &written_, attrs, 200, &count, &layer);
    }
    OutputApi output_{};
    PartsApi parts_{};
    std::vector<double> stream_ = std::vector<double>(200, 0.0);
    int32_t written_ = 0;
};

// U (0, 0.1, 0) and V (-0.1, 0, 0): turned by 90 degrees, 640 x 480 pixels
// of clip are 64 x 48 units along the unit vectors.
const std::string kTurned = "10\n5\n20\n6\n30\n0\n11\n0\n21\n0.1\n31\n0\n12\n-0.1\n22\n0\n32\n0\n13\n640\n23\n480\n"
                            "71\n1\n91\n2\n14\n-0.5\n24\n-0.5\n14\n639.5\n24\n479.5\n340\n2A\n";

TEST_F(DxfImages, AnImageIsPlacedByItsPixelVectorsAndClipUnderAFreeTextureName)
{
    gKeys.insert("DXF10");  // a longer name that only starts like DXF1
    ASSERT_EQ(convert(kTurned), 0);
    EXPECT_EQ(written_, 2);
    ASSERT_EQ(convert(kTurned), 0);
    ASSERT_EQ(gRegistered.size(), 2u);
    EXPECT_EQ(gRegistered[0].texture, "DXF0");
    EXPECT_EQ(gRegistered[1].texture, "DXF1");
    const Registered& r = gRegistered[0];
    EXPECT_NEAR(r.width, 64, 1e-9);
    EXPECT_NEAR(r.height, 48, 1e-9);
    const double frame[12] = {5, 6, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1};
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(r.frame[k], frame[k], 1e-12) << k;
    EXPECT_EQ(r.kind, 3);
    EXPECT_EQ(bdImportState()->imageFlag, 1);
}

// A handle no definition carries gives 20, a definition whose file is gone
// 29; the dispatcher drops both with the warning and goes on.
TEST_F(DxfImages, AnImageWithoutItsDefinitionOrPictureIsDroppedAndTheImportGoesOn)
{
    std::string missingDef = kTurned, missingFile = kTurned;
    missingDef.replace(missingDef.find("2A"), 2, "77");
    missingFile.replace(missingFile.find("2A"), 2, "2B");
    EXPECT_EQ(convert(missingDef), 20);
    EXPECT_EQ(convert(missingFile), 29);
    EXPECT_TRUE(gRegistered.empty());

    DxfImportState* st = bdImportState();
    st->counts.layer = 1;
    ASSERT_EQ(bdAllocTables(), 0);
    std::snprintf(st->layers[0].dxfName, 256, "0");
    st->layerCount = 1;
    for (const std::string& image : {missingDef, missingFile}) {
        bdSetWarning(0);
        dxftest::Stream f("0\nIMAGE\n8\n0\n" + image + "0\nPOINT\n8\n0\n10\n1\n0\nEOF\n");
        int32_t attrs[200], count = 0, layer = 0, length = 0, state = 0;
        ASSERT_EQ(bdNextEntity(f, stream_.data(), 200, &length, attrs, 200, &count, &layer, &state), 0);
        EXPECT_EQ(kv::db::headerCode32(stream_.data()), kv::db::EC::Point);
        EXPECT_EQ(bdGetWarning(), 1);
    }
}

// Where an image definition's picture is looked for: a relative path (of
// either separator) from the DXF file's folder, and a path that names
// nothing here (another machine's drive) by its name in that folder.
TEST(DxfImageDefs, RelativePathsStartAtTheFilesFolderAndLostOnesLookBesideIt)
{
    kvtest::TempDir dir;
    std::filesystem::create_directory(dir.path() / "pics");
    for (const char* name : {"pics/a.jpg", "b.jpg"}) std::ofstream(dir.file(name)) << "x";
    const std::string folder = dir.path().string() + "/";
    const struct {
        const char* given;
        std::string read;
    } cases[] = {
        {"pics/a.jpg", folder + "pics/a.jpg"},
        {"pics\\a.jpg", folder + "pics/a.jpg"},  // read with this system's separators
        {"b.jpg", folder + "b.jpg"},
        {"C:\\Users\\someone\\b.jpg", folder + "b.jpg"},
        {"/nowhere/b.jpg", folder + "b.jpg"},
        {"missing.jpg", folder + "missing.jpg"},
        {"/nowhere/missing.jpg", "/nowhere/missing.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        dxftest::freshState();
        std::snprintf(bdImportState()->fileFolder, sizeof bdImportState()->fileFolder, "%s", folder.c_str());
        dxftest::Stream f(dxftest::dxf({{5, "2A"}, {1, c.given}, {0, "ENDSEC"}}));
        ASSERT_EQ(bdReadImageDef(f), 0);
        ASSERT_EQ(bdImageDefs()->count, 1);
        EXPECT_EQ(std::string(bdImageDefs()->entries[0].path), c.read);
        EXPECT_EQ(bdImageDefs()->entries[0].handle, 0x2A);
    }
    dxftest::freshState();
}

}  // namespace
