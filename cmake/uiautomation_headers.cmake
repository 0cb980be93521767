# MinGW-w64 10 has no usable IUIAutomation declarations. The Windows platform library gets them
# generated at build time by widl from the interface definitions that Debian's libwine-dev
# installs (scripts/setup installs it), into a build folder searched before MinGW's own headers,
# together with the interface and class ids. Nothing generated is kept in the repository.
find_program(SESSION_HELPER_WIDL NAMES x86_64-w64-mingw32-widl widl REQUIRED)
find_path(SESSION_HELPER_WINE_IDL_DIR uiautomationclient.idl PATHS /usr/include/wine/wine/windows
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT SESSION_HELPER_WINE_IDL_DIR)
  message(FATAL_ERROR "uiautomationclient.idl not found in /usr/include/wine/wine/windows: "
                      "install libwine-dev (scripts/setup)")
endif()

set(uia_dir ${CMAKE_BINARY_DIR}/generated/uiautomation)
set(uia_outputs)
foreach(name uiautomationcore uiautomationclient)
  add_custom_command(
    OUTPUT ${uia_dir}/${name}.h
    COMMAND ${CMAKE_COMMAND} -E make_directory ${uia_dir}
    COMMAND ${SESSION_HELPER_WIDL} -h -I ${SESSION_HELPER_WINE_IDL_DIR} -o ${uia_dir}/${name}.h
            ${SESSION_HELPER_WINE_IDL_DIR}/${name}.idl
    DEPENDS ${SESSION_HELPER_WINE_IDL_DIR}/${name}.idl
    COMMENT "Generating ${name}.h with widl" VERBATIM)
  list(APPEND uia_outputs ${uia_dir}/${name}.h)
endforeach()
add_custom_command(
  OUTPUT ${uia_dir}/uiautomationclient_i.c
  COMMAND ${CMAKE_COMMAND} -E make_directory ${uia_dir}
  COMMAND ${SESSION_HELPER_WIDL} -u -I ${SESSION_HELPER_WINE_IDL_DIR} -o ${uia_dir}/uiautomationclient_i.c
          ${SESSION_HELPER_WINE_IDL_DIR}/uiautomationclient.idl
  DEPENDS ${SESSION_HELPER_WINE_IDL_DIR}/uiautomationclient.idl
  COMMENT "Generating the UI Automation interface ids with widl" VERBATIM)

target_sources(helper_platform PRIVATE ${uia_outputs} ${uia_dir}/uiautomationclient_i.c)
target_include_directories(helper_platform BEFORE PRIVATE ${uia_dir})
