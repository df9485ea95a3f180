kv_fuzz(container_expand LINK hlwa4)
if(TARGET fuzz_container_expand)
  # The container procedures are hidden inside the library: compile them in.
  file(GLOB codec_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/dbkernel/src/codec/*.cpp)
  target_sources(fuzz_container_expand PRIVATE ${codec_srcs})
  target_include_directories(fuzz_container_expand PRIVATE ${CMAKE_SOURCE_DIR}/dbkernel/src)
endif()
