// The figure store's seam to the record trees.
#include "db/treehooks.h"

#include "db/copyqueue.h"
#include "db/delete.h"
#include "hlwaz/latebound.h"

namespace kv::db {
namespace {

const DbTreeHooks kRealTree = {b4DeleteTree, b4MarkedOwner};
DbTreeHooks gTree = kRealTree;

}  // namespace

const DbTreeHooks& treeHooks() { return gTree; }

void setTreeHooks(const DbTreeHooks* hooks) { kv::lateInstall(gTree, hooks, kRealTree); }

}  // namespace kv::db
