kv_fuzz(hatch_elements LINK kvgraphics kvsolid)
if(TARGET fuzz_hatch_elements AND TARGET kv_data_kindtables)
  add_dependencies(fuzz_hatch_elements kv_data_kindtables)
  target_compile_definitions(fuzz_hatch_elements PRIVATE
    KV_KIND_TABLES="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/A7TBL.DAT")
endif()
