# Compares `klv --list-unbound` with the checked-in list, so that binding an
# entry, or forgetting to, shows as a change of tests/data/unbound.txt.
# Regenerate it with: klv --list-unbound > tests/data/unbound.txt
execute_process(COMMAND ${KLV} --list-unbound OUTPUT_VARIABLE got RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "klv --list-unbound ended with ${status}")
endif()
file(READ ${LIST} expected)
if(NOT got STREQUAL expected)
  file(WRITE ${OUT} "${got}")
  message(FATAL_ERROR "the unbound entries differ from ${LIST}; the program's list is in ${OUT}. "
                      "Regenerate with: klv --list-unbound > tests/data/unbound.txt")
endif()
