kv_fuzz(fittings_run LINK kvfittings kvgraphics)
if(TARGET fuzz_fittings_run)
  target_compile_definitions(fuzz_fittings_run PRIVATE KV_FUZZ_PROGRAMS="${PROJECT_SOURCE_DIR}/data/cmdlang/B1MAIN.SRC")
endif()
