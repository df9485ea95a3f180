kv_fuzz(codec_streams LINK hlwa4)
if(TARGET fuzz_codec_streams)
  # The container procedures are hidden inside the library: compile them in.
  file(GLOB codec_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/dbkernel/src/codec/*.cpp)
  target_sources(fuzz_codec_streams PRIVATE ${codec_srcs})
  target_include_directories(fuzz_codec_streams PRIVATE ${CMAKE_SOURCE_DIR}/dbkernel/src)
endif()
