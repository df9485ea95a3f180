// QvfApi before the exchange format lands: every entry is the subsystem's
// and answers what its callers take for "not built".
#include <gtest/gtest.h>

#include <cstdint>

#include "kvtest/providerapi.h"
#include "qvf/api.h"
#include "qvf/start.h"

namespace {

TEST(QvfApi, EveryEntryAnswersNotBuiltAndWritesNothing)
{
    kv::lateTable<QvfApi>().install(nullptr);
    kv::qvf::start();
    kvtest::expectAllUnbound<QvfApi>(42);
    const QvfApi& q = kv::qvf::api();
    // The import fails until it is built, so no caller takes it for done.
    EXPECT_EQ(q.ceifil("a.qvb", 5), 3);
    EXPECT_EQ(q.ceofil("", 0), 0);
    q.ceRefreshFrameIds();
    q.ceKeySetsDrop();
    EXPECT_EQ(q.ceoker(0, 1, 2), 1);
    EXPECT_EQ(q.ceoUni(), 1);
    const double stream[2] = {1, 2};
    EXPECT_EQ(q.ceReadMemory(stream, 2), 2);
    int32_t ids[2] = {-1, -1}, count = -1;
    EXPECT_EQ(q.cekget(ids, 2, &count), 2);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(ids[0], -1);
    EXPECT_EQ(q.ceimnt(), 2);
    EXPECT_EQ(q.ceOptionGet(3), 0);
    q.ceOptionSet(3, 1);
    // An import that is not running translates nothing: ids have no copy,
    // packed values stay themselves.
    EXPECT_EQ(q.ceMapId(5), 0);
    EXPECT_EQ(q.ceMapPacked(5), 5);
    EXPECT_EQ(q.ceMapPacked(-7), -7);
    EXPECT_EQ(q.qvtRead, nullptr);
}

}  // namespace
