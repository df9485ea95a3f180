kv_fuzz(booleans_regions LINK kvbooleans)
# The kind tables the program reads at its start, as the engines see them.
if(TARGET fuzz_booleans_regions AND TARGET kv_data_kindtables)
  add_dependencies(fuzz_booleans_regions kv_data_kindtables)
  target_compile_definitions(fuzz_booleans_regions PRIVATE
    KV_KIND_TABLES="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/A7TBL.DAT")
endif()
