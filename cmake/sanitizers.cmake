if(LUMORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang 14 cannot emit coroutines with both the indirect-call check and coverage
    # instrumentation ("Cannot represent a difference across sections").
    add_compile_options(-fno-sanitize=function)
  endif()
endif()

if(LUMORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "LUMORA_FUZZ needs clang (libFuzzer)")
  endif()
endif()

# Libraries get the fuzzers' coverage instrumentation; each fuzz target links the driver.
function(lumora_fuzz_coverage target)
  if(LUMORA_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# lumora_fuzz_target(name source... LIBS lib...)
function(lumora_fuzz_target name)
  if(NOT LUMORA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(FT "" "" "LIBS" ${ARGN})
  add_executable(${name} ${FT_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${FT_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  lumora_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY LUMORA_FUZZ_TARGETS ${name})
endfunction()
