// Method 0: static Huffman coding; the stream carries the tree's shape and
// leaf bytes ahead of the codes.
//
// Invariants
//  - The coder's tree is built by a fixed rule (smallest positive weight first,
//    lowest node number among equals; the first node taken becomes the right
//    child), so equal inputs always give equal streams.
//  - The expander never makes more than 511 nodes and never walks to a child
//    that does not exist, whatever the stream holds.
#include <array>
#include <cstring>
#include <vector>

#include "codec/bits.h"
#include "codec/methods.h"

namespace kv::codec {
namespace {

constexpr int kMaxNodes = 511;
constexpr int kNone = -1;

struct Tree {
    std::array<int64_t, kMaxNodes> weight{};
    std::array<int, kMaxNodes> left{};
    std::array<int, kMaxNodes> right{};
    std::array<bool, kMaxNodes> taken{};
    int nodes = 256;
};

int takeLightest(Tree& t)
{
    int best = kNone;
    for (int i = 0; i < t.nodes; ++i) {
        if (t.taken[i] || t.weight[i] <= 0) continue;
        if (best == kNone || t.weight[i] < t.weight[best]) best = i;
    }
    if (best != kNone) t.taken[best] = true;
    return best;
}

// Writes the shape in pre-order and collects the leaves left to right with their paths.
void writeShape(const Tree& t, int node, BitWriter& w, std::vector<int>& leaves,
                std::array<std::vector<uint8_t>, 256>& paths, std::vector<uint8_t>& path)
{
    if (node < 256) {
        w.bit(0);
        leaves.push_back(node);
        paths[node] = path;
        return;
    }
    w.bit(1);
    path.push_back(0);
    writeShape(t, t.left[node], w, leaves, paths, path);
    path.back() = 1;
    w.bit(1);
    writeShape(t, t.right[node], w, leaves, paths, path);
    path.pop_back();
}

struct ShapeReader {
    BitReader& bits;
    std::array<int, kMaxNodes> left{};
    std::array<int, kMaxNodes> right{};
    int nodes = 1;

    int nextBit() { return bits.bit() == 1 ? 1 : 0; }   // a missing bit reads as 0

    bool read(int node)
    {
        left[node] = right[node] = kNone;
        if (nextBit() == 0) return true;
        if (nodes >= kMaxNodes) return false;
        left[node] = nodes++;
        if (!read(left[node])) return false;
        if (nextBit() == 0) return true;
        if (nodes >= kMaxNodes) return false;
        right[node] = nodes++;
        return read(right[node]);
    }
};

}  // namespace

std::optional<size_t> codeHuffman(std::span<const uint8_t> in, std::span<uint8_t> out)
{
    const size_t n = in.size();
    if (n == 0 || n > size_t{INT32_MAX} || out.size() < 4) return std::nullopt;
    Tree t;
    for (uint8_t b : in) ++t.weight[b];
    t.left.fill(kNone);
    t.right.fill(kNone);
    int root = kNone;
    for (;;) {
        int first = takeLightest(t);
        int second = takeLightest(t);
        if (second == kNone) {
            root = first;
            break;
        }
        int node = t.nodes++;
        t.weight[node] = t.weight[first] + t.weight[second];
        t.right[node] = first;
        t.left[node] = second;
    }

    storeInt32(out.data(), static_cast<int32_t>(n));
    BitWriter w(out.data(), out.size(), 4);
    std::vector<int> leaves;
    std::array<std::vector<uint8_t>, 256> paths;
    std::vector<uint8_t> path;
    writeShape(t, root, w, leaves, paths, path);
    w.align();
    for (int leaf : leaves) w.byte(static_cast<uint8_t>(leaf));
    for (uint8_t b : in) {
        for (uint8_t step : paths[b]) w.bit(step);
        if (w.overflow()) return std::nullopt;
    }
    w.align();
    if (w.overflow()) return std::nullopt;
    return w.size();
}

std::optional<size_t> expandHuffman(std::span<const uint8_t> in, uint8_t* out)
{
    if (in.size() < 4) return std::nullopt;
    const int32_t n = loadInt32(in.data());
    if (n < 0) return std::nullopt;
    if (n == 0) return size_t{0};

    BitReader shapeBits(in.data(), in.size(), 4);
    ShapeReader shape{shapeBits};
    if (!shape.read(0)) return std::nullopt;   // more than 511 nodes
    shapeBits.align();

    std::array<uint8_t, kMaxNodes> leafByte{};
    size_t pos = shapeBits.bytePosition();
    for (int i = 0; i < shape.nodes; ++i) {
        if (shape.left[i] != kNone) continue;
        if (pos >= in.size()) return std::nullopt;   // leaf bytes cut off
        leafByte[i] = in[pos++];
    }

    BitReader codes(in.data(), in.size(), pos);
    for (int32_t i = 0; i < n; ++i) {
        int node = 0;
        while (shape.left[node] != kNone) {
            // A missing bit reads as 0; a node without a right child goes left.
            if (codes.bit() == 1 && shape.right[node] != kNone) node = shape.right[node];
            else node = shape.left[node];
        }
        out[i] = leafByte[node];
    }
    return size_t(n);
}

}  // namespace kv::codec
