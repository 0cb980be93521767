# One library per subsystem folder. A library sees only the headers of its own folder and of the
# libraries it names in USES (and theirs, transitively): each gets a folder of links to exactly
# those headers as its include root, so an include against the layering fails to compile.
#
#   session_helper_layer(<target> FOLDER <folder under src> [USES <targets>...])
#
# The folder's own .cpp files are the library's sources; without any it is an interface library.
# Subfolders are not part of it (they are libraries of their own).
function(session_helper_layer target)
  cmake_parse_arguments(arg "" "FOLDER" "USES" ${ARGN})
  set(folder ${PROJECT_SOURCE_DIR}/src/${arg_FOLDER})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)

  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${arg_FOLDER})
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${arg_FOLDER}/${name} SYMBOLIC)
  endforeach()

  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${arg_USES})
    session_helper_warnings(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${root})
    target_link_libraries(${target} INTERFACE ${arg_USES})
  endif()
endfunction()
