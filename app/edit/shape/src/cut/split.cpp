// Splitting figures into their parts, each part a figure of its own filed
// under a copy of the old figure's entry.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "cut_internal.h"
#include "db/attrchange.h"
#include "db/attrstack.h"
#include "db/delete.h"
#include "db/figureread.h"
#include "db/locate.h"
#include "db/stream.h"
#include "edit/notice.h"
#include "hlwa4/record.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "shape/cut.h"

namespace kv::shape::cut {
namespace {

constexpr int32_t kArea = 300000;
constexpr int32_t kGrowth = 10000;
// The work stack's own limit: a figure larger than this cannot be split.
constexpr int64_t kLargestFigure = 40960000;
constexpr int32_t kAttrWords = 200;
// A part that could not be written or filed after others of its figure.
constexpr int32_t kPartLost = 2;

using kv::db::EC;

// New figures waiting for their created notice, with the entries that
// hold them; a failed split takes back those not yet announced.
class Created {
public:
    explicit Created(size_t room) : room_(room < 1 ? 1 : room) {}

    // 0, or the status of a notice sent because the list filled.
    int32_t add(int32_t figure, int32_t entry)
    {
        figures_.push_back(figure);
        entries_.push_back(entry);
        return figures_.size() >= room_ ? flush() : 0;
    }
    int32_t flush()
    {
        if (figures_.empty()) return 0;
        const int32_t r = B0CEE1(figures_.data(), static_cast<int32_t>(figures_.size()));
        figures_.clear();
        entries_.clear();
        return r;
    }
    size_t mark() const { return entries_.size(); }
    // Deletes the entries (with their figures) added since `from`.
    void dropFrom(size_t from)
    {
        if (from < entries_.size())
            b4DeleteTree(entries_.data() + from, static_cast<int32_t>(entries_.size() - from));
        figures_.resize(std::min(from, figures_.size()));
        entries_.resize(std::min(from, entries_.size()));
    }

private:
    size_t room_;
    std::vector<int32_t> figures_, entries_;
};

struct Split {
    Created& created;
    std::vector<int32_t>& split;
    int32_t status = 0;  // a notice that failed while the list filled
};

// One part written as a new figure and filed; false when it could not be.
bool writePart(int32_t old, const double* stream, int32_t words, Split& s, int32_t* figure)
{
    std::vector<double> copy(stream, stream + words);
    int32_t id = 0, position = 0, entry = 0;
    if (figureWriter()(&id, copy.data(), words, &position) != 0 || id <= 0) return false;
    if (b0ReownNewFigure(old, id, &entry) != 0) return false;
    *figure = id;
    const int32_t r = s.created.add(id, entry);
    if (r != 0 && s.status == 0) s.status = r;
    return true;
}

// A polyline into segment pieces, a composite into its sub-elements.
// Returns 0; kPartLost when a part after the first failed.
int32_t splitCurve(int32_t old, const std::vector<double>& figure, int32_t length, const double* curve, Split& s)
{
    const int32_t code = kv::db::headerCode16(curve);
    const int32_t kind = kv::db::kindOf(code), dim = kv::db::dimOf(code);
    const int32_t count = kv::db::headerCount(curve);
    std::vector<std::vector<double>> parts;
    if (kind == EC::OpenPolyline || kind == EC::ClosedPolyline) {
        if (count + 1 <= 2 * dim + 1) return 0;
        std::vector<double> pts(curve + 1, curve + 1 + count - count % dim);
        const double e = eps();
        if (kind == EC::ClosedPolyline) {
            bool apart = false;
            for (int32_t k = 0; k < dim; ++k) apart = apart || std::fabs(pts[pts.size() - dim + k] - pts[k]) > e;
            if (apart) pts.insert(pts.end(), pts.begin(), pts.begin() + dim);
        }
        const double header =
            kv::db::makeHeaderKeepingTag(curve, dim == 2 ? EC::OpenPolyline + EC::Plane2D : EC::OpenPolyline, 2 * dim);
        for (size_t i = 0; i + 2 * dim <= pts.size(); i += dim) {
            std::vector<double> piece(1, header);
            piece.insert(piece.end(), pts.begin() + i, pts.begin() + i + 2 * dim);
            parts.push_back(std::move(piece));
        }
    } else if (kind == EC::CompositeCurve || kind == EC::ClosedCompositeCurve) {
        for (int64_t pos = 1; pos < count + 1;) {
            const int64_t start = pos;
            if (!kv::db::stepElement(curve, count + 1, pos)) return 0;
            parts.emplace_back(curve + start, curve + pos);
        }
    } else {
        return 0;
    }
    const size_t mark = s.created.mark();
    // The parts replace one another in one working copy, so each carries
    // the leading member on from where the last one left it.
    std::vector<double> work = figure;
    work.resize(std::max<size_t>(work.size(), kArea));
    int32_t len = length;
    for (size_t i = 0; i < parts.size(); ++i) {
        b0ReplaceFigureCurve(work.data(), static_cast<int32_t>(work.size()), &len, parts[i].data(),
                             static_cast<int32_t>(parts[i].size()), i == 0 ? 0 : 1);
        int32_t id = 0;
        if (!writePart(old, work.data(), len, s, &id)) {
            if (i == 0) return 0;
            s.created.dropFrom(mark);
            return kPartLost;
        }
        if (i == 0) s.split.push_back(old);
    }
    return 0;
}

// Stream attribute words read as the attribute stack's int32 lists.
std::vector<int32_t> asList(const double* words, int64_t n)
{
    std::vector<int32_t> list(static_cast<size_t>(2 * n));
    std::memcpy(list.data(), words, sizeof(double) * static_cast<size_t>(n));
    return list;
}

// The members of a set, polyface or polyhedron written alone, each with
// the attributes in force where it stands.
class MemberWalk {
public:
    MemberWalk(int32_t old, Split& s) : old_(old), s_(s) {}

    // 0; kPartLost when a member could not be written, filed or given its
    // attributes; 1 the stream is not a set, polyface or polyhedron.
    int32_t run(const double* stream, int32_t length)
    {
        int64_t pos = 0;
        while (pos < length) {
            const double* h = stream + pos;
            const int32_t code = kv::db::headerCode16(h);
            int64_t next = pos;
            if (!kv::db::stepElement(stream, length, next, kv::db::StepRule::SkipBrackets)) return 1;
            if (kv::db::isAttributeCode(code)) {
                gather(pos, next);
            } else if (code == EC::AttrPush) {
                if (!pushBracket(stream, pos, next)) return kPartLost;
            } else if (code == EC::AttrPull) {
                // Nothing is open to pull before the container.
            } else {
                if (!pushRun(stream)) return kPartLost;
                const int32_t kind = kv::db::kindOf(code);
                if (kind != EC::Set && kind != EC::Polyface && kind != EC::Polyhedron) return 1;
                mark_ = s_.created.mark();
                s_.split.push_back(old_);
                if (!members(stream, pos + 1, next)) {
                    s_.created.dropFrom(mark_);
                    return kPartLost;
                }
                return 0;
            }
            pos = next;
        }
        return 1;
    }

private:
    void gather(int64_t from, int64_t to)
    {
        if (runFrom_ < 0) runFrom_ = from;
        runTo_ = to;
    }
    bool pushRun(const double* stream)
    {
        if (runFrom_ < 0) return true;
        const auto list = asList(stream + runFrom_, runTo_ - runFrom_);
        runFrom_ = -1;
        return a7AttrPush(list.data(), static_cast<int32_t>(list.size())) == 0;
    }
    bool pushBracket(const double* stream, int64_t from, int64_t to)
    {
        if (!pushRun(stream)) return false;
        const auto list = asList(stream + from, to - from);
        return a7AttrPush(list.data(), static_cast<int32_t>(list.size())) == 0;
    }
    bool members(const double* stream, int64_t from, int64_t to)
    {
        int64_t pos = from;
        while (pos < to) {
            const double* h = stream + pos;
            const int32_t code = kv::db::headerCode16(h);
            int64_t next = pos;
            if (!kv::db::stepElement(stream, to, next, kv::db::StepRule::SkipBrackets)) return false;
            const int32_t kind = kv::db::kindOf(code);
            if (kv::db::isAttributeCode(code)) {
                gather(pos, next);
            } else if (code == EC::AttrPush) {
                if (!pushBracket(stream, pos, next)) return false;
            } else if (code == EC::AttrPull) {
                int32_t out[kAttrWords], n = 0;
                if (a7AttrPop(out, kAttrWords, &n) != 0) return false;
            } else if (kind == EC::Composite || kind == EC::Set) {
                if (!members(stream, pos + 1, next)) return false;
            } else {
                if (!pushRun(stream)) return false;
                if (!writeMember(h, static_cast<int32_t>(next - pos))) return false;
            }
            pos = next;
        }
        return true;
    }
    bool writeMember(const double* member, int32_t words)
    {
        int32_t figure = 0;
        if (!writePart(old_, member, words, s_, &figure)) return false;
        if (a7AttrDepth() > 0) {
            int32_t list[kAttrWords], n = 0;
            if (a7AttrCurrent(list, kAttrWords, &n) != 0) return false;
            if (n > 0 && a7zchg(figure, list, n) != 0) return false;
            kv::materials::api().bctkln(&figure, 1);
        }
        return true;
    }

    int32_t old_;
    Split& s_;
    int64_t runFrom_ = -1, runTo_ = -1;
    size_t mark_ = 0;
};

// The attribute stack of the caller, saved and emptied for a walk and put
// back afterwards.
class AttrStackAside {
public:
    AttrStackAside() : saved_(kA7AttrSavedWords)
    {
        int32_t n = 0;
        ok_ = a7AttrSave(saved_.data(), static_cast<int32_t>(saved_.size()), &n) == 0;
        n_ = n;
        if (ok_) a7AttrReset();
    }
    ~AttrStackAside()
    {
        if (ok_) a7AttrRestore(saved_.data(), n_);
    }
    bool ok() const { return ok_; }

private:
    std::vector<int32_t> saved_;
    int32_t n_ = 0;
    bool ok_ = false;
};

// Reads a figure whole, growing the area while it does not fit. 0; the
// read's status when it fails; 1 when the area cannot grow any more.
int32_t readWhole(int32_t figure, std::vector<double>& area, int32_t* length)
{
    for (;;) {
        int32_t cursor = 0, n = 0;
        const int32_t r = a7ReadFigure(figure, area.data(), static_cast<int32_t>(area.size()), &n, &cursor);
        if (r == 0 && cursor == 0) {
            *length = n;
            return 0;
        }
        if (r != 0 && r != 1) return r;
        if (static_cast<int64_t>(area.size()) + kGrowth > kLargestFigure) return r == 0 ? 1 : r;
        area.resize(area.size() + kGrowth);
    }
}

}  // namespace
}  // namespace kv::shape::cut

using namespace kv::shape::cut;

extern "C" int32_t B0CUT1(const int32_t* figures, int32_t n)
{
    if (n < 0 || (n > 0 && !figures)) n = 0;
    kv::WorkLevel level("B0CUT1");
    const size_t perFigure = int64_t{n} * 100 > 100000 ? 2 : 100;
    Created created(perFigure * static_cast<size_t>(n));
    std::vector<int32_t> split;
    std::vector<double> area(kArea);
    Split s{created, split};
    kv::shape::CopyFlagsOff flags;
    auto fail = [&](int32_t status) {
        azerr = status;
        return status;
    };
    for (int32_t i = 0; i < n; ++i) {
        const int32_t old = figures[i];
        if (old <= 0 || m_a4gokk(old) <= 0) continue;
        int32_t length = 0;
        const int32_t r = readWhole(old, area, &length);
        if (r == 1) return fail(r);
        if (r != 0 || length < 1) continue;
        int32_t main = 0, lead = 0, curve = 0;
        a7LocateMainElements(area.data(), length, 2, &main, &lead, &curve);
        int32_t status = 0;
        if (curve >= 1 && kv::db::elementFits(area.data(), length, curve - 1)) {
            std::vector<double> figure(area.begin(), area.begin() + length);
            const std::vector<double> member(area.begin() + curve - 1,
                                             area.begin() + curve + kv::db::headerCount(area.data() + curve - 1));
            status = splitCurve(old, figure, length, member.data(), s);
        } else if (curve < 1 && main >= 1) {
            AttrStackAside aside;
            if (!aside.ok()) continue;
            status = MemberWalk(old, s).run(area.data(), length);
            if (status == 1) status = 0;
        }
        if (status != 0) return fail(status);
        if (s.status != 0) return fail(s.status);
    }
    const int32_t deleted = split.empty() ? 0 : B0CEE2(split.data(), static_cast<int32_t>(split.size()));
    if (deleted != 0) return fail(deleted);
    const int32_t r = created.flush();
    if (r != 0) return fail(r);
    return 0;
}
