# Writes Version.inc with the project version and, when the sources are a git checkout, the
# commit. Run at every build; the file is replaced only when its text changes, so a new commit
# rebuilds one small object and an unchanged tree rebuilds nothing.
#   cmake -DOUT=... -DVERSION=... -DSOURCE_DIR=... [-DGIT=...] -P Version.cmake
set(commit "")
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed)
    set(commit "${head}")
  endif()
endif()
file(WRITE ${OUT}.new "#define THISGAME_VERSION \"${VERSION}\"\n#define THISGAME_COMMIT \"${commit}\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUT}.new ${OUT})
file(REMOVE ${OUT}.new)
