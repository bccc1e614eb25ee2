# Liberation Sans from Debian's fonts-liberation2, compiled into the core as byte arrays:
# the looks ask for "Arial" and "Helvetica", which Linux machines seldom have.
set(KALORET_FONT_DIR "/usr/share/fonts/truetype/liberation2" CACHE PATH
  "Folder of Liberation Sans (Debian's fonts-liberation2)")

set(KALORET_FONT_FILES "")
set(KALORET_FONT_NAMES "")
foreach(style IN ITEMS Regular Bold Italic BoldItalic)
  set(file "${KALORET_FONT_DIR}/LiberationSans-${style}.ttf")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${file} is missing: install fonts-liberation2 (scripts/setup does)")
  endif()
  list(APPEND KALORET_FONT_FILES "${file}")
  list(APPEND KALORET_FONT_NAMES "liberationSans${style}")
endforeach()

set(KALORET_FONT_SOURCE "${CMAKE_BINARY_DIR}/generated/look/EmbeddedFontData.cpp")
add_custom_command(
  OUTPUT "${KALORET_FONT_SOURCE}"
  COMMAND "${CMAKE_COMMAND}" "-DOUTPUT=${KALORET_FONT_SOURCE}" "-DNAMESPACE=kaloret::embeddedfontdata"
    "-DFILES=${KALORET_FONT_FILES}" "-DNAMES=${KALORET_FONT_NAMES}"
    -P "${CMAKE_SOURCE_DIR}/cmake/EmbedFiles.cmake"
  DEPENDS ${KALORET_FONT_FILES} "${CMAKE_SOURCE_DIR}/cmake/EmbedFiles.cmake"
  COMMENT "Embedding Liberation Sans"
  VERBATIM)
