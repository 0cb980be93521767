# libjpeg-turbo for the Windows build. Debian ships no MinGW package of it, so its Debian source
# package (upstream sources plus Debian's patches) is cross-compiled once as a static library with
# the SIMD code, into a cache that outlives any one build folder. Needs `apt-get source` to work
# (a deb-src entry, added by scripts/setup), nasm and the MinGW toolchain of this build.
#
# Provides the imported target `jpeg_static_mingw` (libjpeg API: jpeglib.h, jconfig.h).

set(SESSION_HELPER_DEPS_DIR "${PROJECT_SOURCE_DIR}/build/deps"
    CACHE PATH "Cache of third-party libraries cross-built for Windows")

set(jpeg_cache ${SESSION_HELPER_DEPS_DIR}/libjpeg-turbo-mingw)
set(jpeg_prefix ${jpeg_cache}/install)
set(jpeg_complete ${jpeg_prefix}/.complete)

# Runs one step of the cache build; its output goes to a log that a failure points at.
function(jpeg_build_step name)
  set(log ${jpeg_cache}/${name}.log)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${jpeg_cache} RESULT_VARIABLE result OUTPUT_FILE ${log}
                  ERROR_FILE ${log})
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "libjpeg-turbo for Windows: step '${name}' failed (${result}); see ${log}")
  endif()
endfunction()

function(build_jpeg_cache)
  message(STATUS "libjpeg-turbo for Windows: cross-building into ${jpeg_cache} (once)")
  file(REMOVE_RECURSE ${jpeg_cache}/download ${jpeg_cache}/build ${jpeg_prefix})
  file(MAKE_DIRECTORY ${jpeg_cache}/download)

  set(fetch_log ${jpeg_cache}/fetch.log)
  execute_process(COMMAND apt-get source --download-only libjpeg-turbo WORKING_DIRECTORY ${jpeg_cache}/download
                  RESULT_VARIABLE fetched OUTPUT_FILE ${fetch_log} ERROR_FILE ${fetch_log})
  file(GLOB dsc ${jpeg_cache}/download/libjpeg-turbo_*.dsc)
  if(NOT fetched EQUAL 0 OR NOT dsc)
    message(FATAL_ERROR "libjpeg-turbo for Windows: `apt-get source libjpeg-turbo` failed; it needs a deb-src "
                        "entry for bookworm main (run scripts/setup). See ${fetch_log}")
  endif()

  # dpkg-source applies Debian's patches and leaves a copy of the tarball beside the tree.
  set(source ${jpeg_cache}/download/source)
  jpeg_build_step(unpack dpkg-source --no-check -x ${dsc} ${source})
  jpeg_build_step(
    configure ${CMAKE_COMMAND} -S ${source} -B ${jpeg_cache}/build -G ${CMAKE_GENERATOR}
    -DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM} -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=${jpeg_prefix} -DENABLE_SHARED=OFF -DENABLE_STATIC=ON
    -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DWITH_TURBOJPEG=OFF)
  jpeg_build_step(build ${CMAKE_COMMAND} --build ${jpeg_cache}/build -j 2)
  jpeg_build_step(install ${CMAKE_COMMAND} --install ${jpeg_cache}/build)
  file(TOUCH ${jpeg_complete})
  file(REMOVE_RECURSE ${jpeg_cache}/download ${jpeg_cache}/build)
endfunction()

if(NOT EXISTS ${jpeg_complete})
  file(MAKE_DIRECTORY ${jpeg_cache})
  # Two build folders configured at once must not build the cache twice into the same place.
  file(LOCK ${jpeg_cache} DIRECTORY GUARD FILE TIMEOUT 900)
  if(NOT EXISTS ${jpeg_complete})
    build_jpeg_cache()
  endif()
  file(LOCK ${jpeg_cache} DIRECTORY RELEASE)
endif()

add_library(jpeg_static_mingw STATIC IMPORTED GLOBAL)
set_target_properties(jpeg_static_mingw PROPERTIES IMPORTED_LOCATION ${jpeg_prefix}/lib/libjpeg.a
                                                   INTERFACE_INCLUDE_DIRECTORIES ${jpeg_prefix}/include)
