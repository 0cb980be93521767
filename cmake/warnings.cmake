function(session_helper_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
  # GCC 12 reports overlaps that cannot happen inside std::string's operator+ at -O2 and above
  # (GCC bug 105329), which the optimised Windows build hits.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

if(SESSION_HELPER_SANITIZE)
  # Without UndefinedBehaviorSanitizer's vptr check: to look at an object it opens a pipe, so in a
  # process out of descriptors (which the server must survive, and the process tests make happen)
  # it reports the first error category it meets as an object of the wrong type and ends the
  # process. AddressSanitizer still catches every use of a destroyed object.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined -fno-sanitize=vptr)
endif()
if(SESSION_HELPER_THREAD_SANITIZE)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
