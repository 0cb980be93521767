# Third-party libraries, gathered behind interface targets by what uses them:
# helper_deps (threads, nlohmann::json, xxHash's header) for every layer, helper_jpeg_deps
# (libjpeg-turbo) for the image pipeline, helper_http_deps (Boost.Asio and Boost.Beast) for the
# HTTP layer and the tests.
add_library(helper_deps INTERFACE)
add_library(helper_jpeg_deps INTERFACE)
add_library(helper_http_deps INTERFACE)
find_package(Threads REQUIRED)
target_link_libraries(helper_deps INTERFACE Threads::Threads)
# Asio and Beast are compiled once, in http/asio_library.cpp and http/beast_library.cpp, instead
# of in every file that includes them.
target_compile_definitions(helper_http_deps INTERFACE BOOST_ASIO_SEPARATE_COMPILATION
                                                      BOOST_BEAST_SEPARATE_COMPILATION)

if(CMAKE_CROSSCOMPILING AND WIN32)
  # Header-only Boost, nlohmann::json and xxHash are reached through a folder of links, so that
  # the Linux system include folder never shadows MinGW's own C headers.
  set(link_root ${CMAKE_BINARY_DIR}/host-headers)
  file(MAKE_DIRECTORY ${link_root})
  foreach(lib boost nlohmann xxhash.h)
    if(NOT EXISTS /usr/include/${lib})
      message(FATAL_ERROR "/usr/include/${lib} is missing; run scripts/setup")
    endif()
    if(NOT EXISTS ${link_root}/${lib})
      file(CREATE_LINK /usr/include/${lib} ${link_root}/${lib} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(helper_deps SYSTEM INTERFACE ${link_root})
  target_compile_definitions(helper_deps INTERFACE UNICODE _UNICODE _WIN32_WINNT=0x0A00 WINVER=0x0A00
                                                   WIN32_LEAN_AND_MEAN NOMINMAX BOOST_ALL_NO_LIB)
  include(cmake/libjpeg_turbo_mingw.cmake)
  target_link_libraries(helper_jpeg_deps INTERFACE jpeg_static_mingw)
  target_link_libraries(helper_http_deps INTERFACE ws2_32 mswsock)
  target_link_options(helper_deps INTERFACE -static)
else()
  find_package(Boost 1.74 REQUIRED)
  find_package(nlohmann_json 3.10 REQUIRED)
  find_package(JPEG REQUIRED)
  # xxHash is used header-only (XXH_INLINE_ALL in common/hash128.cpp); Debian ships no CMake
  # package of it, vcpkg's port installs the same header.
  find_path(XXHASH_INCLUDE_DIR xxhash.h REQUIRED)
  target_include_directories(helper_deps SYSTEM INTERFACE ${XXHASH_INCLUDE_DIR})
  target_link_libraries(helper_deps INTERFACE nlohmann_json::nlohmann_json)
  target_link_libraries(helper_http_deps INTERFACE Boost::headers)
  target_link_libraries(helper_jpeg_deps INTERFACE JPEG::JPEG)
endif()
target_link_libraries(helper_http_deps INTERFACE helper_deps)
target_link_libraries(helper_jpeg_deps INTERFACE helper_deps)
