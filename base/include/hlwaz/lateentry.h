// One entry of a late-bound table replaced at once, the others kept: a
// double for one routine.
//
//   kv::setLateEntry(&GraphicsApi::agExpand, fakeExpansion);
//
// Installing the null table (kv::lateTable<Api>().install(nullptr)) puts the
// defaults back.
#pragma once

#include <type_traits>

#include "hlwaz/latebound.h"

namespace kv {

template <class Api, class Entry>
void setLateEntry(Entry Api::*entry, std::type_identity_t<Entry> routine)
{
    Api table = lateTable<Api>().get();
    table.*entry = routine;
    lateTable<Api>().install(&table);
}

}  // namespace kv
