# Compares a listing of klv (OPTION: --list-unbound, the default, or
# --list-bindings) with the checked-in list, so that binding an entry, or
# forgetting to, shows as a change of tests/data/unbound.txt, and binding it
# somewhere else as a change of tests/data/bindings.txt. Regenerate with:
#   klv --list-unbound > tests/data/unbound.txt
#   klv --list-bindings > tests/data/bindings.txt
if(NOT OPTION)
  set(OPTION --list-unbound)
endif()
execute_process(COMMAND ${KLV} ${OPTION} OUTPUT_VARIABLE got RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "klv ${OPTION} ended with ${status}")
endif()
if(OPTION STREQUAL "--list-bindings")
  # Every entry is bound once (or wrapped by a chain), each through KV_BIND.
  if(got MATCHES " rebinds\n")
    string(REGEX MATCHALL "[^\n]* rebinds\n" twice "${got}")
    message(FATAL_ERROR "entries bound a second time:\n${twice}")
  endif()
  if(got MATCHES "(^|\n)[^ \n]+ \\? ")
    string(REGEX MATCHALL "[^\n]+ \\? [^\n]*\n" unnamed "${got}")
    message(FATAL_ERROR "entries bound without KV_BIND:\n${unnamed}")
  endif()
endif()
file(READ ${LIST} expected)
if(NOT got STREQUAL expected)
  file(WRITE ${OUT} "${got}")
  message(FATAL_ERROR "the listing of klv ${OPTION} differs from ${LIST}; the program's list is in ${OUT}. "
                      "Regenerate with: klv ${OPTION} > ${LIST}")
endif()
