kv_fuzz(print_render LINK kvoutput kvview kvwindow)
if(TARGET fuzz_print_render AND TARGET kv_data_kindtables)
  add_dependencies(fuzz_print_render kv_data_kindtables)
  target_compile_definitions(fuzz_print_render PRIVATE
    KV_KIND_TABLES="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/A7TBL.DAT")
endif()
