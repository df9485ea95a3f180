kv_fuzz(dimensions LINK kvgraphics)
if(TARGET fuzz_dimensions AND TARGET kv_data_kindtables)
  add_dependencies(fuzz_dimensions kv_data_kindtables)
  target_compile_definitions(fuzz_dimensions PRIVATE
    KV_KIND_TABLES="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/A7TBL.DAT")
endif()
