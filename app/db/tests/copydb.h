// Shared set-up of the record-copy tests: the drawing (current) and a
// second drawing to copy into, both with their schema, the relation tables
// at their start values, hand-made kinds with copy flags, and helpers that
// build records and run the walk.
#pragma once
#include <algorithm>
#include <memory>
#include <vector>

#include "accessdb.h"
#include "db/copyqueue.h"
#include "db/recordcopy.h"
#include "db/relations.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recordlayer.h"
#include "kindbuilder.h"

namespace accesstest {

using Ids = std::vector<int32_t>;

// Kinds of the copy tests.
constexpr int32_t kHolder = 210;    // 5 owned figure (follow 1/1, link), 6 reference (no follow, link),
                                    // 8 entity reference (follow 2/2 = mode 3 only)
constexpr int32_t kPairMember = 211;   // 5 membership in the chains of kPairOwner (class 2, follow, link)
constexpr int32_t kPairOwner = 212;    // 5 the chain of its members (class 3, follow, link)
constexpr int32_t kPlaced = 213;       // reals: point at 1, vector at 7; field 13 the coordinate system

class CopyDatabase : public AccessDatabase {
protected:
    void SetUp() override
    {
        AccessDatabase::SetUp();
        other_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("o"));
        kv::db::resetRelationTables();
        makeCurrent(target());
        b4DbInit();
        makeCurrent(drawing());
        b4DbInit();
        FigureServices s = shellServices();
        kv::db::setFigureServices(&s);
        KindBuilder()
            .kind(kHolder, {{5, 0, 1, 1, 1, 1, 1}, {6, 8, 1, 0, 0, 0, 1}, {8, 60, 1, 0, 2, 2, 0}})
            .kind(kPairMember, {{5, 5, 2, 0, 1, 1, 1}})
            .kind(kPairOwner, {{5, 5, 3, 1, 1, 1, 1}})
            .install();
    }
    void TearDown() override
    {
        a5CopyEnd();
        a5CopySetDbs(0, 0);
        makeCurrent(drawing());
        kv::db::clearKindTables();
        kv::db::resetRelationTables();
        b4DbTerm();
        other_.reset();
        AccessDatabase::TearDown();
    }
    int32_t target() const { return other_->id(); }

    static int32_t figure(int32_t code)
    {
        int32_t id = 0;
        EXPECT_EQ(m_a4cd(&id), 0);
        m_a4pci1(id, 1);
        m_a4pci2(id, code);
        return id;
    }
    static bool queued(int32_t id) { return m_a4gc(id, 4) < 0; }
    // The ids of the queue in order (copy entries).
    static Ids queueIds()
    {
        Ids ids;
        kv::db::copyForEachWord([&, phase = 0](int32_t w) mutable {
            if (phase == 0) ids.push_back(w);
            phase = (phase + 1) % 3;
        });
        return ids;
    }
    // Opens a session inside the drawing (or into the target), adds the
    // roots and walks; the walk's status.
    static int32_t walk(int32_t mode, Ids roots)
    {
        a5CopyBeginLocal();
        EXPECT_EQ(a5CopyAddRoots2(roots.data(), static_cast<int32_t>(roots.size())), 0);
        return b4CopyQueue(mode);
    }
    int32_t walkInto(Ids roots)
    {
        a5CopySetDbs(drawing(), target());
        a5CopyBegin();
        EXPECT_EQ(a5CopyAddRoots(roots.data(), static_cast<int32_t>(roots.size())), 0);
        return b4CopyQueue(1);
    }
    static void end()
    {
        a5CopyUnmark();
        a5CopyEnd();
    }
    // The copy of a record after pass 1.
    static int32_t copyOf(int32_t id) { return -m_a4gc(id, 4); }

    std::unique_ptr<kvtest::ScratchDatabase> other_;
};

}  // namespace accesstest
