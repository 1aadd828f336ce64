# The test suites; included only when BUILD_TESTING is on.
file(GLOB_RECURSE FOLIMAR_TEST_SOURCES CONFIGURE_DEPENDS tests/*Test.cpp)
set(FOLIMAR_GUI_TEST_SOURCES ${FOLIMAR_TEST_SOURCES})
list(FILTER FOLIMAR_GUI_TEST_SOURCES INCLUDE REGEX "GuiTest\\.cpp$")
set(FOLIMAR_CORE_TEST_SOURCES ${FOLIMAR_TEST_SOURCES})
list(FILTER FOLIMAR_CORE_TEST_SOURCES EXCLUDE REGEX "GuiTest\\.cpp$")
# tests/support/ helps the window tests; tests/support/core/ the others.
file(GLOB FOLIMAR_CORE_TEST_SUPPORT CONFIGURE_DEPENDS tests/support/core/*.cpp)
file(GLOB FOLIMAR_GUI_TEST_SUPPORT CONFIGURE_DEPENDS tests/support/*.cpp)

add_executable(folimar_core_tests ${FOLIMAR_CORE_TEST_SOURCES} ${FOLIMAR_CORE_TEST_SUPPORT})
target_include_directories(folimar_core_tests PRIVATE tests)
target_link_libraries(folimar_core_tests PRIVATE folimar_core GTest::gtest GTest::gmock GTest::gtest_main)
target_compile_definitions(folimar_core_tests PRIVATE
    FOLIMAR_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
folimar_warnings(folimar_core_tests)
# Tests need no more optimisation than a debugger's; -O0 compiles them much faster.
target_compile_options(folimar_core_tests PRIVATE $<$<CONFIG:Release>:-O0>)
gtest_discover_tests(folimar_core_tests DISCOVERY_TIMEOUT 60)

if(FOLIMAR_GUI_TEST_SOURCES)
    add_executable(folimar_gui_tests ${FOLIMAR_GUI_TEST_SOURCES} ${FOLIMAR_GUI_TEST_SUPPORT})
    set_target_properties(folimar_gui_tests PROPERTIES AUTOMOC ON)
    target_include_directories(folimar_gui_tests PRIVATE tests)
    target_link_libraries(folimar_gui_tests PRIVATE folimar_ui Qt6::Test GTest::gtest GTest::gmock)
    target_compile_definitions(folimar_gui_tests PRIVATE
        FOLIMAR_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
    folimar_warnings(folimar_gui_tests)
    target_compile_options(folimar_gui_tests PRIVATE $<$<CONFIG:Release>:-O0>)
    gtest_discover_tests(folimar_gui_tests DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()


# The real program's command line: help, version and errors without a display.
add_dependencies(folimar_core_tests Folimar)
target_compile_definitions(folimar_core_tests PRIVATE FOLIMAR_PROGRAM="$<TARGET_FILE:Folimar>")

# The desktop entry and the metainfo as the desktop's own validators read them.
add_test(NAME DesktopEntry.PassesDesktopFileValidate
         COMMAND desktop-file-validate ${CMAKE_SOURCE_DIR}/resources/linux/${FOLIMAR_APP_ID}.desktop)
set_tests_properties(DesktopEntry.PassesDesktopFileValidate PROPERTIES
                     FAIL_REGULAR_EXPRESSION "error|warning")
add_test(NAME Metainfo.PassesAppstreamValidate
         COMMAND appstreamcli validate --no-net
                 ${CMAKE_SOURCE_DIR}/resources/linux/${FOLIMAR_APP_ID}.metainfo.xml)
set_tests_properties(Metainfo.PassesAppstreamValidate PROPERTIES
                     FAIL_REGULAR_EXPRESSION "[0-9]+ warning|error")

# The folders' layers: each file includes only from its own folder and those below.
add_test(NAME Layers.IncludeOnlyDownward
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
                 -P ${CMAKE_SOURCE_DIR}/tools/CheckLayers.cmake)


# Every source file as .clang-format has it. One version formats the tree, so that
# two developers' formatters do not fight over it.
find_program(FOLIMAR_CLANG_FORMAT NAMES clang-format-19)
file(GLOB_RECURSE FOLIMAR_FORMATTED_SOURCES CONFIGURE_DEPENDS
     src/*.h src/*.cpp tests/*.h tests/*.cpp bench/*.h bench/*.cpp fuzz/*.cpp tools/*.cpp)
if(FOLIMAR_CLANG_FORMAT)
    add_test(NAME Format.ClangFormat
             COMMAND ${FOLIMAR_CLANG_FORMAT} --dry-run -Werror ${FOLIMAR_FORMATTED_SOURCES}
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
else()
    add_test(NAME Format.ClangFormat
             COMMAND ${CMAKE_COMMAND} -E echo "clang-format-19 is missing: scripts/install-deps test")
    set_tests_properties(Format.ClangFormat PROPERTIES WILL_FAIL ON)
endif()
