kv_fuzz(kind_source LINK kvdb)
if(TARGET fuzz_kind_source)
  target_compile_definitions(fuzz_kind_source PRIVATE
    KV_PROGRAM_SOURCE="${CMAKE_SOURCE_DIR}/data/cmdlang/B1MAIN.SRC")
endif()
