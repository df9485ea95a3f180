// Database files kept as compressed containers: expanded when opened,
// coded back when closed.
#include "codec/container.h"
#include "file/internal.h"
#include "file/filetable.h"
#include "hlwa4/fileio.h"
#include "kvsys/path.h"

namespace kv::file {

int32_t expandOnOpen(const char* name, int32_t number, const int32_t* /*words*/) {
    // The expansion reads the container itself and renames the plain file
    // over it, so our descriptor on the old file goes first.
    m_aiccls0(number);
    return kv::codec::expandContainerFile(kv::file::nativeName(name));
}

int32_t codeOnClose(const char* name) { return kv::codec::codeContainerFile(kv::file::nativeName(name)); }

}  // namespace kv::file
