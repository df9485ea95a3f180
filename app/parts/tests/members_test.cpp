// Line, pitch and set member records: the cases of data/members.cases run
// on the set operations, the frames a line member starts with, the pitch
// member's layout and the member list's rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hlwad/stacks.h"
#include "kvtest/elementtext.h"
#include "kvtest/fresh.h"
#include "parts/members.h"
#include "parts/panels.h"

namespace members_test {

using Words = std::vector<double>;

// Gives the first four bytes of the double's storage as an int. They are copied, not converted,
// because a word may hold two packed ints and no meaningful number; high() takes the other four
// bytes.
int32_t low(double w)
{
    int32_t v;
    std::memcpy(&v, &w, 4);
    return v;
}
int32_t high(double w)
{
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(&w) + 4, 4);
    return v;
}

// Prints a word as a number only when it is zero or has a plausible size; anything else is shown
// as its two ints. A pair such as 41 and 0 read as a double is far below 1e-300, so it comes out
// as h:41:0 and not as a meaningless tiny number.
std::string show(const Words& w)
{
    std::ostringstream o;
    for (double d : w) {
        if (std::isfinite(d) && std::fabs(d) < 1e9 && (d == 0 || std::fabs(d) > 1e-300)) o << d << ' ';
        else o << "h:" << low(d) << ':' << high(d) << ' ';
    }
    return o.str();
}

// Words compared bit for bit, shown as numbers or as int pairs.
void expectWords(const Words& want, const double* got, int32_t n, const std::string& where)
{
    // The count is checked first because the comparison below reads want.size() words from got. A
    // failure leaves only this helper, so the calling test goes on. The max keeps the printed
    // range valid when n is negative.
    ASSERT_EQ(int32_t(want.size()), n) << where << "\n got " << show(Words(got, got + std::max(n, 0)));
    // Comparing bytes tells 0.0 from -0.0 and compares int pairs exactly, even where their bits
    // form a NaN, which == would call unequal to itself.
    EXPECT_EQ(0, std::memcmp(want.data(), got, want.size() * sizeof(double)))
        << where << "\nwant " << show(want) << "\n got " << show(Words(got, got + n));
}

struct CaseRun {
    std::string title;
    std::vector<std::string> lines;
};

// Reads the blocks from "case" to "end"; text outside a block is ignored. A file that cannot be
// opened gives an empty list and no error, so the caller has to check the number of cases.
std::vector<CaseRun> readCases(const std::string& path)
{
    std::ifstream in(path);
    std::vector<CaseRun> out;
    std::string line;
    // Points into out, whose elements may move when it grows, so it is set again right after each
    // push_back.
    CaseRun* now = nullptr;
    while (std::getline(in, line)) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        // A case line counts only from the first column, unlike "end", which may be indented.
        // Everything after a '#' is already cut, in titles too.
        if (line.rfind("case ", 0) == 0) {
            out.push_back({line.substr(5), {}});
            now = &out.back();
        } else if (line.substr(first) == "end") {
            now = nullptr;
        } else if (now != nullptr) {
            // A line indented deeper than the case's steps continues the one before.
            if (first > 2 && !now->lines.empty()) now->lines.back() += " " + line.substr(first);
            else now->lines.push_back(line.substr(first));
        }
    }
    return out;
}

class SetRecords : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        m_adinit();
    }
};

TEST_F(SetRecords, TheCasesOfTheSetOperations)
{
    const std::vector<CaseRun> cases = readCases(KV_PARTS_FIXTURES "/members.cases");
    // Without this minimum a missing or emptied case file would run no steps and the test would
    // pass.
    ASSERT_GE(cases.size(), 10u);
    for (const CaseRun& c : cases) {
        SCOPED_TRACE(c.title);
        // These buffers and counts last through one case and start afresh with the next, so each
        // step works on what the steps before it left. An "out" step, for instance, checks the
        // result of the latest extract.
        Words set(400, 0.0), given, member, out(400, 0.0);
        int32_t words = 0, outWords = 0, capacity = 200;
        for (const std::string& l : c.lines) {
            std::istringstream s(l);
            std::string op;
            s >> op;
            std::string rest;
            std::getline(s, rest);
            // Splits "argument arrow status": from "-1 -> 1" it stores -1 in arg and returns 1.
            // The arrow is read as a token of its own and not compared, so it needs blanks around
            // it.
            auto status = [&](const std::string& r, int32_t* arg) {
                std::istringstream t(r);
                std::string arrow;
                int32_t want = 0;
                t >> *arg >> arrow >> want;
                return want;
            };
            if (op == "set") {
                given = kvtest::ElementText::parse(rest);
                // Clears the whole buffer so that no words of a longer earlier set remain behind
                // the new one.
                std::fill(set.begin(), set.end(), 0.0);
                std::copy(given.begin(), given.end(), set.begin());
                words = int32_t(given.size());
            } else if (op == "member") {
                member = kvtest::ElementText::parse(rest);
            } else if (op == "capacity") {
                capacity = std::stoi(rest);
            } else if (op == "merge") {
                int32_t at = 0;
                const int32_t want = status(rest, &at);
                EXPECT_EQ(want, abstzrep(set.data(), capacity, &words, at, member.data(), int32_t(member.size()))) << l;
            } else if (op == "members") {
                std::istringstream t(rest);
                std::string arrow;
                int32_t want = 0, o = 0;
                t >> arrow >> want;
                std::vector<int32_t> offsets;
                while (t >> o) offsets.push_back(o);
                // The count starts at -1, which no valid listing gives; the max below then keeps
                // the range from running backwards if a refused call leaves it so.
                int32_t got[100] = {}, count = -1;
                EXPECT_EQ(want, abSetMembers(set.data(), words, got, 100, &count)) << l;
                EXPECT_EQ(std::vector<int32_t>(got, got + std::max(count, 0)), offsets) << l;
            } else if (op == "extract") {
                int32_t which = 0;
                const int32_t want = status(rest, &which);
                EXPECT_EQ(want, abSetMemberExtract(set.data(), words, which, out.data(), 400, &outWords)) << l;
            } else if (op == "remove") {
                int32_t at = 0;
                const int32_t want = status(rest, &at);
                EXPECT_EQ(want, abSetMemberRemove(set.data(), &words, at)) << l;
            } else if (op == "expect") {
                expectWords(kvtest::ElementText::parse(rest), set.data(), words, l);
            } else if (op == "unchanged") {
                expectWords(given, set.data(), words, "unchanged");
            } else if (op == "out") {
                expectWords(kvtest::ElementText::parse(rest), out.data(), outWords, l);
            } else {
                // A misspelt step must fail here, or its check would silently be skipped.
                ADD_FAILURE() << "unknown step " << l;
            }
        }
    }
}

// A line member of part 7 on a ten-long segment, as the sets are filled.
Words lineMember(int32_t part)
{
    // The record has 29 words: 2 of the member, 17 of the placement (header, part, 12 of frame, 3
    // scales), 7 of the path and 3 of the normal. The tests below rely on these sizes.
    return kvtest::ElementText::parse("(159 i:41:0 (100 i:" + std::to_string(part) +
                                      ":0 0 0 0 0 1 0 0 0 1 1 0 0 1 1 1) (5 0 0 0 10 0 0) 0 0 1)");
}

TEST_F(SetRecords, AHundredMembersAndTheHundredAndFirstIsRefusedTheSetUnchanged)
{
    Words set(2400, 0.0);
    int32_t words = 0;
    const Words m = lineMember(7);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(0, abstzrep(set.data(), 2400, &words, -1, m.data(), int32_t(m.size()))) << i;
    // The set's own part is 11 words: header, path of 7 and normal of 3. Each member adds 22, its
    // first 19 words and three more, since the path is held once for the whole set. A hundred make
    // 2211.
    EXPECT_EQ(11 + 100 * 22, words);
    const Words before(set.begin(), set.begin() + words);
    // Another member would need 2233 words and the buffer has 2400, so it is the number of members
    // that is refused here, not the room.
    EXPECT_NE(0, abstzrep(set.data(), 2400, &words, -1, m.data(), int32_t(m.size())));
    expectWords(before, set.data(), words, "after the 101st");
    int32_t offsets[100] = {}, count = 0;
    EXPECT_EQ(0, abSetMembers(set.data(), words, offsets, 100, &count));
    EXPECT_EQ(100, count);
    // Too small an offset array gives 1, while the damaged set below gives 2, so a caller can tell
    // the two apart.
    EXPECT_EQ(1, abSetMembers(set.data(), words, offsets, 99, &count));
    // A stored set claiming 101 members is damaged.
    Words damaged(set.begin(), set.begin() + words);
    damaged.insert(damaged.end(), m.begin(), m.begin() + 19);
    damaged.insert(damaged.end(), {0.0, 0.0, 0.0});
    // The header's second int counts the words after it. It is rewritten to 2232 to agree with the
    // added 22 words, so that the member count is the only thing wrong with the set.
    damaged[0] = kvtest::ElementText::parse("h:133:" + std::to_string(damaged.size() - 1))[0];
    EXPECT_EQ(2, abSetMembers(damaged.data(), int32_t(damaged.size()), offsets, 100, &count));
}

TEST_F(SetRecords, TheTemplatesCarryTheKindThePitchFlagsAndValuesAndTheSetsPath)
{
    const Words set = kvtest::ElementText::parse("(133 (5 0 0 0 10 0 0) 0 0 1)");
    *abSweepKind() = 32;
    // Flags and values are filled from index 1. The flags 1, 0, 1 are packed a byte each into the
    // record's second int: 1 + 0 * 256 + 1 * 65536 = 65537.
    abPitchFlags()[1] = 1;
    abPitchFlags()[2] = 0;
    abPitchFlags()[3] = 1;
    abPitchValues()[1] = 2000;
    abPitchValues()[2] = 5;
    abPitchValues()[3] = 6;
    Words out(100);
    int32_t n = 0;
    ASSERT_EQ(0, abSetMemberExtract(set.data(), int32_t(set.size()), -2, out.data(), 100, &n));
    expectWords(kvtest::ElementText::parse("(132 i:32:65537 (100) (5 0 0 0 10 0 0) 2000 5 6)"), out.data(), n,
                "pitch template");
    // The template takes 13 words: 2 of the member, 1 for the empty placement, 7 of path and 3
    // values. A capacity of 12 is thus one short, and the count must come back as 0.
    EXPECT_EQ(1, abSetMemberExtract(set.data(), int32_t(set.size()), -2, out.data(), 12, &n));
    EXPECT_EQ(0, n);
}

// The frame is an origin and three axes, 12 words. In each case below the origin is the path's
// start and the third axis is the cross product of the first two; on the straight paths it is also
// the path's direction.
struct FrameCase {
    const char* name;
    std::vector<double> path;
    bool arc;
    std::vector<double> frame;
};

TEST_F(SetRecords, TheFrameALineMemberStartsWith)
{
    const std::vector<FrameCase> cases = {
        {"along x", kvtest::ElementText::parse("(5 0 0 0 10 0 0)"), false, {0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0}},
        {"vertical up", kvtest::ElementText::parse("(5 1 2 3 1 2 9)"), false, {1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"vertical down", kvtest::ElementText::parse("(5 0 0 5 0 0 0)"), false, {0, 0, 5, -1, 0, 0, 0, 1, 0, 0, 0, -1}},
        // An arc of radius 5 about (0, 0, 0) in the XY plane from (5, 0, 0).
        {"arc",
         kvtest::ElementText::parse("(11 5 0 0 0 5 0 0 0 0 5 0 0 1 0 1.5707963)"),
         true,
         {5, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0}},
    };
    for (const FrameCase& c : cases) {
        // Both kinds of path keep their start in words 1 to 3 and their end in words 4 to 6, so
        // the same indexes serve the segment and the arc, whose end is (0, 5, 0).
        double p0[3] = {c.path[1], c.path[2], c.path[3]}, p1[3] = {c.path[4], c.path[5], c.path[6]};
        double f[12] = {};
        kv::parts::lineMemberFrame(c.path.data(), int32_t(c.path.size()), p0, p1, c.arc, 1e-6, f);
        // The number in the message is the word's index in a whole line member, where the frame
        // follows two words of the member and two of the placement.
        for (int i = 0; i < 12; ++i) EXPECT_NEAR(c.frame[size_t(i)], f[i], 1e-12) << c.name << " word " << i + 4;
    }
}

TEST_F(SetRecords, TheLineAndPitchRecordsAsTheyAreBuilt)
{
    const Words path = kvtest::ElementText::parse("(5 0 0 0 10 0 0)");
    const double frame[12] = {0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0}, scale[3] = {1, 1, 1}, normal[3] = {0, 0, 1};
    Words out(64);
    int32_t n = 0;
    ASSERT_EQ(0, kv::parts::buildLineMember(41, 7, frame, scale, path.data(), 7, normal, out.data(), 64, &n));
    expectWords(lineMember(7), out.data(), n, "line member");
    // One word less than the 29 needed: the record is refused and the count set to 0, not left at
    // the 29 of the call before.
    EXPECT_EQ(1, kv::parts::buildLineMember(41, 7, frame, scale, path.data(), 7, normal, out.data(), 28, &n));
    EXPECT_EQ(0, n);

    // In 2D: code 10132, a point member of 9, the frame of 6 and 2 scales; the flags in bytes 4-6.
    const Words flat = kvtest::ElementText::parse("(10005 0 0 10 0)");
    // The frame is an origin and two axes of two words each. Only the first two of the three
    // scales passed reach the record.
    const double f2[6] = {0, 0, 1, 0, 0, 1}, values[3] = {2000, 0, 0};
    const int32_t flags[3] = {1, 1, 1};
    ASSERT_EQ(0, kv::parts::buildPitchMember(2, 41, flags, 7, f2, scale, flat.data(), 5, values, out.data(), 64, &n));
    expectWords(
        kvtest::ElementText::parse("(10132 i:41:65793 (10100 i:7:0 0 0 1 0 0 1 1 1) (10005 0 0 10 0) 2000 0 0)"),
        out.data(), n, "2D pitch member");
    int32_t at = 0, pathWords = 0;
    EXPECT_EQ(0, kv::parts::memberLayout(out.data(), n, &at, &pathWords));
    // The path starts after the 2 words of the member and the 10 of the placement: header, part, 6
    // of frame and 2 scales.
    EXPECT_EQ(12, at);
    EXPECT_EQ(5, pathWords);
    // A stored member whose path runs past its record.
    out[size_t(at)] = kvtest::ElementText::parse("h:10005:40")[0];
    EXPECT_EQ(2, kv::parts::memberLayout(out.data(), n, &at, &pathWords));
}

TEST_F(SetRecords, TheMemberListRowsPutRemovedAndSelected)
{
    // The list outlives a single call and is shared by its users, so it is emptied before the rows
    // are counted; -1 removes all rows.
    abMemberListRemove(-1, 0);
    const int32_t parts[3] = {11, 12, 13}, codes[3] = {159, 132, 159};
    EXPECT_EQ(0, abMemberListPut(-1, parts, codes, 3));
    // A position of 1 inserts before the old row 1, giving 11, 13, 12, 13, whereas -1 above
    // appends.
    EXPECT_EQ(0, abMemberListPut(1, parts + 2, codes + 2, 1));
    EXPECT_EQ(4, abMemberListRows());
    int32_t p = 0, c = 0;
    abMemberListRow(1, &p, &c);
    EXPECT_EQ(13, p);
    abMemberListSelect(2);
    EXPECT_EQ(2, abMemberListSelected());
    // There are four rows, so 9 lies outside them; the selection is dropped and does not stay at
    // 2.
    abMemberListSelect(9);
    EXPECT_EQ(-1, abMemberListSelected());
    // Takes two rows from row 0 on, 11 and the inserted 13, which leaves 12 and 13.
    abMemberListRemove(0, 2);
    abMemberListRow(0, &p, &c);
    EXPECT_EQ(12, p);
    EXPECT_EQ(132, c);
    std::vector<int32_t> many(100, 5);
    // Two rows are left and 99 more would make 101. The call is refused as a whole: no row is
    // added up to the limit.
    EXPECT_EQ(1, abMemberListPut(-1, many.data(), many.data(), 99));
    EXPECT_EQ(2, abMemberListRows());
    abMemberListSetMode(7);
    EXPECT_EQ(0, abMemberListMode());
    abMemberListSetMode(3);
    EXPECT_EQ(3, abMemberListMode());
    int32_t source = 5, event = 1, what = -1, arg = -1;
    EXPECT_EQ(1, abMemberListEvent(&source, &event, &what, &arg));
    // Leaves no rows behind for whatever uses the list next.
    abMemberListRemove(-1, 0);
    EXPECT_EQ(0, abMemberListRows());
}

}  // namespace members_test
