// Linked into every fuzz entry: a fatal stop of the libraries is a finding.
//
// The libraries' own stop (m_azxxx in the base library) writes its report and
// ends the process with exit code 1, which a coverage fuzzer takes for an
// ordinary end and so never keeps the input. This definition in the entry's
// executable is found ahead of the base library's (the libraries reach the
// stop through the dynamic linker, or link it here directly), and aborts with
// the call stack instead.
#include <sanitizer/common_interface_defs.h>

#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"), noreturn)) void m_azxxx(void)
{
    std::fputs("fuzz: fatal stop\n", stderr);
    __sanitizer_print_stack_trace();
    std::abort();
}
