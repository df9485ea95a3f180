kv_fuzz(text_elements LINK kvgraphics)
if(TARGET fuzz_text_elements AND TARGET kv_data_kindtables)
  add_dependencies(fuzz_text_elements kv_data_kindtables)
  target_compile_definitions(fuzz_text_elements PRIVATE
    KV_KIND_TABLES="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/A7TBL.DAT")
endif()
