kv_fuzz(line_end_markers LINK kvgraphics)
if(TARGET fuzz_line_end_markers AND TARGET kv_data_kindtables)
  add_dependencies(fuzz_line_end_markers kv_data_kindtables)
  target_compile_definitions(fuzz_line_end_markers PRIVATE
    KV_KIND_TABLES="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/A7TBL.DAT")
endif()
