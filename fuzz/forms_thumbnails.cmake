kv_fuzz(forms_thumbnails LINK kvforms)
if(TARGET fuzz_forms_thumbnails AND TARGET kv_data_kindtables)
  add_dependencies(fuzz_forms_thumbnails kv_data_kindtables)
  target_compile_definitions(fuzz_forms_thumbnails PRIVATE
    KV_KIND_TABLES="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/A7TBL.DAT")
endif()
