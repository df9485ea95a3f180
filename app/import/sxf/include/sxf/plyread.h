// The PLY file reader: the header with its checks, then the vertex and face
// records (ASCII lines, or binary blocks of either byte order) into memory.
//
// Every result is 0 or a status of BLPTXFI (2, 3, 4, 12); *message is the
// catalogue number a status 4 reports besides the closing one (0 none).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sxf/plyimport.h"

namespace kv::sxf {

// What the figures are made of: positions (x, y, z) and normals as floats,
// colours as the bytes red, green, blue, alpha of one 32-bit word, faces as
// k 0-based vertex numbers each.
struct PlyMesh {
    std::vector<float> positions, normals;
    std::vector<uint32_t> colours;
    std::vector<int32_t> faces;
    int32_t k = 0;
    int64_t vertexCount() const { return static_cast<int64_t>(positions.size() / 3); }
    int64_t faceCount() const { return k > 0 ? static_cast<int64_t>(faces.size()) / k : 0; }
};

// Longest line taken, without its line end; ASCII vertex lines of at most
// kPlyAsciiProperties values.
constexpr int32_t kPlyLineRoom = 65536;
constexpr int32_t kPlyAsciiProperties = 64;
// Most bytes an array of the import may take.
constexpr int64_t kPlyArrayLimit = int64_t{1} << 31;
// Records of one binary block.
constexpr int64_t kPlyBlockRecords = 100000;

class PlyReader {
public:
    PlyReader() = default;
    PlyReader(const PlyReader&) = delete;
    PlyReader& operator=(const PlyReader&) = delete;
    ~PlyReader() { close(); }

    // Opens the file and reads its header up to end_header, then checks it
    // (format 13802, vertex count 13805, x y z 13803, then a property of a
    // type it does not read 13801).
    int32_t open(const char* path, int32_t* message);
    const PlyHeader& header() const { return header_; }
    // The vertex records, positions multiplied by scale in single
    // precision; normals when nx, ny and nz are all declared, colours when
    // red, green or blue is (missing components 0, missing alpha 255).
    int32_t readVertices(double scale, PlyMesh* mesh, int32_t* message);
    // The face records after the vertices: the first face fixes k, every
    // other must have as many vertices, each 0 to vertex count - 1 (13804).
    int32_t readFaces(PlyMesh* mesh, int32_t* message);
    void close();

private:
    struct FaceProperty {
        int32_t kind;  // 0 scalar, 1 vertex_indices, 2 texcoord
        int32_t type, countType;
    };
    int32_t readLine(int32_t* length);
    int32_t parseHeader(int32_t* message, bool* foreignType);
    int32_t openBinary();
    int32_t readBytes(void* to, int64_t bytes);
    int32_t asciiVertices(double scale, PlyMesh* mesh, int32_t* message);
    int32_t binaryVertices(double scale, PlyMesh* mesh, int32_t* message);
    int32_t asciiFaces(PlyMesh* mesh, int32_t* message);
    int32_t binaryFaces(PlyMesh* mesh, int32_t* message);
    int64_t remainingBytes() const;

    std::string path_;
    std::FILE* stream_ = nullptr;
    int32_t number_ = 0;  // the buffered file of the binary records
    int64_t position_ = 0, fileSize_ = -1;
    std::vector<char> line_;
    PlyHeader header_{};
    std::vector<int32_t> vertexTypes_;  // PlyType of every vertex property
    std::vector<FaceProperty> faceProperties_;
};

// The byte size of a type (0 for kPlyNoType).
int32_t blpTypeSize(int32_t type);

}  // namespace kv::sxf
