# Run by the install rules: the asset folder's fonts become links to the system's copies
# (Debian's fonts-dejavu-core), which the build copied in. Relative when the link and the font
# share a top-level folder (/usr), as Debian wants, so the link holds inside a package too;
# absolute otherwise (a prefix such as /opt/thisgame). Takes FONT_LINK_DIR (under the prefix),
# BUILT_FONT_DIR (the fonts the build copied) and SYSTEM_FONT_DIR.
set(dir "${CMAKE_INSTALL_PREFIX}/${FONT_LINK_DIR}")
string(REGEX MATCH "^/[^/]+" link_top "${dir}")
string(REGEX MATCH "^/[^/]+" font_top "${SYSTEM_FONT_DIR}")
file(GLOB fonts RELATIVE "${BUILT_FONT_DIR}" "${BUILT_FONT_DIR}/*")
foreach(font ${fonts})
  if(NOT EXISTS "${SYSTEM_FONT_DIR}/${font}")
    message(FATAL_ERROR "${SYSTEM_FONT_DIR}/${font}: no such system font to link to")
  endif()
  if(link_top STREQUAL font_top)
    file(RELATIVE_PATH target "${dir}" "${SYSTEM_FONT_DIR}/${font}")
  else()
    set(target "${SYSTEM_FONT_DIR}/${font}")
  endif()
  message(STATUS "Linking: $ENV{DESTDIR}${dir}/${font} -> ${target}")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${dir}")
  file(CREATE_LINK "${target}" "$ENV{DESTDIR}${dir}/${font}" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${dir}/${font}")
endforeach()
