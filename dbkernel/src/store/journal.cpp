// The undo journal's recorder calls. Until the journal exists no change is
// being recorded, so every call here does nothing and cells are freed at once.
#include "store/kernel.h"

namespace kv::store {

bool a2urecording() { return false; }
void a2uinit(int32_t) {}
void a2uswap(int32_t, int32_t) {}
void a2umove(int32_t, int32_t) {}
void a2uclose(int32_t) {}
int32_t a2uchain() { return pool(1, 9); }
int32_t a2ulistHead() { return 0; }
void a2urput0(int32_t, int32_t, int32_t) {}
void a2urput() {}
void a2urputx() {}
void a2urcre(int32_t) {}
void a2urdel(int32_t) {}
void a2urins(int32_t, int32_t) {}
void a2urcut1(int32_t) {}
void a2urcutl(int32_t) {}

}  // namespace kv::store
