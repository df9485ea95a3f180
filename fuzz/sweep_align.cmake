kv_fuzz(sweep_align LINK kvfiggen)
if(TARGET fuzz_sweep_align)
  # The alignment is the sweep command's own step: its header is the library's.
  target_include_directories(fuzz_sweep_align PRIVATE ${CMAKE_SOURCE_DIR}/app/edit/figgen/src)
  target_compile_definitions(fuzz_sweep_align PRIVATE KV_KIND_TABLES="${CMAKE_BINARY_DIR}/bin/A7TBL.DAT")
  if(TARGET kv_data_kindtables)
    add_dependencies(fuzz_sweep_align kv_data_kindtables)
  endif()
endif()
