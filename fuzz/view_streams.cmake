kv_fuzz(view_streams LINK kvgraphics)
if(TARGET fuzz_view_streams AND TARGET kv_data_kindtables)
  add_dependencies(fuzz_view_streams kv_data_kindtables)
  target_compile_definitions(fuzz_view_streams PRIVATE
    KV_KIND_TABLES="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/A7TBL.DAT")
endif()
