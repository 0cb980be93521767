# The Windows resources of session-helper.exe: version information, the application icon (drawn
# at build time by res/make_icon.py) and the manifest (common controls 6 and nothing else).
enable_language(RC)

find_program(SESSION_HELPER_HOST_PYTHON NAMES python3 HINTS /usr/bin REQUIRED)

set(resource_dir ${CMAKE_BINARY_DIR}/res)
set(icon_path ${resource_dir}/session-helper.ico)
set(manifest_path ${PROJECT_SOURCE_DIR}/res/session-helper.manifest)
configure_file(${PROJECT_SOURCE_DIR}/res/session_helper.rc.in ${resource_dir}/session_helper.rc @ONLY)

add_custom_command(OUTPUT ${icon_path}
                   COMMAND ${SESSION_HELPER_HOST_PYTHON} ${PROJECT_SOURCE_DIR}/res/make_icon.py ${icon_path}
                   DEPENDS ${PROJECT_SOURCE_DIR}/res/make_icon.py
                   COMMENT "Drawing the application icon")
set_source_files_properties(${resource_dir}/session_helper.rc PROPERTIES OBJECT_DEPENDS
                                                                          "${icon_path};${manifest_path}")

# A library of its own, so the resource compiler never sees the C++ warning flags and include
# folders of the program's targets.
add_library(session_helper_resources OBJECT ${resource_dir}/session_helper.rc ${icon_path})
target_link_libraries(session-helper PRIVATE session_helper_resources)
