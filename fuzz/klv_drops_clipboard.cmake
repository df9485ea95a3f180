kv_fuzz(klv_drops_clipboard LINK klvservices)
if(TARGET fuzz_klv_drops_clipboard)
  target_include_directories(fuzz_klv_drops_clipboard PRIVATE ${PROJECT_SOURCE_DIR}/app/klv)
endif()
