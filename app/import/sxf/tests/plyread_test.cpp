// The PLY reader on hand-written files: the header grammar and its checks,
// ASCII and binary records of both byte orders giving the same mesh, the
// properties stepped over, and damaged files refused with their status.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kvtest/tempdir.h"
#include "plyfiles.h"
#include "sxf/plyread.h"

namespace plyreadtest {

using kv::sxf::PlyMesh;
using kv::sxf::PlyReader;
using plytest::Binary;

// Each test writes its bytes to a file in its own directory and drives the reader on it without a
// drawing, so the statuses and messages here are the reader's own.
class PlyRead : public ::testing::Test {
protected:
    kvtest::TempDir dir_;
    std::string path(const std::string& bytes, const std::string& name = "t.ply")
    {
        const std::string p = dir_.file(name);
        EXPECT_TRUE(plytest::save(p, bytes));
        return p;
    }
    // Both numbers start at -1, which no case expects. A message of 0 in a case's row therefore
    // means that the reader set it, not that it was left alone.
    struct Result {
        int32_t status = -1, message = -1;
        PlyMesh mesh;
    };
    // The whole file read as the import reads it, scale 10.
    Result read(const std::string& bytes, double scale = 10.0)
    {
        // The calls build on each other: open() parses the header, the vertices are read next, and
        // the faces last. Each runs only if the one before gave 0, so the status and message are
        // those of the first failure. A file without faces skips the last call and leaves
        // mesh.faces empty.
        Result r;
        PlyReader reader;
        r.status = reader.open(path(bytes).c_str(), &r.message);
        if (r.status == 0) r.status = reader.readVertices(scale, &r.mesh, &r.message);
        if (r.status == 0 && reader.header().faceCount > 0) r.status = reader.readFaces(&r.mesh, &r.message);
        return r;
    }
};

// Just the three property lines, so that a case can put its element line ahead of them and further
// properties after them.
const std::string kXyz = "property float x\nproperty float y\nproperty float z\n";

TEST_F(PlyRead, HeaderChecksGiveTheirStatusAndMessage)
{
    const std::string v1 = "element vertex 1\n" + kXyz;
    // Status 4 is for content that is wrong or not supported, 3 for a line that is empty, too long
    // or lacks a word, and 2 for a file that ends early or is missing. So "element vertex many"
    // gives 4, while "element vertex" without a count gives 3. Where several things are wrong the
    // order of the checks shows: a missing format (13802) comes before the types of x, y and z
    // (13803), and those before any other unknown type (13801).
    struct Case {
        const char* what;
        std::string text;
        int32_t status, message;
    } cases[] = {
        {"upper case", "PLY\nformat ascii 1.0\n" + v1 + "end_header\n1 2 3\n", 4, 0},
        {"ply2", "ply2\nformat ascii 1.0\n" + v1 + "end_header\n1 2 3\n", 4, 0},
        {"binary alone", "ply\nformat binary 1.0\n" + v1 + "end_header\n1 2 3\n", 4, 13802},
        {"no format", "ply\n" + v1 + "end_header\n1 2 3\n", 4, 13802},
        {"no vertices", "ply\nformat ascii 1.0\nelement vertex 0\n" + kXyz + "end_header\n", 4, 13805},
        {"no vertex element", "ply\nformat ascii 1.0\nend_header\n", 4, 13805},
        {"no z", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\nend_header\n1 2\n", 4,
         13803},
        {"float32 x",
         "ply\nformat ascii 1.0\nelement vertex 1\nproperty float32 x\nproperty float y\nproperty float z\n"
         "end_header\n1 2 3\n",
         4, 13803},
        {"short x",
         "ply\nformat ascii 1.0\nelement vertex 1\nproperty short x\nproperty float y\nproperty float z\n"
         "end_header\n1 2 3\n",
         4, 13803},
        // The longer type names of later PLY writers: x, y and z not taken
        // is what the file is told, whatever else is of such a type.
        {"float32 throughout",
         "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float32 x\nproperty float32 y\n"
         "property float32 z\nproperty float32 nx\nproperty uint8 red\nelement face 1\n"
         "property list uint8 int32 vertex_indices\nend_header\n",
         4, 13803},
        {"float32 without a format", "ply\nelement vertex 1\nproperty float32 x\nproperty float32 nx\nend_header\n", 4,
         13802},
        {"float32 face list",
         "ply\nformat ascii 1.0\n" + v1 +
             "element face 1\nproperty list uint8 int32 vertex_indices\n"
             "end_header\n1 2 3\n3 0 0 0\n",
         4, 13801},
        {"uint8 colour", "ply\nformat ascii 1.0\n" + v1 + "property uint8 red\nend_header\n1 2 3 4\n", 4, 13801},
        {"vertex list", "ply\nformat ascii 1.0\n" + v1 + "property list uchar int ids\nend_header\n1 2 3 0\n", 4,
         13801},
        {"face list of another name",
         "ply\nformat ascii 1.0\n" + v1 + "element face 1\nproperty list uchar int corners\nend_header\n", 4, 13801},
        {"face type unknown", "ply\nformat ascii 1.0\n" + v1 + "element face 1\nproperty int8 tag\nend_header\n", 4,
         13801},
        {"count not a number", "ply\nformat ascii 1.0\nelement vertex many\n" + kXyz + "end_header\n", 4, 13801},
        {"data ahead of the vertices",
         "ply\nformat ascii 1.0\nelement edge 1\nproperty int a\n" + v1 + "end_header\n5\n1 2 3\n", 4, 13801},
        {"empty line", "ply\nformat ascii 1.0\n\n" + v1 + "end_header\n1 2 3\n", 3, 0},
        {"lone comment", "ply\nformat ascii 1.0\ncomment\n" + v1 + "end_header\n1 2 3\n", 3, 0},
        {"texture without a name", "ply\nformat ascii 1.0\ncomment TextureFile\n" + v1 + "end_header\n1 2 3\n", 3, 0},
        {"element without a count", "ply\nformat ascii 1.0\nelement vertex\n" + kXyz + "end_header\n", 3, 0},
        {"property without a name", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float\nend_header\n", 3, 0},
        {"property name over 32 bytes",
         "ply\nformat ascii 1.0\n" + v1 + "property uchar " + std::string(33, 'q') + "\nend_header\n1 2 3 4\n", 3, 0},
        {"line over 64 KiB",
         "ply\nformat ascii 1.0\ncomment " + std::string(70000, 'c') + "\n" + v1 + "end_header\n1 2 3\n", 3, 0},
        {"empty file", "", 2, 0},
        {"texture named", "ply\nformat ascii 1.0\ncomment TextureFile t.png\n" + v1 + "end_header\n1 2 3\n", 0, 0},
        {"tabs and other words", "ply extra\nformat\tascii 1.0\nobj_info x\n" + v1 + "end_header\n1 2 3\n", 0, 0},
    };
    for (const Case& c : cases) {
        const Result r = read(c.text);
        EXPECT_EQ(r.status, c.status) << c.what;
        // After a success the message means nothing and is not compared.
        if (c.status != 0) {
            EXPECT_EQ(r.message, c.message) << c.what;
        }
    }
    PlyReader reader;
    int32_t message = -1;
    EXPECT_EQ(reader.open(dir_.file("missing.ply").c_str(), &message), 2);
}

// The same mesh in the three formats: two triangles over four vertices with
// a skipped float between z and the colours, s and t, and a face label.
TEST_F(PlyRead, AsciiAndBothByteOrdersGiveTheSameMesh)
{
    // Each coordinate has a type of its own, so a reader that took all three for the same size
    // would go wrong within the first record. The confidence value and s and t are there only to
    // be stepped over.
    const std::string props = "property double x\nproperty float y\nproperty int z\nproperty float confidence\n"
                              "property uchar red\nproperty uchar green\nproperty uchar blue\nproperty double s\n"
                              "property double t\n";
    // The label stands ahead of the index list, so the list does not start at the beginning of the
    // face record.
    const std::string faces = "element face 2\nproperty int label\nproperty list uchar uint vertex_indices\n";
    const std::string ascii = "ply\nformat ascii 1.0\nelement vertex 4\n" + props + faces +
                              "end_header\n0.5 1 2 0.25 10 20 30 0 0\n1 2 3 9 40 50 60 1 1\n"
                              "-1 -2 -3 9 70 80 90 0 1\n4 5 6 9 1 2 3 1 0\n7 3 0 1 2\n-1 3 3 2 1\n";
    const double xs[4][3] = {{0.5, 1, 2}, {1, 2, 3}, {-1, -2, -3}, {4, 5, 6}};
    const uint8_t rgb[4][3] = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {1, 2, 3}};
    const int32_t tris[2][3] = {{0, 1, 2}, {3, 2, 1}};
    std::vector<std::string> files = {ascii};
    for (const bool big : {false, true}) {
        Binary b(big);
        b.header("element vertex 4\n" + props + faces);
        for (int v = 0; v < 4; ++v) {
            // The confidence is 9.5 here but 0.25 or 9 in the ASCII file; s, t and the labels
            // differ too. The meshes can only agree if none of these values gets into them.
            b.d(xs[v][0]).f(static_cast<float>(xs[v][1])).i(static_cast<int32_t>(xs[v][2])).f(9.5f);
            b.uc(rgb[v][0]).uc(rgb[v][1]).uc(rgb[v][2]).d(0).d(1);
        }
        for (const auto& t : tris) b.i(7).uc(3).u(t[0]).u(t[1]).u(t[2]);
        files.push_back(b.bytes());
    }
    for (size_t k = 0; k < files.size(); ++k) {
        const Result r = read(files[k]);
        ASSERT_EQ(r.status, 0) << k;
        std::vector<float> positions;
        // Worked out as the reader does it, narrowed to float and then multiplied by 10 in single
        // precision, because the comparison is exact.
        for (const auto& p : xs)
            for (double c : p) positions.push_back(static_cast<float>(c) * 10.0f);
        EXPECT_EQ(r.mesh.positions, positions) << k;
        EXPECT_TRUE(r.mesh.normals.empty()) << k;
        ASSERT_EQ(r.mesh.colours.size(), 4u) << k;
        for (int v = 0; v < 4; ++v) {
            uint8_t c[4];
            // A colour is one 32-bit value whose bytes in memory are red, green, blue and alpha.
            // Comparing bytes keeps the check free of the order in which the integer is put
            // together. The file has no alpha, so it is 255.
            std::memcpy(c, &r.mesh.colours[static_cast<size_t>(v)], 4);
            EXPECT_EQ(std::vector<int>(c, c + 4), (std::vector<int>{rgb[v][0], rgb[v][1], rgb[v][2], 255})) << k;
        }
        EXPECT_EQ(r.mesh.k, 3) << k;
        // The faces lie one after another in a flat list with k indices each, here 3, and without
        // separators.
        EXPECT_EQ(r.mesh.faces, (std::vector<int32_t>{0, 1, 2, 3, 2, 1})) << k;
    }
    // The test's own swapper gives the big-endian file from the little one.
    EXPECT_EQ(plytest::bigEndianCopy(files[1]), files[2]);
}

TEST_F(PlyRead, NormalsNeedAllThreeAndMissingColoursTakeTheirDefaults)
{
    const std::string head = "ply\nformat ascii 1.0\nelement vertex 1\n" + kXyz;
    // With nz missing, nx and ny are dropped but still stepped over, or green would not come out
    // as 77. One colour channel is enough to make a colour: red and blue become 0 and alpha 255.
    Result r = read(head + "property float nx\nproperty float ny\nproperty uchar green\nend_header\n1 2 3 1 0 77\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(r.mesh.normals.empty());
    uint8_t c[4];
    ASSERT_EQ(r.mesh.colours.size(), 1u);
    std::memcpy(c, r.mesh.colours.data(), 4);
    EXPECT_EQ(std::vector<int>(c, c + 4), (std::vector<int>{0, 77, 0, 255}));
    // The normals may mix double and float and are not scaled like the positions. The alpha of 300
    // does not fit a byte, yet the file is accepted and no colour results.
    r = read(head + "property double nx\nproperty float ny\nproperty float nz\nproperty uchar alpha\n"
                    "end_header\n1 2 3 0.5 0.25 -1 300\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.mesh.normals, (std::vector<float>{0.5f, 0.25f, -1}));
    // Alpha alone is no colour.
    EXPECT_TRUE(r.mesh.colours.empty());
    // Unit 1 keeps the positions, unit 0 takes a tenth in single precision.
    r = read(head + "end_header\n1 2 3\n", 1.0);
    EXPECT_EQ(r.mesh.positions, (std::vector<float>{1, 2, 3}));
    // The expected values are products of floats, since 0.2 and 0.3 written out need not be the
    // same floats.
    r = read(head + "end_header\n1 2 3\n", 0.1);
    EXPECT_EQ(r.mesh.positions, (std::vector<float>{0.1f, 2 * 0.1f, 3 * 0.1f}));
}

TEST_F(PlyRead, DamagedRecordsAreRefused)
{
    const std::string ascii = "ply\nformat ascii 1.0\nelement vertex 3\n" + kXyz;
    // Announces two faces over three vertices, so the valid indices are 0 to 2. The cases add the
    // face lines, and most put the damage in the second one, after a good first face.
    const std::string tri = "element face 2\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n";
    const std::string binaryFaces =
        "element vertex 3\n" + kXyz + "element face 1\nproperty list uchar int vertex_indices\n";
    // The count byte and the indices are passed separately, so that the count can promise more
    // than follows: 200 announces 800 bytes of indices where 12 are present. The cut takes two
    // bytes off the end and leaves half of the last index.
    const auto binary = [&](int32_t count, std::vector<int32_t> indices, bool cut) {
        Binary b(false);
        b.header(binaryFaces);
        for (int v = 0; v < 9; ++v) b.f(static_cast<float>(v));
        b.uc(static_cast<uint8_t>(count));
        for (int32_t i : indices) b.i(i);
        std::string s = b.bytes();
        if (cut) s.resize(s.size() - 2);
        return s;
    };
    // The first face fixes k, so a later face with another number of corners is refused, as is a
    // face of two. Both 1e39 and 1e300 are beyond the largest float, about 3.4e38. In the case
    // with NAN the bad count belongs to a list that is only stepped over, but without a usable
    // count its length is unknown. 100000000 vertices fit the counter and fail on the missing data
    // with 2; 3000000000 exceed a signed 32-bit count and give 12.
    struct Case {
        const char* what;
        std::string text;
        int32_t status, message;
    } cases[] = {
        {"vertices end early", ascii + "end_header\n0 0 0\n1 0 0\n", 2, 0},
        {"a vertex token missing", ascii + "end_header\n0 0 0\n1 0\n1 1 1\n\n\n", 3, 0},
        {"a position not a number", ascii + "end_header\n0 0 0\n1 x 0\n1 1 1\n", 4, 13801},
        {"a position past a float", ascii + "end_header\n0 0 0\n1 1e39 0\n1 1 1\n", 4, 13801},
        {"faces end early", ascii + tri + "3 0 1 2\n", 2, 0},
        {"no face line", ascii + tri, 2, 0},
        {"index past the vertices", ascii + tri + "3 0 1 2\n3 0 1 3\n", 4, 13804},
        {"negative index", ascii + tri + "3 0 1 2\n3 0 -1 2\n", 4, 13804},
        {"another vertex count", ascii + tri + "3 0 1 2\n4 0 1 2 0\n", 4, 13804},
        {"a face of two", ascii + tri + "2 0 1\n2 1 2\n", 4, 13804},
        {"an index missing", ascii + tri + "3 0 1 2\n3 0 1\n\n\n", 3, 0},
        {"vertex_index",
         ascii + "element face 1\nproperty list uchar int vertex_index\nend_header\n0 0 0\n1 0 0\n"
                 "0 1 0\n3 0 1 2\n",
         4, 13804},
        {"ushort indices",
         ascii + "element face 1\nproperty list uchar ushort vertex_indices\nend_header\n0 0 0\n"
                 "1 0 0\n0 1 0\n3 0 1 2\n",
         4, 13804},
        {"binary cut in a record", binary(3, {0, 1, 2}, true), 2, 0},
        {"binary index past the vertices", binary(3, {0, 1, 3}, false), 4, 13804},
        {"binary count of a cut face", binary(200, {0, 1, 2}, false), 2, 0},
        {"binary position past a float",
         Binary(false)
             .header("element vertex 1\nproperty double x\nproperty double y\nproperty double z\n")
             .d(1e300)
             .d(0)
             .d(0)
             .bytes(),
         4, 13801},
        {"binary list count not a number",
         Binary(true)
             .header("element vertex 3\n" + kXyz +
                     "element face 1\nproperty list float int vertex_index\n"
                     "property list uchar int vertex_indices\n")
             .f(0)
             .f(0)
             .f(0)
             .f(1)
             .f(0)
             .f(0)
             .f(0)
             .f(1)
             .f(0)
             .f(NAN)
             .uc(3)
             .i(0)
             .i(1)
             .i(2)
             .bytes(),
         4, 13801},
        {"binary vertices cut", Binary(true).header("element vertex 2\n" + kXyz).f(1).f(2).f(3).f(4).bytes(), 2, 0},
        {"counts past the data", Binary(false).header("element vertex 100000000\n" + kXyz).f(1).bytes(), 2, 0},
        {"counts past what is held", "ply\nformat ascii 1.0\nelement vertex 3000000000\n" + kXyz + "end_header\n", 12,
         0},
    };
    for (const Case& c : cases) {
        const Result r = read(c.text);
        EXPECT_EQ(r.status, c.status) << c.what;
        // The message is compared for status 4 alone; the 0 in the rows with other statuses is not
        // checked.
        if (c.status == 4) {
            EXPECT_EQ(r.message, c.message) << c.what;
        }
    }
}

TEST_F(PlyRead, BinaryFacesStepOverScalarsAndTexcoords)
{
    // The index list stands between other properties, one of them a list whose length has to be
    // read from the record itself.
    for (const bool big : {false, true}) {
        Binary b(big);
        b.header("element vertex 4\n" + kXyz +
                 "element face 2\nproperty uchar back_red\nproperty list uchar float texcoord\nproperty short tag\n"
                 "property list int int vertex_indices\nproperty uchar back_blue\nelement edge 1\nproperty int a\n");
        for (int v = 0; v < 12; ++v) b.f(static_cast<float>(v));
        // One face record is 33 bytes: 1 for back_red, 1 + 8 for the two texture coordinates, 2
        // for the tag, 4 + 16 for the index list with its int count, and 1 for back_blue. The
        // second face follows at once, so a wrong step anywhere in the first would spoil its
        // indices.
        b.uc(9).uc(2).f(0.5f).f(0.25f).put<int16_t>(-4).i(4).i(0).i(1).i(2).i(3).uc(1);
        b.uc(9).uc(2).f(0.5f).f(0.25f).put<int16_t>(-4).i(4).i(3).i(2).i(1).i(0).uc(1);
        // The edge element after the faces must not disturb the result, although its bytes are
        // still in the file once the last face is read.
        b.i(77);
        const Result r = read(b.bytes());
        ASSERT_EQ(r.status, 0) << big;
        // The list of two texture coordinates must not be taken for the corner count; k comes from
        // vertex_indices only.
        EXPECT_EQ(r.mesh.k, 4);
        EXPECT_EQ(r.mesh.faces, (std::vector<int32_t>{0, 1, 2, 3, 3, 2, 1, 0})) << big;
    }
}

}  // namespace plyreadtest
