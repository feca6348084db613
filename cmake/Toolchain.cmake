# Compiler, linker and cache settings shared by every target.

find_program(ZESTORY_CCACHE ccache)
if(ZESTORY_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_SOURCE_DIR}/tools/ccache-launch)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_SOURCE_DIR}/tools/ccache-launch)
endif()

find_program(ZESTORY_MOLD mold)
if(ZESTORY_MOLD)
    add_link_options(-fuse-ld=mold)
    # Each file's start-up code (its static initialisers), its rarely run code and the rest are
    # laid out in three groups, as the usual linker lays them. Left beside their files' code,
    # the initialisers that all run at start touched a page in nearly every 64 KiB of the program,
    # and the kernel maps that much around each page touched: 12 of its 14 MB of code were resident
    # before its first frame.
    add_link_options(-Wl,-z,keep-text-section-prefix)
endif()

# Peers must agree on prices and durations: no fused multiply-add, no fast maths.
add_compile_options(-ffp-contract=off -fno-fast-math)
# ccache can only cache precompiled headers when the compiler records them this way.
add_compile_options(-fpch-preprocess)

if(CMAKE_BUILD_TYPE STREQUAL "Release")
    # -O3 makes g++ 12 warn falsely inside its own library.
    set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
    set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
endif()

if(ZESTORY_SANITIZE OR ZESTORY_TSAN)
    # The sanitizers' reports need only functions and line tables. Unoptimised, with full debug
    # information, the checks' data for every inlined template made each test program 1.5 GB and
    # the sanitizer tree 32 GB; -O1 keeps every check, halves the programs and runs them faster.
    set(CMAKE_CXX_FLAGS_DEBUG "-O1 -g1")
    set(CMAKE_C_FLAGS_DEBUG "-O1 -g1")
    # Optimised under the sanitizers' instrumentation, g++ 12 sees values as maybe uninitialised
    # that are not (inside std::optional and std::string); the release tree keeps the warning.
    add_compile_options(-Wno-maybe-uninitialized)
endif()
if(ZESTORY_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(ZESTORY_SANITIZE OR ZESTORY_TSAN)
    # Every test program links the whole game, and the checks' data makes each one large: the
    # tree must still fit on a small build machine. Position-dependent programs need no dynamic
    # relocation for each check's record (a quarter of a program), debug sections are written
    # compressed, and archives only name their objects instead of copying them.
    add_compile_options(-fno-pie -gz)
    add_link_options(-no-pie -gz)
    foreach(lang C CXX)
        set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
        set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
    endforeach()
endif()
if(ZESTORY_TSAN)
    # g++ 12 warns that ThreadSanitizer cannot see std::atomic_thread_fence (used inside Asio);
    # the warning is about the tool, not our code.
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan)
    add_link_options(-fsanitize=thread)
endif()

# Warnings are errors in our own code only; generated code gets zestory_generated_options().
# A shared precompiled header that a target cannot use is a warning, never a failed build.
set(ZESTORY_WARNINGS -Wall -Wextra -Werror -Wno-restrict -Wno-missing-field-initializers -Wno-error=invalid-pch)
