# The Windows tests, run under Wine in a virtual X display (CTest label `wine`):
# - windows_tests.exe: GoogleTest tests of the Win32 platform code, from tests/windows/*.cpp;
# - one CTest test per tests/wine/test_*.py: Python unittest files that drive session-helper.exe
#   and fixture-app.exe from Linux through tests/wine/wine_harness.py.
# Included from tests/CMakeLists.txt.

# GoogleTest cross-built from Debian's sources (package googletest).
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

file(GLOB windows_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/windows/*.cpp)
# The portable tests of the JPEG bytes a reply carries, built with the Windows toolchain and its
# libjpeg-turbo too: the kept encoding, the strips and base64 byte for byte.
set(portable_exactness_tests unit/kept_jpeg_encoding_test.cpp unit/jpeg_strips_test.cpp unit/base64_test.cpp)
list(TRANSFORM portable_exactness_tests PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
add_executable(windows_tests ${windows_test_sources} ${portable_exactness_tests})
target_include_directories(windows_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(windows_tests PRIVATE helper_test_headers helper_platform helper_core gmock gtest gtest_main version)
set_target_properties(windows_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
session_helper_warnings(windows_tests)

find_program(SESSION_HELPER_HOST_PYTHON NAMES python3 HINTS /usr/bin REQUIRED)
set(wine_test_dir ${CMAKE_CURRENT_SOURCE_DIR}/wine)
set(wine_test_environment
    SESSION_HELPER_EXE=$<TARGET_FILE:session-helper> FIXTURE_APP_EXE=$<TARGET_FILE:fixture-app>
    WINDOWS_TESTS_EXE=$<TARGET_FILE:windows_tests> LOOPBACK_GET_EXE=$<TARGET_FILE:loopback-get>
    PYTHONDONTWRITEBYTECODE=1 PYTHONUNBUFFERED=1)

add_test(NAME windows_tests COMMAND ${SESSION_HELPER_HOST_PYTHON} ${wine_test_dir}/run_under_wine.py
                                    $<TARGET_FILE:windows_tests> --gtest_color=no)
set_tests_properties(windows_tests PROPERTIES LABELS wine TIMEOUT 900 ENVIRONMENT "${wine_test_environment}")

file(GLOB wine_test_files CONFIGURE_DEPENDS ${wine_test_dir}/test_*.py)
foreach(test_file IN LISTS wine_test_files)
  get_filename_component(module ${test_file} NAME_WE)
  add_test(NAME wine_${module} COMMAND ${SESSION_HELPER_HOST_PYTHON} -m unittest -v ${module}
           WORKING_DIRECTORY ${wine_test_dir})
  set_tests_properties(wine_${module} PROPERTIES LABELS wine TIMEOUT 900 ENVIRONMENT "${wine_test_environment}")
endforeach()
