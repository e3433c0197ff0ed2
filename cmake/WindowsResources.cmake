# The Windows resources of a program: its icon, version information from the
# project version, the manifest (common controls 6) and the toolkit's own
# resources (cursors and bitmaps its controls load by name).
#
#   add_windows_resources(<target> ICON <name> PRODUCT <text> DESCRIPTION <text>)
#
# ICON names packaging/icons/<name>.ico. The resource script is compiled on
# its own, so that none of the program's compile definitions reach windres.
function(add_windows_resources target)
  cmake_parse_arguments(RC "" "ICON;PRODUCT;DESCRIPTION" "" ${ARGN})
  set(RC_PROGRAM ${target})
  set(RC_ICON_FILE ${PROJECT_SOURCE_DIR}/packaging/icons/${RC_ICON}.ico)
  set(RC_MANIFEST_FILE ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  set(RC_MANIFEST_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
  set(RC_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest.in ${RC_MANIFEST_FILE} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  add_library(${target}_resources OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  # wx/msw/wx.rc and the headers it includes.
  target_include_directories(${target}_resources PRIVATE $<TARGET_PROPERTY:wx_gui,INTERFACE_INCLUDE_DIRECTORIES>)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}.rc PROPERTIES
    OBJECT_DEPENDS "${RC_ICON_FILE};${RC_MANIFEST_FILE}")
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:${target}_resources>)
endfunction()
