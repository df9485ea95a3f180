// The feature table: DXF files of one feature each, written by ezdxf at the
// test's run into a folder of its own (data/features.py), imported one after
// another into one drawing and compared with what ezdxf reads back from the
// same file: the clean report, per layer the figures of the kinds the
// import files, every LINE's coordinates exactly, every TEXT's characters,
// the box of plain geometry, the pictures the images read and the block
// parts the placements name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "db/figureread.h"
#include "db/stream.h"
#include "dxf/import.h"
#include "dxf/state.h"
#include "dxf_fixture.h"
#include "dxf_parts.h"
#include "edit/cells.h"
#include "graphics/boxes.h"
#include "hlwa4/record.h"
#include "hlwaz/codepage.h"
#include "hlwa4/relation.h"
#include "kvtest/tempdir.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/services.h"
#include "output/api.h"

namespace features_test {

// What ezdxf read back from one file (data/features.py lists the facts).
struct Facts {
    int32_t warnings = 0;
    std::map<std::string, int32_t> layers;  // cp932 name: figures
    std::multimap<std::string, std::vector<double>> lines;
    std::multimap<std::string, std::string> texts;
    bool hasBox = false;
    double box[6] = {};
    std::vector<std::string> images;
    std::vector<std::string> parts;
};

std::string unhex(const std::string& h)
{
    std::string out;
    for (size_t i = 0; i + 1 < h.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16)));
    return out;
}

Facts readFacts(const std::string& path)
{
    Facts f;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, a, b;
        words >> key;
        if (key == "warnings") {
            words >> f.warnings;
        } else if (key == "layer") {
            int32_t n = 0;
            words >> a >> n;
            f.layers[unhex(a)] = n;
        } else if (key == "line") {
            words >> a;
            std::vector<double> v(6);
            for (double& x : v) {
                words >> b;
                x = std::strtod(b.c_str(), nullptr);
            }
            f.lines.emplace(unhex(a), v);
        } else if (key == "text") {
            words >> a >> b;
            f.texts.emplace(unhex(a), unhex(b));
        } else if (key == "box") {
            f.hasBox = true;
            for (double& x : f.box) {
                words >> b;
                x = std::strtod(b.c_str(), nullptr);
            }
        } else if (key == "image") {
            words >> a;
            f.images.push_back(a);
        } else if (key == "part") {
            words >> a;
            f.parts.push_back(a);
        }
    }
    return f;
}

// The python that has ezdxf, or none.
std::string ezdxfPython()
{
    for (const char* candidate : {"/usr/bin/python3", "python3"})
        if (std::system((std::string(candidate) + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) == 0) return candidate;
    return "";
}

// The pictures the images asked the texture library for.
std::vector<std::string> gPictures;

class FeatureTable : public dxftest::PartsDrawing {
protected:
    void SetUp() override
    {
        PartsDrawing::SetUp();
        gPictures.clear();
        output_ = kv::output::api();
        output_.biImageToTexture = [](int32_t, const char* path, const char*, const double*, double, double,
                                      double* out, int32_t capacity, int32_t* length, int32_t*, int32_t,
                                      int32_t* idCount) {
            gPictures.emplace_back(path);
            if (capacity < 2 || !std::filesystem::exists(path)) return int32_t{5};
            out[0] = kv::db::makeHeader(kv::db::EC::Bitmap, 1);
            out[1] = 0;
            *length = 2;
            *idCount = 0;
            return int32_t{0};
        };
        kv::lateTable<OutputApi>().install(&output_);
        // The filing's follow-up as the program binds it: the entry that
        // files a placement names its part.
        cells_ = b0LayerServices();
        cells_.b0lkzx = b0lkzx;
        b0SetLayerServices(&cells_);
    }
    void TearDown() override
    {
        b0SetLayerServices(nullptr);
        kv::lateTable<OutputApi>().install(nullptr);
        PartsDrawing::TearDown();
    }
    // The figures of the cell of layer and group, in filing order.
    static std::vector<std::vector<double>> figures(const std::string& layer, int32_t group)
    {
        std::vector<std::vector<double>> out;
        int32_t id = 0, cell = 0;
        b0FindLayerByName(3, layer.c_str(), static_cast<int32_t>(layer.size()), &id);
        if (id <= 0) return out;
        b0FindCell(3, id, group, &cell);
        if (cell <= 0) return out;
        std::vector<int32_t> entries(1000);
        int32_t n = 0, cursor = 0;
        m_a4sfh(cell, 4, entries.data(), 1000, 1, &n, &cursor);
        for (int32_t i = 0; i < n; ++i) {
            std::vector<double> words(20000);
            int32_t length = 0, at = 0;
            if (a7ReadFigure(m_a4sf1(entries[static_cast<size_t>(i)], 5), words.data(), 20000, &length, &at) != 0)
                continue;
            words.resize(static_cast<size_t>(length));
            out.push_back(words);
        }
        return out;
    }
    OutputApi output_{};
    LayerServices cells_{};
};

// The characters of the text element at p in Shift-JIS: its attribute
// element with the font name, then the characters after their count, in
// UTF-16 where the attribute's first byte has bit 8 (a text of a UTF-8
// file keeps what Shift-JIS cannot hold).
std::string textAt(const std::vector<double>& w, int32_t p)
{
    const auto at = static_cast<size_t>(p);
    const int32_t fontWords = kv::db::headerCount(&w[at + 1]) - 4;
    const size_t count = at + 18 + static_cast<size_t>(fontWords);
    if (fontWords < 0 || count + 1 >= w.size()) return "";
    const int32_t n = kv::db::highInt(&w[count]);
    if (n < 0 || static_cast<size_t>(n) > (w.size() - count - 1) * 8) return "";
    const std::string bytes(reinterpret_cast<const char*>(&w[count + 1]), static_cast<size_t>(n));
    const bool wide = (reinterpret_cast<const unsigned char*>(&w[at + 2])[0] & 8) != 0;
    if (!wide) return bytes;
    std::u16string units(bytes.size() / 2, u'\0');
    std::memcpy(units.data(), bytes.data(), units.size() * 2);
    return kv::codepage::utf16ToSjis(units);
}

TEST_F(FeatureTable, EachFileReadsAsEzdxfReadsIt)
{
    const std::string python = ezdxfPython();
    if (python.empty()) GTEST_SKIP() << "python3-ezdxf is not installed (scripts/install-deps)";
    kvtest::TempDir files;
    const std::string folder = files.path().string();
    ASSERT_EQ(std::system((python + " " + KV_DXF_TEST_DATA + "/features.py '" + folder + "'").c_str()), 0);
    std::vector<std::string> stems;
    for (const auto& e : std::filesystem::directory_iterator(files.path()))
        if (e.path().extension() == ".ezdxf") stems.push_back(e.path().stem().string());
    std::sort(stems.begin(), stems.end());
    ASSERT_GE(stems.size(), 10u);
    for (const std::string& stem : stems) {
        SCOPED_TRACE(stem);
        const Facts x = readFacts(folder + "/" + stem + ".ezdxf");
        gPictures.clear();
        const std::string path = folder + "/" + stem + ".dxf";
        ASSERT_EQ(bdtxfi(path.c_str(), -1), 0);
        EXPECT_EQ(bdGetWarning(), x.warnings);
        int32_t group = 0;
        b0ggni(3, bdImportState()->runName, -1, &group);
        ASSERT_GT(group, 0);

        std::multimap<std::string, std::vector<double>> lines;
        std::multimap<std::string, std::string> texts;
        double box[7] = {};
        const int32_t header[2] = {5, 6};
        std::memcpy(&box[0], header, sizeof header);
        for (int32_t k = 0; k < 3; ++k) box[1 + k] = 1e300, box[4 + k] = -1e300;
        for (const auto& [layer, n] : x.layers) {
            const std::vector<std::vector<double>> filed = figures(layer, group);
            EXPECT_EQ(static_cast<int32_t>(filed.size()), n) << "layer " << layer;
            for (const std::vector<double>& w : filed) {
                aggbox(w.data(), static_cast<int32_t>(w.size()), box);
                if (const int32_t p = dxftest::findCode(w, kv::db::EC::Segment); p >= 0)
                    lines.emplace(layer, std::vector<double>(w.begin() + p + 1, w.begin() + p + 7));
                if (const int32_t p = dxftest::findCode(w, kv::db::EC::Text); p >= 0)
                    texts.emplace(layer, textAt(w, p));
            }
        }
        // Exactly: the numbers are the file's, read once.
        EXPECT_EQ(lines, x.lines);
        EXPECT_EQ(texts, x.texts);
        if (x.hasBox) {
            for (int32_t k = 0; k < 6; ++k) EXPECT_NEAR(box[1 + k], x.box[k], 1e-9 * (1 + std::fabs(x.box[k]))) << k;
        }
        std::vector<std::string> pictures;
        for (const std::string& image : x.images) pictures.push_back(folder + "/" + image);
        EXPECT_EQ(gPictures, pictures);
        // A part its placement names stays, empty or not.
        for (const std::string& part : x.parts) EXPECT_EQ(dxftest::gParts.byName.count(part), 1u) << part;
    }
}

}  // namespace features_test
