# Precompiled headers, shared between targets with REUSE_FROM: one takes 75 MB or more, so
# there are two per build tree. zestory_pch_lib serves the module libraries, zestory_pch_tests
# (the same plus GoogleTest) the test programs. Only <...> headers go in: a header of ours
# would be named by this checkout's absolute path, and other checkouts would miss the cache.
set(ZESTORY_PCH_HEADERS
    <algorithm> <array> <chrono> <cmath> <coroutine> <cstdint> <cstring> <exception> <functional>
    <map> <memory> <optional> <span> <stdexcept> <string> <string_view> <tuple> <type_traits>
    <unordered_map> <utility> <variant> <vector>)

add_library(zestory_pch_lib OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch_holder.cpp)
target_compile_options(zestory_pch_lib PRIVATE ${ZESTORY_WARNINGS})
target_precompile_headers(zestory_pch_lib PRIVATE ${ZESTORY_PCH_HEADERS})

add_library(zestory_pch_tests OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch_holder.cpp)
target_compile_options(zestory_pch_tests PRIVATE ${ZESTORY_WARNINGS})
target_link_libraries(zestory_pch_tests PRIVATE GTest::gtest GTest::gmock)
target_precompile_headers(zestory_pch_tests PRIVATE ${ZESTORY_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

# zestory_use_pch(TARGET lib|tests): compiles TARGET with the shared header of that kind.
function(zestory_use_pch target kind)
    target_precompile_headers(${target} REUSE_FROM zestory_pch_${kind})
endfunction()
