// Shared by the fuzz entries of the import's figure builders: the kernel
// started once per process, with the point tolerance the import works to.
#pragma once
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"

namespace fuzzsupport {

inline void startImportKernel()
{
    static const bool ready = [] {
        m_adinit();
        m_a6z7es(0.001);
        return true;
    }();
    (void)ready;
}

}  // namespace fuzzsupport
