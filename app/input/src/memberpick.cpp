// The element pick's member reading behind its seam: the pick asks member
// after member (from 0) and the display converts an element whole in one
// run, so the run's members are kept for the asks that follow index 0.
#include "internal.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hlwaz/status.h"
#include "view/geometry.h"
#include "view/members.h"

namespace kv::input {

namespace {

constexpr int32_t kPieceWords = 200000;

struct Member {
    std::vector<double> words;
    int32_t subId = 0;
    std::array<double, 12> frame{};
};

struct Read {
    int32_t window = 0, key = 0;
    bool valid = false;
    std::vector<Member> members;  // empty: the element has no point members
};

Read& lastRead()
{
    static Read read;
    return read;
}

// The members of key for window w, member 0 first; none when its geometry
// does not begin with a point member, does not place a figure, or cannot be
// read (the pick then measures it as read whole).
void readMembers(int32_t w, int32_t key, Read& read)
{
    read = Read{};
    read.window = w;
    read.key = key;
    read.valid = true;
    if (aoElemLeadsWithMember(key) == 0) return;
    std::vector<Member> members(1);
    std::vector<double> piece(kPieceWords);
    int32_t state = 0;
    const int32_t saved = azerr;
    do {
        int32_t member = 0, subId = 0, written = 0;
        if (aoElemGeomFull(key, 0, w + 10000, &member, &subId, piece.data(), kPieceWords, &written, &state) != 0 ||
            member < 0 || member > static_cast<int32_t>(members.size())) {
            if (state != 0) aoReleaseTempRecs();
            azerr = saved;
            return;
        }
        if (member == static_cast<int32_t>(members.size())) members.emplace_back();
        Member& m = members[static_cast<size_t>(member)];
        m.subId = subId;
        m.words.insert(m.words.end(), piece.begin(), piece.begin() + std::clamp(written, 0, kPieceWords));
    } while (state != 0);
    azerr = saved;
    if (members.size() < 2) return;
    for (size_t i = 0; i < members.size(); ++i)
        if (aoMemberFrame(static_cast<int32_t>(i), members[i].frame.data()) != 0) return;
    read.members = std::move(members);
}

}  // namespace

int32_t memberPickRead(int32_t w, int32_t key, int32_t index, double* out, int32_t capacity, int32_t* words,
                       int32_t* subId, double* frame)
{
    *words = 0;
    *subId = 0;
    std::fill(frame, frame + 12, 0.0);
    if (key <= 0 || index < 0) return 1;
    Read& read = lastRead();
    // Every pick of an element asks index 0 first: the element is read anew.
    if (index == 0 || !read.valid || read.window != w || read.key != key) readMembers(w, key, read);
    if (static_cast<size_t>(index) >= read.members.size()) {
        // Past the last member the pick is done with the element.
        read = Read{};
        return 1;
    }
    const Member& m = read.members[static_cast<size_t>(index)];
    *subId = m.subId;
    std::copy(m.frame.begin(), m.frame.end(), frame);
    // A member larger than the caller's room is left unmeasured.
    if (static_cast<int32_t>(m.words.size()) > capacity) return 0;
    std::copy(m.words.begin(), m.words.end(), out);
    *words = static_cast<int32_t>(m.words.size());
    return 0;
}

void resetMemberPick() { lastRead() = Read{}; }

}  // namespace kv::input
