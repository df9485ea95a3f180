kv_fuzz(key_file LINK hlwa4)
if(TARGET fuzz_key_file)
  # The damage goes into cells through the store's own routines: the store,
  # record, journal, key and record-layer sources are compiled in, as the
  # journal tests do, so that every call meets one cache.
  file(GLOB key_srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/dbkernel/src/store/*.cpp ${CMAKE_SOURCE_DIR}/dbkernel/src/journal/*.cpp
       ${CMAKE_SOURCE_DIR}/dbkernel/src/record/*.cpp ${CMAKE_SOURCE_DIR}/dbkernel/src/keys/*.cpp
       ${CMAKE_SOURCE_DIR}/dbkernel/src/recordlayer/*.cpp)
  target_sources(fuzz_key_file PRIVATE ${key_srcs})
  target_include_directories(fuzz_key_file PRIVATE ${CMAKE_SOURCE_DIR}/dbkernel/src)
endif()
