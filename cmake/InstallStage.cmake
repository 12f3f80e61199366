# The suite's install: the build installed afresh into STAGE (as DESTDIR) under PREFIX.
#   cmake -DBUILD_DIR=... -DSTAGE=... -DPREFIX=... -P InstallStage.cmake
file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE}
                        ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "installing ${BUILD_DIR} into ${STAGE}${PREFIX} failed")
endif()
