// The records of line, pitch and set members: building a member, walking a
// set, taking a member out of it, removing one and merging one in.
#include <algorithm>
#include <cstring>
#include <vector>

#include "db/stream.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "parts/members.h"
#include "parts/panels.h"

namespace {

constexpr int32_t kLine = 159, kPitch = 132, kSet = 133, kPoint = 100, k2d = 10000;
// A member in a set has no path: 19 words up to the end of its scale, then a 3-word tail, 22 in
// all. The point count 16 covers words 3 to 18: the part, 12 frame values and 3 scale values.
constexpr int32_t kPointCount = 16, kMemberPart = 19, kMemberWords = 22, kMaxMembers = 100;

using kv::db::intPair;

// Member codes (159, 132, 10132) pass 16 bits: the whole low half is read.
using kv::db::headerCode32;
using kv::db::headerCount;

// A set's layout: the path at word 1 of pathWords, the normal after it, the
// members from first; false when the counts do not add up.
struct SetLayout {
    // Positions are word indexes from the set's start. With a path header counting 6, pathWords is
    // 7, normal is 8 and first is 11.
    int32_t pathWords = 0, normal = 0, first = 0;
    bool empty = false;
    std::vector<int32_t> members;
};

bool readSet(const double* set, int32_t words, SetLayout& out)
{
    if (set == nullptr || words < 1 || headerCode32(set) != kSet) return false;
    const int32_t count = headerCount(set);
    // The empty set keeps count 0 over its six words; every other set counts its words.
    const bool emptyForm = count == 0 && words == 6;
    if (!emptyForm && count != words - 1) return false;
    // A lone header is accepted as empty, with pathWords left at 0; abstzrep relies on that 0 to
    // refuse it.
    if (words == 1) {
        out.empty = true;
        return true;
    }
    const int32_t e = headerCount(set + 1);
    // The sum is taken in 64 bits so that a huge count cannot wrap around and pass the test.
    if (e < 0 || int64_t{e} + 5 > words) return false;
    out.pathWords = e + 1;
    out.normal = e + 2;
    out.first = e + 5;
    out.empty = headerCode32(set + 1) == 0;
    int32_t at = out.first;
    while (at < words) {
        const int32_t c = headerCode32(set + at);
        if ((c != kLine && c != kPitch) || headerCount(set + at) != kMemberWords - 1) return false;
        // The whole member must fit before its point header, two words further on, is read.
        if (int64_t{at} + kMemberWords > words) return false;
        if (headerCode32(set + at + 2) != kPoint || headerCount(set + at + 2) != kPointCount) return false;
        if (out.members.size() >= size_t(kMaxMembers)) return false;
        out.members.push_back(at);
        at += kMemberWords;
    }
    // The members must end exactly at the last word, and a set whose path has code 0 may not hold
    // any.
    return at == words && !(out.empty && !out.members.empty());
}

void putHeader(double* w, int32_t code, int32_t count) { *w = intPair(code, count); }

// Bytes 4-6 of a pitch member's word 1 carry its three flags.
double kindWord(int32_t kind, const int32_t* flags)
{
    // The high half starts as 0, so null flags leave the three bytes clear. Any nonzero flag is
    // stored as 1, and takeGiven reads the same bytes back.
    double w = intPair(kind, 0);
    if (flags != nullptr) {
        auto* b = reinterpret_cast<unsigned char*>(&w);
        for (int i = 0; i < 3; ++i) b[4 + i] = flags[i] != 0 ? 1 : 0;
    }
    return w;
}

}  // namespace

namespace kv::parts {

// Finds the path inside a complete member, whose length varies with the path. Both outputs stay 0
// when the result is 2.
int32_t memberLayout(const double* member, int32_t words, int32_t* pathAt, int32_t* pathWords)
{
    *pathAt = *pathWords = 0;
    if (member == nullptr || words < 4) return 2;
    const int32_t code = headerCode32(member);
    const bool flat = code == kPitch + k2d;
    if (code != kLine && code != kPitch && !flat) return 2;
    if (headerCount(member) != words - 1) return 2;
    const int32_t pointCount = flat ? 9 : kPointCount;
    if (headerCode32(member + 2) != kPoint + (flat ? k2d : 0) || headerCount(member + 2) != pointCount) return 2;
    // The path follows the header, the kind word, the point header and the counted point words: 16
    // + 3 = 19 in 3D, 9 + 3 = 12 in 2D.
    const int32_t at = pointCount + 3;
    if (at >= words) return 2;
    const int32_t e = headerCount(member + at);
    // Only the path and a three-word tail may follow. In 3D a path count of 6 needs 19 + 7 + 3 =
    // 29 words.
    if (e < 0 || int64_t{at} + e + 1 + 3 != words) return 2;
    *pathAt = at;
    *pathWords = e + 1;
    return 0;
}

int32_t buildLineMember(int32_t kind, int32_t part, const double* frame, const double* scale, const double* path,
                        int32_t pathWords, const double* normal, double* out, int32_t capacity, int32_t* length)
{
    *length = 0;
    // Nothing is written to out when the room is too small; length is then 0 and the result 1.
    if (pathWords < 1 || int64_t{pathWords} + kMemberWords > capacity) return 1;
    const int32_t total = pathWords + kMemberWords;
    putHeader(out, kLine, total - 1);
    out[1] = intPair(kind, 0);
    putHeader(out + 2, kPoint, kPointCount);
    out[3] = intPair(part, 0);
    std::memcpy(out + 4, frame, 12 * sizeof(double));
    std::memcpy(out + 16, scale, 3 * sizeof(double));
    std::memmove(out + 19, path, size_t(pathWords) * sizeof(double));
    std::memcpy(out + 19 + pathWords, normal, 3 * sizeof(double));
    *length = total;
    return 0;
}

int32_t buildPitchMember(int32_t d, int32_t kind, const int32_t* flags, int32_t part, const double* frame,
                         const double* scale, const double* path, int32_t pathWords, const double* values, double* out,
                         int32_t capacity, int32_t* length)
{
    *length = 0;
    // k counts the frame's vectors: origin and three axes in 3D, origin, X and Y in 2D. So head,
    // where the path starts, is 5 * 3 + 4 = 19 or 4 * 2 + 4 = 12, matching memberLayout.
    const int32_t k = d == 3 ? 4 : 3, offset = d == 3 ? 0 : k2d;
    const int32_t head = (k + 1) * d + 4;
    if (pathWords < 1 || int64_t{head} + pathWords + 3 > capacity) return 1;
    const int32_t total = head + pathWords + 3;
    putHeader(out, kPitch + offset, total - 1);
    out[1] = kindWord(kind, flags);
    putHeader(out + 2, kPoint + offset, (k + 1) * d + 1);
    out[3] = intPair(part, 0);
    std::memcpy(out + 4, frame, size_t(k * d) * sizeof(double));
    std::memcpy(out + 4 + k * d, scale, size_t(d) * sizeof(double));
    std::memmove(out + head, path, size_t(pathWords) * sizeof(double));
    std::memcpy(out + head + pathWords, values, 3 * sizeof(double));
    *length = total;
    return 0;
}

}  // namespace kv::parts

int32_t abSetMembers(const double* set, int32_t words, int32_t* offsets, int32_t capacity, int32_t* count)
{
    *count = 0;
    SetLayout s;
    if (!readSet(set, words, s)) return azerr = 2;
    // A negative capacity counts as 0; cast straight to size_t it would become a huge limit and
    // let the copy run.
    if (s.members.size() > size_t(std::max(capacity, 0))) return azerr = 1;
    std::copy(s.members.begin(), s.members.end(), offsets);
    *count = int32_t(s.members.size());
    return azerr = 0;
}

// Makes a standalone record from a set. An offset from abSetMembers gives that member with the
// set's path put back in; -1 and -2 give a line or pitch template holding the path but no part.
int32_t abSetMemberExtract(const double* set, int32_t words, int32_t which, double* out, int32_t capacity,
                           int32_t* outWords)
{
    *outWords = 0;
    SetLayout s;
    if (!readSet(set, words, s)) return 2;
    if (which == -1 || which == -2) {
        // Without a path there is no template: the result is 0 and outWords stays 0.
        if (s.empty) return 0;
        const int32_t total = s.pathWords + 6;
        if (total > capacity) return 1;
        const bool line = which == -1;
        putHeader(out, line ? kLine : kPitch, total - 1);
        int32_t flags[3] = {};
        for (int i = 0; i < 3; ++i) flags[i] = abPitchFlags()[i + 1];
        out[1] = kindWord(*abSweepKind(), line ? nullptr : flags);
        // The point member has count 0, so the path begins at word 3, where takeGiven looks for it
        // in mode 1. memberLayout refuses such a record.
        putHeader(out + 2, kPoint, 0);
        std::memcpy(out + 3, set + 1, size_t(s.pathWords) * sizeof(double));
        if (line) std::memcpy(out + 3 + s.pathWords, set + s.normal, 3 * sizeof(double));
        else std::memcpy(out + 3 + s.pathWords, abPitchValues() + 1, 3 * sizeof(double));
        *outWords = total;
        return 0;
    }
    if (std::find(s.members.begin(), s.members.end(), which) == s.members.end()) return 2;
    const double* m = set + which;
    const int32_t total = kMemberPart + s.pathWords + 3;
    if (total > capacity) return 1;
    std::memcpy(out, m, kMemberPart * sizeof(double));
    std::memcpy(out + kMemberPart, set + 1, size_t(s.pathWords) * sizeof(double));
    // A line member's own tail is zeros inside a set, so its normal comes from the set; a pitch
    // member keeps its own three values.
    const double* tail = headerCode32(m) == kLine ? set + s.normal : m + kMemberPart;
    std::memcpy(out + kMemberPart + s.pathWords, tail, 3 * sizeof(double));
    // The copied header still counts 21 words and must be rewritten to include the path.
    putHeader(out, headerCode32(m), total - 1);
    *outWords = total;
    return 0;
}

int32_t abSetMemberRemove(double* set, int32_t* words, int32_t offset)
{
    SetLayout s;
    if (!readSet(set, *words, s)) return 2;
    if (offset < 1 || offset > headerCount(set)) return 2;
    if (std::find(s.members.begin(), s.members.end(), offset) == s.members.end()) return 2;
    const int32_t n = headerCount(set + offset) + 1;
    // Later members slide down, so offsets read earlier are stale past this point. Removing offset
    // 11 from a 55-word set moves words 33 to 54 down to 11 and leaves 33 words.
    std::memmove(set + offset, set + offset + n, size_t(*words - offset - n) * sizeof(double));
    *words -= n;
    putHeader(set, kSet, *words - 1);
    return 0;
}

// Merges a complete 3D member into a set: position -1 appends, an offset of 1 or more replaces the
// member there. The member's path becomes the path of the whole set. The checks and the allocation
// come before the first write, so a failed call leaves the set and its length as they were.
int32_t abstzrep(double* set, int32_t capacity, int32_t* length, int32_t position, const double* member,
                 int32_t memberWords)
{
    if (capacity <= 0 || *length < 0) return 2;
    if (position >= 1 && *length == 0) return 2;
    if (position >= 1 && position >= *length) return 2;
    if (position == 0 || position < -1) return 2;
    int32_t pathAt = 0, pathWords = 0;
    // Requiring the path at word 19 keeps out 2D pitch members, whose path starts at 12.
    if (kv::parts::memberLayout(member, memberWords, &pathAt, &pathWords) != 0 || pathAt != kMemberPart) return 2;
    // An empty set starts as its six words: no path, the normal (0, 0, 1).
    const double empty[6] = {intPair(kSet, 0), intPair(0, 1), 0.0, 0.0, 0.0, 1.0};
    const bool fresh = *length == 0;
    SetLayout s;
    if (!readSet(fresh ? empty : set, fresh ? 6 : *length, s)) return 2;
    if (s.pathWords == 0) return 2;
    int32_t replaced = 0;
    if (position >= 1) {
        if (std::find(s.members.begin(), s.members.end(), position) == s.members.end()) return 3;
        replaced = kMemberWords;
    } else if (s.members.size() >= size_t(kMaxMembers)) {
        return 1;
    }
    const int64_t shift = int64_t{pathWords} - s.pathWords;
    // For a first member with a 7-word path, the empty set's 2-word path grows by 5: 6 + 5 + 22 =
    // 33 words.
    const int64_t total = (fresh ? 6 : *length) + shift + kMemberWords - replaced;
    if (total > capacity) return 1;

    kv::WorkLevel level("abstzrep");
    double* staged = nullptr;
    if (m_adgwbd(kMemberWords, &staged) != 0) return 9900;
    const bool line = headerCode32(member) == kLine;
    std::memcpy(staged, member, kMemberPart * sizeof(double));
    putHeader(staged, headerCode32(member), kMemberWords - 1);
    if (line) std::fill(staged + kMemberPart, staged + kMemberWords, 0.0);
    else std::memcpy(staged + kMemberPart, member + pathAt + pathWords, 3 * sizeof(double));

    if (fresh) std::memcpy(set, empty, sizeof empty);
    int32_t words = fresh ? 6 : *length;
    // The rest of the set moves with the path's new length.
    const int32_t after = 1 + s.pathWords;
    // The normal and the members move before the new path is written, or a longer path would
    // overwrite them. The member's path and tail are read after this move, so member must not lie
    // inside set.
    std::memmove(set + after + shift, set + after, size_t(words - after) * sizeof(double));
    std::memcpy(set + 1, member + pathAt, size_t(pathWords) * sizeof(double));
    words = int32_t(words + shift);
    // A line member's work plane becomes the set's normal; its own tail is zeros.
    if (line) std::memcpy(set + 1 + pathWords, member + pathAt + pathWords, 3 * sizeof(double));
    if (position >= 1) {
        // The position was given for the old path length. If the path grows from 7 to 9 words, a
        // member at 11 is now at 13.
        const int32_t at = int32_t(position + shift);
        std::memcpy(set + at, staged, kMemberWords * sizeof(double));
    } else {
        std::memcpy(set + words, staged, kMemberWords * sizeof(double));
        words += kMemberWords;
    }
    putHeader(set, kSet, words - 1);
    *length = words;
    return 0;
}
