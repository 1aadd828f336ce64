# The core and its tests as Windows programs (`make test-windows`): mingw-w64 through
# cmake/mingw-w64-x86_64.cmake, run under Wine. No Qt for Windows is at hand here, so the
# window is not built; its resources (icon, version) are, so that windres checks them.
#
# Included twice from CMakeLists.txt: first for what the core links (FOLIMAR_WINDOWS_PART
# unset), then, once the core is known, for the tests and the resources.

if(NOT FOLIMAR_WINDOWS_PART)
    set(FOLIMAR_WINDOWS_PART targets)
    if(NOT WIN32)
        message(FATAL_ERROR "FOLIMAR_CORE_ONLY is the Windows build: "
                            "configure with -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake")
    endif()
    enable_language(RC)

    # libsodium, built from Debian's source package by scripts/build-sodium-windows.
    set(FOLIMAR_SODIUM_PREFIX "" CACHE PATH "Where the Windows libsodium is installed")
    if(NOT EXISTS ${FOLIMAR_SODIUM_PREFIX}/lib/libsodium.a)
        message(FATAL_ERROR "no libsodium.a under FOLIMAR_SODIUM_PREFIX '${FOLIMAR_SODIUM_PREFIX}'")
    endif()
    add_library(folimar_sodium STATIC IMPORTED)
    set_target_properties(folimar_sodium PROPERTIES
        IMPORTED_LOCATION ${FOLIMAR_SODIUM_PREFIX}/lib/libsodium.a
        INTERFACE_INCLUDE_DIRECTORIES ${FOLIMAR_SODIUM_PREFIX}/include
        # Linked in, not imported from a DLL.
        INTERFACE_COMPILE_DEFINITIONS SODIUM_STATIC
        # Its random numbers come from the system's (advapi32).
        INTERFACE_LINK_LIBRARIES advapi32)

    # The code page 932 tables come from a generator built for this machine.
    set(FOLIMAR_CP932_GENERATOR "" CACHE FILEPATH "gen_cp932_tables built for the build machine")
    if(NOT EXISTS "${FOLIMAR_CP932_GENERATOR}")
        message(FATAL_ERROR "FOLIMAR_CP932_GENERATOR '${FOLIMAR_CP932_GENERATOR}' does not exist")
    endif()
    add_executable(gen_cp932_tables IMPORTED)
    set_target_properties(gen_cp932_tables PROPERTIES IMPORTED_LOCATION ${FOLIMAR_CP932_GENERATOR})

    # The window files the folders name are not built here.
    add_library(folimar_ui STATIC EXCLUDE_FROM_ALL)
    return()
endif()

# The program's resources, compiled by windres on their own: the window they belong to
# needs Qt.
add_library(folimar_resources OBJECT ${CMAKE_BINARY_DIR}/generated/Folimar.rc)

if(NOT BUILD_TESTING)
    return()
endif()

# GoogleTest from Debian's sources, built once in this build folder.
set(FOLIMAR_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${FOLIMAR_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

enable_testing()
# Wine in a prefix of this build folder's own, quiet, and with no display: the tests are
# console programs. Mono and Gecko are never asked for.
find_program(FOLIMAR_WINE NAMES wine64 wine PATHS /usr/lib/wine /usr/lib64/wine REQUIRED)
set(FOLIMAR_WINE_ENVIRONMENT
    WINEPREFIX=${CMAKE_BINARY_DIR}/wine
    WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml=
    DISPLAY=)

# One program per core test file, each run whole: every Wine start costs a second or so,
# which one start per test case would pay hundreds of times.
file(GLOB_RECURSE FOLIMAR_WINDOWS_TEST_SOURCES CONFIGURE_DEPENDS tests/*Test.cpp)
list(FILTER FOLIMAR_WINDOWS_TEST_SOURCES EXCLUDE REGEX "GuiTest\\.cpp$")
# Linux's alone: the real program's command line (the program needs Qt); what a save
# keeps of owner, group, mode bits, ACLs, extended attributes and hard links, and saves
# in place (none of which a Windows save has); saves killed at random (fork, SIGSTOP).
list(FILTER FOLIMAR_WINDOWS_TEST_SOURCES EXCLUDE REGEX "/(ProgramTest|FileKeptTest|SaveKillTest)\\.cpp$")
file(GLOB FOLIMAR_CORE_TEST_SUPPORT CONFIGURE_DEPENDS tests/support/core/*.cpp)
foreach(source ${FOLIMAR_WINDOWS_TEST_SOURCES})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source} ${FOLIMAR_CORE_TEST_SUPPORT})
    target_include_directories(${name} PRIVATE tests)
    target_link_libraries(${name} PRIVATE folimar_core GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        FOLIMAR_FIXTURES="Z:${CMAKE_SOURCE_DIR}/tests/fixtures")
    folimar_warnings(${name})
    target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-O0>)
    add_test(NAME windows.${name} COMMAND ${FOLIMAR_WINE} $<TARGET_FILE:${name}>)
    set_tests_properties(windows.${name} PROPERTIES
        ENVIRONMENT "${FOLIMAR_WINE_ENVIRONMENT}" FIXTURES_REQUIRED wine_prefix)
endforeach()

# The prefix is made once, before any test runs in it.
add_test(NAME windows.prefix COMMAND ${FOLIMAR_WINE} wineboot --init)
set_tests_properties(windows.prefix PROPERTIES
    ENVIRONMENT "${FOLIMAR_WINE_ENVIRONMENT}" FIXTURES_SETUP wine_prefix)
