// Quadtree of points and boxes.
//
// Invariants
//  - Every filed item lies inside the box of the node that lists it; an
//    item goes below a node only when it lies strictly on one side of both
//    of the node's mid lines, so a node's subtree holds everything that may
//    meet a box strictly inside one of its quadrants.
//  - The root box only grows, and growing keeps every item's node box.
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "db/quadtree.h"
#include "hlwaz/status.h"

namespace {

constexpr int kNodesPerBlock = 100;
constexpr int kMaxGrowth = 2000;   // doublings before an extent counts as unreachable

struct Node {
    Node* child[4] = {nullptr, nullptr, nullptr, nullptr};
    void* first = nullptr;
    void* last = nullptr;
};

struct Box {
    double x1, y1, x2, y2;
};

}  // namespace

struct KqTree {
    std::vector<std::unique_ptr<Node[]>> blocks;
    int used = kNodesPerBlock;
    int32_t depth = 0;
    Box root{0, 0, 1, 1};
    Node* rootNode = nullptr;
    double width = 1, height = 1, cellWidth = 1, cellHeight = 1;
    int64_t cells = 1;
    bool backLinks = false, values64 = false, doubles = false, byReference = false;
    int32_t kind = 0;
    int32_t itemWords = 0;

    Node* newNode()
    {
        if (used == kNodesPerBlock) {
            blocks.emplace_back(new Node[kNodesPerBlock]);
            used = 0;
        }
        return &blocks.back()[used++];
    }
    // Word offsets inside an item.
    int coordWord() const { return backLinks ? 4 : 2; }
};

namespace {

using Word = uint64_t;

Word* words(void* item) { return static_cast<Word*>(item); }
void* nextOf(void* item)
{
    void* p = nullptr;
    std::memcpy(&p, &words(item)[1], sizeof p);
    return p;
}
void setPointer(void* item, int word, const void* p) { std::memcpy(&words(item)[word], &p, sizeof p); }

double read(const void* c, bool doubles, int i)
{
    if (doubles) {
        double d;
        std::memcpy(&d, static_cast<const char*>(c) + 8 * i, 8);
        return d;
    }
    float f;
    std::memcpy(&f, static_cast<const char*>(c) + 4 * i, 4);
    return f;
}

// The extent of coordinates given in the tree's kind; false for kinds
// without one.
bool extent(const KqTree& t, const void* c, Box* b)
{
    switch (t.kind) {
    case 0: case 1:
        b->x1 = b->x2 = read(c, t.doubles, 0);
        b->y1 = b->y2 = read(c, t.doubles, 1);
        return true;
    case 2:
        *b = {read(c, t.doubles, 0), read(c, t.doubles, 1), read(c, t.doubles, 2), read(c, t.doubles, 3)};
        return true;
    case 3:
        *b = {read(c, t.doubles, 0), read(c, t.doubles, 1), read(c, t.doubles, 3), read(c, t.doubles, 4)};
        return true;
    default:
        return false;
    }
}

// An item's own coordinates: the caller's or the copy.
const void* itemCoords(const KqTree& t, void* item)
{
    if (t.byReference) {
        const void* p = nullptr;
        std::memcpy(&p, &words(item)[t.coordWord()], sizeof p);
        return p;
    }
    return &words(item)[t.coordWord()];
}

bool meets(const KqTree& t, void* item, const Box& q)
{
    const void* c = itemCoords(t, item);
    Box b{};
    if (t.byReference || t.kind <= 2) {
        if (!extent(t, c, &b)) return false;
    } else {
        // A copied kind-3 box holds x1, y1, x2, y2.
        b = {read(c, t.doubles, 0), read(c, t.doubles, 1), read(c, t.doubles, 2), read(c, t.doubles, 3)};
    }
    return b.x1 <= q.x2 && b.x2 >= q.x1 && b.y1 <= q.y2 && b.y2 >= q.y1;
}

bool inside(const Box& b, const Box& r) { return b.x1 >= r.x1 && b.x2 <= r.x2 && b.y1 >= r.y1 && b.y2 <= r.y2; }

// The quadrant of a box strictly on one side of both mid lines, -1 when it
// touches or crosses one.
int quadrant(const Box& b, double mx, double my)
{
    const bool high = b.x1 > mx, low = b.x2 < mx, up = b.y1 > my, down = b.y2 < my;
    if (!(high || low) || !(up || down)) return -1;
    return (down ? 2 : 0) + (high ? 1 : 0);
}

void shrink(Box* box, int q)
{
    const double mx = (box->x1 + box->x2) / 2, my = (box->y1 + box->y2) / 2;
    if (q & 1) box->x1 = mx; else box->x2 = mx;
    if (q & 2) box->y2 = my; else box->y1 = my;
}

}  // namespace

extern "C" {

KqTree* kqNew(int32_t depth, const double* box, int32_t backLinks, int32_t values64, int32_t doubles, int32_t kind,
              int32_t byReference, int32_t* itemWords)
{
    std::unique_ptr<KqTree> t(new (std::nothrow) KqTree);
    if (!t) return nullptr;
    t->depth = std::max(0, std::min(depth, 30));
    t->cells = int64_t{1} << t->depth;
    t->backLinks = backLinks != 0;
    t->values64 = values64 != 0;
    t->doubles = doubles != 0;
    t->kind = kind;
    t->byReference = byReference != 0;
    // A box without area could never grow to hold anything: the unit box.
    if (box && std::isfinite(box[0]) && std::isfinite(box[1]) && std::isfinite(box[2]) && std::isfinite(box[3]) &&
        box[2] > box[0] && box[3] > box[1]) {
        t->root = {box[0], box[1], box[2], box[3]};
        t->width = box[2] - box[0];
        t->height = box[3] - box[1];
    }
    t->cellWidth = t->width / static_cast<double>(t->cells);
    t->cellHeight = t->height / static_cast<double>(t->cells);
    try {
        t->rootNode = t->newNode();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    int32_t n = 2 + (t->backLinks ? 2 : 0);
    if (t->byReference) n += 1;
    else if (kind >= 0 && kind <= 3) n += (kind <= 1 ? 1 : 2) * (t->doubles ? 2 : 1);
    t->itemWords = n;
    if (itemWords) *itemWords = n;
    return t.release();
}

void kqAdd(KqTree* t, int32_t id, int64_t value, const void* c, void* item)
{
    if (!t || !c || !item) return;
    Box b{};
    if (!extent(*t, c, &b)) return;
    if (!std::isfinite(b.x1) || !std::isfinite(b.y1) || !std::isfinite(b.x2) || !std::isfinite(b.y2)) return;
    if (b.x1 > b.x2) std::swap(b.x1, b.x2);
    if (b.y1 > b.y2) std::swap(b.y1, b.y2);
    try {
        for (int grown = 0; !inside(b, t->root); ++grown) {
            if (grown == kMaxGrowth || !std::isfinite(t->width * 2) || !std::isfinite(t->height * 2)) return;
            const bool left = b.x1 < t->root.x1, down = b.y1 < t->root.y1;
            if (left) t->root.x1 -= t->width; else t->root.x2 += t->width;
            if (down) t->root.y1 -= t->height; else t->root.y2 += t->height;
            Node* top = t->newNode();
            top->child[(left ? 1 : 0) + (down ? 0 : 2)] = t->rootNode;
            t->rootNode = top;
            t->depth += 1;
            t->width *= 2;
            t->height *= 2;
            t->cells *= 2;
        }
        Node* node = t->rootNode;
        Box nb = t->root;
        for (int32_t level = 0; level < t->depth; ++level) {
            const int q = quadrant(b, (nb.x1 + nb.x2) / 2, (nb.y1 + nb.y2) / 2);
            if (q < 0) break;
            if (!node->child[q]) node->child[q] = t->newNode();
            node = node->child[q];
            shrink(&nb, q);
        }
        std::memset(item, 0, static_cast<size_t>(t->itemWords) * 8);
        if (t->values64) std::memcpy(&words(item)[0], &value, 8);
        else std::memcpy(&words(item)[0], &id, 4);
        if (t->backLinks) {
            setPointer(item, 2, node->last);
            setPointer(item, 3, node);
        }
        if (t->byReference) {
            setPointer(item, t->coordWord(), c);
        } else {
            char* to = reinterpret_cast<char*>(&words(item)[t->coordWord()]);
            const size_t unit = t->doubles ? 8 : 4;
            const double v[4] = {b.x1, b.y1, b.x2, b.y2};
            for (int i = 0; i < (t->kind <= 1 ? 2 : 4); ++i) {
                if (t->doubles) std::memcpy(to + unit * i, &v[i], 8);
                else {
                    const float f = static_cast<float>(v[i]);
                    std::memcpy(to + unit * i, &f, 4);
                }
            }
        }
        if (node->last) setPointer(node->last, 1, item);
        else node->first = item;
        node->last = item;
    } catch (const std::bad_alloc&) {
    }
}

int32_t kqGetZ(KqTree* t, const void* query, void** result, int32_t size, int32_t* count)
{
    if (!t || !query || !result || !count) return azerr = 1;
    Box q{};
    if (!extent(*t, query, &q)) {
        *count = 0;
        return 0;
    }
    if (q.x1 > q.x2) std::swap(q.x1, q.x2);
    if (q.y1 > q.y2) std::swap(q.y1, q.y2);
    const Box& r = t->root;
    if (!(q.x1 <= r.x2 && q.y1 <= r.y2 && q.x2 >= r.x1 && q.y2 >= r.y1)) {
        *count = 0;
        return 0;
    }
    const Box steer{std::max(q.x1, r.x1), std::max(q.y1, r.y1), std::min(q.x2, r.x2), std::min(q.y2, r.y2)};
    int32_t n = 0;
    auto take = [&](Node* node) {
        for (void* item = node->first; item; item = nextOf(item)) {
            if (!meets(*t, item, q)) continue;
            if (n == size) return false;
            result[n++] = item;
        }
        return true;
    };
    Node* node = t->rootNode;
    Box nb = r;
    for (int32_t level = 0; level < t->depth; ++level) {
        const int qd = quadrant(steer, (nb.x1 + nb.x2) / 2, (nb.y1 + nb.y2) / 2);
        if (qd < 0) break;
        if (!take(node)) return azerr = 1;
        // Nothing below: no need to make the empty node the walk would.
        if (!node->child[qd]) {
            *count = n;
            return 0;
        }
        node = node->child[qd];
        shrink(&nb, qd);
    }
    try {
        // Everything below a node lies inside its box, so a child whose box
        // misses the query holds no match and is passed over.
        struct Visit {
            Node* node;
            Box box;
        };
        std::vector<Visit> stack;
        stack.reserve(100);
        stack.push_back({node, nb});
        while (!stack.empty()) {
            const Visit at = stack.back();
            stack.pop_back();
            if (!take(at.node)) return azerr = 1;
            for (int c = 0; c < 4; ++c) {
                if (!at.node->child[c]) continue;
                Box cb = at.box;
                shrink(&cb, c);
                if (cb.x1 <= q.x2 && cb.x2 >= q.x1 && cb.y1 <= q.y2 && cb.y2 >= q.y1)
                    stack.push_back({at.node->child[c], cb});
            }
        }
    } catch (const std::bad_alloc&) {
        return azerr = 10;
    }
    *count = n;
    return 0;
}

void kqFree(KqTree* t) { delete t; }

}  // extern "C"

namespace kv::db {
void kqRoot(const KqTree* t, double* box, int32_t* depth)
{
    box[0] = t->root.x1;
    box[1] = t->root.y1;
    box[2] = t->root.x2;
    box[3] = t->root.y2;
    *depth = t->depth;
}
}  // namespace kv::db
