// Walls by kind and by set name. A composite's kind is its first element
// past attributes and brackets: the stored words are read in growing pieces
// so that a large figure costs no more than its head.
#include "db/walls.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "db/stream.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"

namespace kv::db {
namespace {

constexpr int32_t kFigureRecordType = 10;
constexpr int32_t kFirstDataWord = 5;
constexpr int64_t kFirstPiece = 64;  // 8-byte words

bool figureRecord(int32_t id) { return id >= 1 && m_a4vc(id) != 0 && m_a4gcc(id) == kFigureRecordType; }

bool composite(int32_t code) { return code == EC::Composite || code == to2DCode(EC::Composite); }

}  // namespace

bool isWallKind(int32_t code)
{
    const int32_t kind = kindOf(code);
    return kind == 104 || kind == 108 || kind == 109;
}

bool isWallSetName(const char* name, int32_t length)
{
    static constexpr char kWall[] = "壁";
    constexpr int32_t n = static_cast<int32_t>(sizeof kWall) - 1;
    return name != nullptr && length >= n && std::memcmp(name, kWall, size_t(n)) == 0;
}

int32_t figureHeadKind(int32_t figure)
{
    if (!figureRecord(figure)) return 0;
    const int32_t code = m_a4gci2(figure);
    if (!composite(code)) return code;
    const int64_t stored = std::max(0, m_a4gdsz(figure) - (kFirstDataWord - 1)) / 2;
    std::vector<double> s;
    int64_t have = 0, p = 0;
    const int32_t saved = azerr;
    // Reads up to `want` words of the stored stream; false when none more came.
    auto readTo = [&](int64_t want) {
        want = std::min(want, stored);
        if (want <= have) return false;
        s.resize(size_t(want));
        int32_t got = 0;
        m_a4gdn(figure, kFirstDataWord, int32_t(want * 2), reinterpret_cast<int32_t*>(s.data()), &got);
        azerr = saved;
        const int64_t now = std::clamp<int64_t>(got / 2, 0, want);
        s.resize(size_t(now));
        const bool more = now > have;
        have = now;
        return more;
    };
    if (!readTo(kFirstPiece)) return 0;
    for (;;) {
        if (p >= have && !readTo(std::max(have * 2, p + kFirstPiece))) return 0;
        const int32_t c = headerCode16(s.data() + p);
        if (c <= 0) return 0;
        if (!isBracketCode(c) && !isAttributeCode(c)) return c;
        // The element with what it skips must lie in the words read.
        int64_t next = p;
        while (!stepElement(s.data(), have, next, StepRule::SkipBrackets)) {
            if (!readTo(std::max(have * 2, have + kFirstPiece))) return 0;
            next = p;
        }
        p = next;
    }
}

bool isWallFigure(int32_t figure) { return isWallKind(figureHeadKind(figure)); }

}  // namespace kv::db
