// PLY files for the tests: a writer of binary records in either byte order
// beside hand-written ASCII text, a byte swapper that turns a little-endian
// file into its big-endian copy, and the outside files (CGAL's data archive,
// assimp's export) when their packages are installed.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace plytest {

inline bool save(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

inline std::string load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Binary records after a header, in the chosen byte order.
class Binary {
public:
    explicit Binary(bool big) : big_(big) {}
    Binary& header(const std::string& lines)
    {
        bytes_ += "ply\nformat ";
        bytes_ += big_ ? "binary_big_endian" : "binary_little_endian";
        bytes_ += " 1.0\n" + lines + "end_header\n";
        return *this;
    }
    template <typename T>
    Binary& put(T value)
    {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &value, sizeof(T));
        for (size_t i = 0; i < sizeof(T); ++i) bytes_ += static_cast<char>(big_ ? b[sizeof(T) - 1 - i] : b[i]);
        return *this;
    }
    Binary& f(float v) { return put(v); }
    Binary& d(double v) { return put(v); }
    Binary& i(int32_t v) { return put(v); }
    Binary& u(uint32_t v) { return put(v); }
    Binary& uc(uint8_t v) { return put(v); }
    const std::string& bytes() const { return bytes_; }

private:
    bool big_;
    std::string bytes_;
};

// The size of a PLY type name; 0 for another word.
inline int typeSize(const std::string& t)
{
    if (t == "char" || t == "uchar") return 1;
    if (t == "short" || t == "ushort") return 2;
    if (t == "int" || t == "uint" || t == "float") return 4;
    if (t == "double") return 8;
    return 0;
}

// The big-endian copy of a little-endian file: every value of every record
// reversed by its declared size, the header's format word changed. Empty
// when the header holds something the swapper does not walk.
inline std::string bigEndianCopy(const std::string& little)
{
    struct Property {
        bool list;
        int count, size;
    };
    struct Element {
        long long n;
        std::vector<Property> properties;
    };
    std::vector<Element> elements;
    std::istringstream in(little);
    std::string line, header;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, a, b, c;
        words >> key;
        if (key == "format") line = "format binary_big_endian 1.0";
        header += line + "\n";
        if (key == "element") {
            words >> a >> b;
            elements.push_back({std::atoll(b.c_str()), {}});
        } else if (key == "property" && !elements.empty()) {
            words >> a >> b >> c;
            if (a == "list") elements.back().properties.push_back({true, typeSize(b), typeSize(c)});
            else elements.back().properties.push_back({false, 0, typeSize(a)});
        } else if (key == "end_header") {
            break;
        }
    }
    size_t at = static_cast<size_t>(in.tellg());
    std::string out = header;
    const auto take = [&](int size, uint64_t* value) {
        if (at + static_cast<size_t>(size) > little.size()) return false;
        uint64_t v = 0;
        for (int k = 0; k < size; ++k) {
            out += little[at + static_cast<size_t>(size - 1 - k)];
            v |= static_cast<uint64_t>(static_cast<unsigned char>(little[at + static_cast<size_t>(k)])) << (8 * k);
        }
        at += static_cast<size_t>(size);
        *value = v;
        return true;
    };
    for (const Element& e : elements)
        for (long long r = 0; r < e.n; ++r)
            for (const Property& p : e.properties) {
                uint64_t v = 0;
                if (!take(p.list ? p.count : p.size, &v)) return {};
                if (!p.list) continue;
                uint64_t value = 0;
                for (uint64_t k = 0; k < v; ++k)
                    if (!take(p.size, &value)) return {};
            }
    return out;
}

// The cube of side 1 on its 8 corners, 6 outward quadrilaterals.
inline std::string cubeText()
{
    return "ply\nformat ascii 1.0\ncomment a cube\nelement vertex 8\nproperty float x\nproperty float y\n"
           "property float z\nelement face 6\nproperty list uchar int vertex_indices\nend_header\n"
           "0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n"
           "4 0 3 2 1\n4 4 5 6 7\n4 0 1 5 4\n4 1 2 6 5\n4 2 3 7 6\n4 3 0 4 7\n";
}

// CGAL's data archive as Debian's libcgal-demo installs it.
inline const char* cgalArchive() { return "/usr/share/doc/libcgal-dev/data.tar.gz"; }

// A file of the archive unpacked into folder; empty (the test skips with
// the reason) when the package is not installed.
inline std::string cgalFile(const std::string& folder, const std::string& member)
{
    if (!std::filesystem::exists(cgalArchive())) return {};
    const std::string path = folder + "/data/" + member;
    if (!std::filesystem::exists(path)) {
        const std::string command =
            std::string("tar -xzf ") + cgalArchive() + " -C '" + folder + "' 'data/" + member + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0) return {};
    }
    return std::filesystem::exists(path) ? path : std::string();
}

#define PLY_CGAL_FILE(var, folder, member)                       \
    const std::string var = ::plytest::cgalFile(folder, member); \
    if (var.empty()) GTEST_SKIP() << "libcgal-demo is not installed (" << member << ")"

}  // namespace plytest
