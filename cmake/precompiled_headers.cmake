# Whole-tree builds (CI, scripts/test) precompile the headers nearly every translation unit
# parses: the standard library, nlohmann/json (engine/content/type_builder.h brings it into
# most sources) and, for the tests, GoogleTest and gMock. Off for day-to-day builds, where a
# forgotten include should still fail to compile.
option(LUMORA_PCH "Precompile the widely included headers" OFF)

set(LUMORA_PCH_HEADERS
    <algorithm> <array> <chrono> <cmath> <cstddef> <cstdint> <cstdlib> <cstring> <filesystem>
    <fstream> <functional> <map> <memory> <optional> <span> <string> <string_view>
    <unordered_map> <utility> <variant> <vector> <nlohmann/json.hpp>)
set(LUMORA_PCH_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)

# lumora_precompiled_headers(target [TESTS]): TESTS adds the GoogleTest headers.
function(lumora_precompiled_headers target)
  if(NOT LUMORA_PCH)
    return()
  endif()
  cmake_parse_arguments(PCH "TESTS" "" "" ${ARGN})
  set(headers ${LUMORA_PCH_HEADERS})
  if(PCH_TESTS)
    list(APPEND headers ${LUMORA_PCH_TEST_HEADERS})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Without the timestamp the .pch is the same bytes on every build, so ccache can hit the
    # sources that include it (ccache also needs sloppiness = pch_defines,time_macros).
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()
