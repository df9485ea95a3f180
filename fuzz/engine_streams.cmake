kv_fuzz(engine_streams LINK kvgraphics)
if(TARGET fuzz_engine_streams AND TARGET kv_data_kindtables)
  add_dependencies(fuzz_engine_streams kv_data_kindtables)
  target_compile_definitions(fuzz_engine_streams PRIVATE
    KV_KIND_TABLES="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/A7TBL.DAT")
endif()
