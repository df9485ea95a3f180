// The MPX import's layer dialog.
//
// Invariants
//  - Every way out closes the sub-window that was opened.
//  - The marks shown are always the entries' import marks; a name changes
//    only by an accepted, non-empty key-in.
#include "jww/mpxdialog.h"

#include <vector>

#include "hlwad/worklevel.h"
#include "jww/frame.h"
#include "jww/options.h"
#include "layers/importdialog.h"

namespace {

constexpr int32_t kNoLayer = 3206;

}  // namespace

int32_t bjmlhyo(const char* name, int32_t length, MpxLayerEntry* entries, int32_t count)
{
    kv::WorkLevel level("bjmlhyo");
    std::vector<kv::layers::ImportLayerRow> rows;
    for (int32_t i = 0; i < count; ++i) rows.push_back({entries[i].name, &entries[i].importMark});
    // Every entry takes part, imported or not: the names become layers of
    // one group either now or in a later import.
    const kv::layers::ImportLayerList list{
        .window = kMpxDialogWindow,
        .name = {1, 1},
        .mark = {2, 1},
        .number = {4, 1},
        .numberLeft = false,
        .filePrefix = "MPX : ",
        .title = "ＭＰＸ入力",
        .refuse = [](const char* text) { kv::jww::report(kBjMpx, text); },
        .noneMarked = [] { kv::jww::report(kBjMpx, "bjmlhyo", kNoLayer, 0, "読み込むレイヤーがありません。"); },
        .option = nullptr,
    };
    return kv::layers::importRunLayerList(kv::jww::jwwDialogIo(), list, rows, name, length);
}
