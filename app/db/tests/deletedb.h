// Shared set-up of the delete tests: the drawing with its schema and set
// store, and hand-made kinds whose relation fields the delete follows.
#pragma once
#include <vector>

#include "accessdb.h"
#include "db/copyqueue.h"
#include "db/delete.h"
#include "db/relations.h"
#include "db/setstore.h"
#include "hlwa4/recordlayer.h"
#include "kindbuilder.h"

namespace accesstest {

using Words = std::vector<int32_t>;

constexpr int32_t kOwner = 200;   // a figure kind: 5 owned child, 6 reference, 8 referenced by, 42 entity

class Delete : public AccessDatabase {
protected:
    void SetUp() override
    {
        AccessDatabase::SetUp();
        kv::db::resetRelationTables();
        b4DbInit();
        accesstest::KindBuilder()
            .kind(kOwner, {{5, 0, 1, 1}, {6, 8, 1, 0}, {8, 6, 1, 0}, {42, 43, 1, 0}})
            .kind(201, {{5, 5, 3, 1}})   // a chain of figures held at word 5
            .kind(202, {{5, 5, 2, 0}})   // a member of such a chain, its triple at word 5
            .install();
        ASSERT_EQ(b5init(), 0);
    }
    void TearDown() override
    {
        b5term(2);
        b4DeleteListenerSet(0, 0);
        b4DeleteListenerSet(1, 0);
        kv::db::clearKindTables();
        kv::db::resetRelationTables();
        b4DbTerm();
        AccessDatabase::TearDown();
    }
    static int32_t figure(int32_t code = kOwner)
    {
        int32_t id = 0;
        EXPECT_EQ(m_a4cd(&id), 0);
        m_a4pci1(id, 1);
        m_a4pci2(id, code);
        return id;
    }
    static bool alive(int32_t id) { return m_a4vc(id) == 1; }
    static int32_t del(Words ids) { return b4DeleteTree(ids.data(), static_cast<int32_t>(ids.size())); }
};

}  // namespace accesstest
