kv_fuzz(window_script LINK kvforms kvtest)
if(TARGET fuzz_window_script)
  target_compile_definitions(fuzz_window_script PRIVATE
    KV_PROGRAM_SOURCE="${CMAKE_SOURCE_DIR}/data/cmdlang/B1MAIN.SRC")
endif()
