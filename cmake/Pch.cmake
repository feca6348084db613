# Precompiled headers, shared between targets with REUSE_FROM. One takes 75 MB or more, so a
# build tree has a few: for the module libraries and for the test programs, each in a plain
# flavour and in one for the engine and everything above it, whose libraries (SDL and others)
# add compile definitions that a header must be made with. Only <...> headers go in: a header
# of ours would be named by this checkout's absolute path, and other checkouts would miss the
# cache. A target that cannot use its header after all compiles without it, with a warning.
set(ZESTORY_PCH_HEADERS
    <algorithm> <array> <chrono> <cmath> <coroutine> <cstdint> <cstring> <exception> <functional>
    <map> <memory> <optional> <span> <stdexcept> <string> <string_view> <tuple> <type_traits>
    <unordered_map> <utility> <variant> <vector>)
set_property(GLOBAL PROPERTY ZESTORY_ENGINE_USERS zestory_engine)

# The holder of one flavour: an object library whose one source compiles the header.
function(zestory_pch_holder flavour kind)
    set(holder zestory_pch_${flavour}_${kind})
    if(TARGET ${holder})
        return()
    endif()
    add_library(${holder} OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch_holder.cpp)
    target_compile_options(${holder} PRIVATE ${ZESTORY_WARNINGS})
    set(headers ${ZESTORY_PCH_HEADERS})
    if(flavour STREQUAL "engine")
        # The engine's outside libraries, whose definitions its users compile with.
        get_property(engine_libs GLOBAL PROPERTY ZESTORY_ENGINE_LIBS)
        target_link_libraries(${holder} PRIVATE ${engine_libs})
    endif()
    if(kind STREQUAL "tests")
        target_link_libraries(${holder} PRIVATE GTest::gtest GTest::gmock)
        list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
    endif()
    target_precompile_headers(${holder} PRIVATE ${headers})
endfunction()

# zestory_use_pch(TARGET lib|tests [DEPS targets...]): compiles TARGET with the shared header of
# that kind, in the engine flavour when TARGET is the engine or builds on it.
function(zestory_use_pch target kind)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    get_property(users GLOBAL PROPERTY ZESTORY_ENGINE_USERS)
    set(flavour plain)
    foreach(dep IN LISTS ARG_DEPS)
        if(dep IN_LIST users)
            set(flavour engine)
        endif()
    endforeach()
    zestory_pch_holder(${flavour} ${kind})
    target_precompile_headers(${target} REUSE_FROM zestory_pch_${flavour}_${kind})
endfunction()

# Notes that module library `target` builds on the engine when one of `deps` does.
function(zestory_note_engine_user target)
    get_property(users GLOBAL PROPERTY ZESTORY_ENGINE_USERS)
    foreach(dep IN LISTS ARGN)
        if(dep IN_LIST users)
            set_property(GLOBAL APPEND PROPERTY ZESTORY_ENGINE_USERS ${target})
            return()
        endif()
    endforeach()
endfunction()

zestory_pch_holder(plain lib)
zestory_pch_holder(plain tests)
