# zestory_module(NAME [FOLDERS f...] [DEPS targets...] [PUBLIC_LIBS libs...] [TEST_LIBS libs...])
#
# Makes the library `zestory_NAME` from every .cpp below src/NAME (or below each of
# FOLDERS), and a test program `F_tests` from every .cpp below tests/F for each folder F.
# Adding a file edits no list: CMake re-globs. Includes are written from src/. A main.cpp is
# left out: it is a program, made by the folder's own CMakeLists.txt.
function(zestory_module name)
    cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS;PUBLIC_LIBS;TEST_LIBS" ${ARGN})
    if(NOT ARG_FOLDERS)
        set(ARG_FOLDERS ${name})
    endif()
    set(sources)
    foreach(folder IN LISTS ARG_FOLDERS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
        list(APPEND sources ${found})
    endforeach()
    # A folder's main.cpp is a program of its own, which the folder's CMakeLists.txt makes.
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    # Components and assets register themselves from their own source files, which nothing
    # else may reference: the archive `zestory_NAME_code` is therefore always linked whole,
    # through the interface target `zestory_NAME` that everything else links to.
    set(target zestory_${name})
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    if(sources)
        set(code ${target}_code)
        add_library(${code} STATIC ${sources})
        target_include_directories(${code} PUBLIC ${CMAKE_SOURCE_DIR}/src)
        target_compile_options(${code} PRIVATE ${ZESTORY_WARNINGS})
        target_link_libraries(${code} PUBLIC ${ARG_DEPS} ${ARG_PUBLIC_LIBS})
        if(name STREQUAL "engine")
            set_property(GLOBAL PROPERTY ZESTORY_ENGINE_LIBS ${ARG_PUBLIC_LIBS})
            zestory_use_pch(${code} lib DEPS zestory_engine)
        else()
            zestory_use_pch(${code} lib DEPS ${ARG_DEPS})
        endif()
        target_link_libraries(${target} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${code}>")
    else()
        target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${ARG_PUBLIC_LIBS})
    endif()
    zestory_note_engine_user(${target} ${ARG_DEPS})
    foreach(folder IN LISTS ARG_FOLDERS)
        zestory_tests(${folder} ${target} ${ARG_TEST_LIBS})
    endforeach()
endfunction()

# zestory_tests(NAME libs...): the test program of tests/NAME, if that folder has sources.
function(zestory_tests name)
    set(tdir ${CMAKE_SOURCE_DIR}/tests/${name})
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${tdir}/*.cpp)
    if(NOT tests)
        return()
    endif()
    add_executable(${name}_tests ${tests})
    target_include_directories(${name}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
    target_compile_options(${name}_tests PRIVATE ${ZESTORY_WARNINGS})
    target_link_libraries(${name}_tests PRIVATE ${ARGN} zestory_test_support GTest::gtest GTest::gmock)
    zestory_use_pch(${name}_tests tests DEPS ${ARGN})
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        PROPERTIES ENVIRONMENT "ZESTORY_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# Options for code that protoc writes: no -Werror there.
function(zestory_generated_options target)
    target_compile_options(${target} PRIVATE -w)
endfunction()
