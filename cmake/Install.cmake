# The game as a desktop install: the --help text and the manual page, where the installed
# program finds its assets, the install rules, the Debian package (CPack), and the suite's
# checks of all three. Included at the end of CMakeLists.txt.
#
#   cmake --install build [--prefix DIR]     bin/thisgame, share/thisgame/{assets,tour.script},
#                                            the menu entry, its icons, the AppStream file, the
#                                            manual page and the Debian copyright and changelog
#   scripts/package                          out/thisgame_<version>_<arch>.deb
include(GNUInstallDirs)

# The store id the main menu's rate button opens (game/menus/MainMenu.h) names the menu entry,
# the icon and the AppStream file; the title is the one the main menu shows.
set(THISGAME_APP_ID com.tallowby.marbletopdiner)
set(THISGAME_TITLE "Marble Top Diner")
set(THISGAME_SUMMARY "Cooking game for young children")
set(THISGAME_HOMEPAGE "https://play.google.com/store/apps/details?id=${THISGAME_APP_ID}")
set(THISGAME_MAINTAINER "thisgame maintainers <maintainers@users.noreply.c-seed-ce65fd82.example>"
    CACHE STRING "The Debian package's maintainer: name <address>")
set(THISGAME_SCREENSHOT_BASE "https://example.com/thisgame/screenshots"
    CACHE STRING "Where the screenshots the AppStream file names are published (scripts/package puts them in out/screenshots)")
# The system's DejaVu fonts: the asset generator copies them into the build's assets; the
# install links to them instead (Debian's fonts-dejavu-core), the fonts being no part of ours.
set(THISGAME_SYSTEM_FONT_DIR /usr/share/fonts/truetype/dejavu)

# `cmake --install` and cpack install what is built and never start a build themselves: the
# suite makes the package while its other tests run, and scripts/package builds only what
# the package holds (the target installed_files).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(THISGAME_PACKAGE_FILES ${CMAKE_BINARY_DIR}/package)
find_program(GZIP_EXECUTABLE gzip REQUIRED)

# ---- --help and the manual page, from desktop/help.txt -----------------------
set(HELP_INC ${CMAKE_BINARY_DIR}/generated/desktop/Help.inc)
set(MAN_PAGE ${THISGAME_PACKAGE_FILES}/thisgame.6)
add_custom_command(
  OUTPUT ${HELP_INC} ${MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/desktop
          ${THISGAME_PACKAGE_FILES}
  COMMAND Python3::Interpreter -B ${CMAKE_SOURCE_DIR}/desktop/help.py
          ${CMAKE_SOURCE_DIR}/desktop/help.txt --include ${HELP_INC} --man ${MAN_PAGE}
          --version ${PROJECT_VERSION}
  DEPENDS ${CMAKE_SOURCE_DIR}/desktop/help.py ${CMAKE_SOURCE_DIR}/desktop/help.txt
  COMMENT "Writing the --help text and the manual page")
target_sources(thisgame PRIVATE ${HELP_INC})

# ---- where the installed program finds its assets -----------------------------
# Relative to the program's own folder, so a moved prefix still finds them.
file(RELATIVE_PATH installed_assets ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/thisgame/assets)
target_compile_definitions(thisgame PRIVATE THISGAME_INSTALLED_ASSETS="${installed_assets}")

# ---- what the install holds besides the program and its assets ----------------
# The release date the changelog and the AppStream file give: the commit's, so two builds of
# one commit make the same package; today outside a git checkout.
set(release_time "")
if(GIT_EXECUTABLE)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE release_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(release_time)
  set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${release_time})
endif()
string(TIMESTAMP THISGAME_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP THISGAME_RELEASE_STAMP "%a, %d %b %Y %H:%M:%S +0000" UTC)
if(release_time)
  set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
endif()

set(PACKAGE_SOURCES ${CMAKE_SOURCE_DIR}/desktop/package)
configure_file(${PACKAGE_SOURCES}/thisgame.desktop.in
               ${THISGAME_PACKAGE_FILES}/${THISGAME_APP_ID}.desktop @ONLY)
configure_file(${PACKAGE_SOURCES}/thisgame.metainfo.xml.in
               ${THISGAME_PACKAGE_FILES}/${THISGAME_APP_ID}.metainfo.xml @ONLY)
configure_file(${PACKAGE_SOURCES}/changelog.in ${THISGAME_PACKAGE_FILES}/changelog @ONLY)

# Debian wants the manual page and the changelog compressed, without a time stamp.
set(compressed ${THISGAME_PACKAGE_FILES}/compressed)
add_custom_command(
  OUTPUT ${compressed}/thisgame.6.gz ${compressed}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed}
  COMMAND ${CMAKE_COMMAND} -E copy ${MAN_PAGE} ${THISGAME_PACKAGE_FILES}/changelog ${compressed}
  COMMAND ${GZIP_EXECUTABLE} -9nf ${compressed}/thisgame.6 ${compressed}/changelog
  DEPENDS ${MAN_PAGE} ${THISGAME_PACKAGE_FILES}/changelog
  COMMENT "Compressing the manual page and the changelog")
add_custom_target(package_files ALL DEPENDS ${compressed}/thisgame.6.gz ${compressed}/changelog.gz)

# ---- install rules --------------------------------------------------------------
add_custom_target(installed_files)
add_dependencies(installed_files thisgame assets package_files)
install(TARGETS thisgame RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package's) drops the compiler's notes too, as Debian's own tools do.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
                execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                  --remove-section=.note
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/thisgame\")
              endif()")
set(share ${CMAKE_INSTALL_DATADIR}/thisgame)
# The built assets without the generator's bookkeeping, the icons (they go to the theme) and
# the copied fonts (linked below).
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/ DESTINATION ${share}/assets
        PATTERN .manifest-index.json EXCLUDE
        PATTERN .stamp EXCLUDE
        REGEX "/assets/(icons|fonts)$" EXCLUDE)
install(CODE "set(FONT_LINK_DIR \"${share}/assets/fonts\")
              set(BUILT_FONT_DIR \"${CMAKE_BINARY_DIR}/assets/fonts\")
              set(SYSTEM_FONT_DIR \"${THISGAME_SYSTEM_FONT_DIR}\")"
        SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallFontLinks.cmake)
# The shipped tour plays without its `expect looks` lines: the golden pictures they compare
# against are the suite's and stay with the sources.
set(tour_source ${CMAKE_SOURCE_DIR}/scripts/demo/tour.script)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tour_source})
file(READ ${tour_source} tour_text)
string(REGEX REPLACE "(^|\n)expect looks [^\n]*" "" tour_text "${tour_text}")
file(WRITE ${CMAKE_BINARY_DIR}/package/tour.script "${tour_text}")
install(FILES ${CMAKE_BINARY_DIR}/package/tour.script DESTINATION ${share})
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${THISGAME_PACKAGE_FILES}/${THISGAME_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${THISGAME_PACKAGE_FILES}/${THISGAME_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${compressed}/thisgame.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PACKAGE_SOURCES}/copyright ${compressed}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# ---- the Debian package ------------------------------------------------------------
# A package installs under /usr whatever prefix the build was configured with.
set(CPACK_GENERATOR DEB)
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_NAME thisgame)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${THISGAME_SUMMARY}")
set(CPACK_PACKAGE_CONTACT "${THISGAME_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl and SDL's image, mixer and font libraries are loaded at their first call, not linked
# (engine/platform/LazyLibrary.h names the same sonames), so shlibdeps cannot see them: the
# packages that hold them here are named beside the fonts the links need.
set(thisgame_depends fonts-dejavu-core)
foreach(soname libcurl.so.4 libSDL2_image-2.0.so.0 libSDL2_mixer-2.0.so.0 libSDL2_ttf-2.0.so.0)
  execute_process(COMMAND dpkg-query --search "*/${soname}" OUTPUT_VARIABLE owner
                  ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX MATCH "^[^:, ]+" owner "${owner}")
  if(owner)
    list(APPEND thisgame_depends ${owner})
  else()
    message(WARNING "no installed package holds ${soname}: the package will not depend on it")
  endif()
endforeach()
list(REMOVE_DUPLICATES thisgame_depends)
string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_DEPENDS "${thisgame_depends}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${THISGAME_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION "${THISGAME_TITLE}: a touch game for children aged three to six, in four short
levels that tell one story: shopping for the ingredients, cleaning the kitchen,
making a candy step by step and dressing up a party room. A hint hand shows
what to touch; nothing needs reading. It plays in a window, the mouse being
the finger.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# ---- checks in the suite -----------------------------------------------------------
# An install into a folder of its own under a prefix other than the package's, played from
# another folder: the program finds the assets the install put beside it, and nothing of the
# build tree. The installed menu entry and AppStream file must pass their validators.
set(staged ${CMAKE_BINARY_DIR}/install-check)
set(staged_prefix /opt/thisgame)
add_test(NAME Install.IntoAFolder
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DSTAGE=${staged}
                 -DPREFIX=${staged_prefix} -P ${CMAKE_SOURCE_DIR}/cmake/InstallStage.cmake)
# Every install writes the build's install_manifest.txt.
set_tests_properties(Install.IntoAFolder PROPERTIES FIXTURES_SETUP installed
                     RESOURCE_LOCK install_manifest)
set(check_install ${CMAKE_SOURCE_DIR}/tests/install/check_install.py)
add_test(NAME Install.PlaysTheTourFromAnotherFolder
         COMMAND Python3::Interpreter -B ${check_install} tour ${staged}${staged_prefix}
                 ${THISGAME_APP_ID})
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
find_program(APPSTREAMCLI appstreamcli REQUIRED)
add_test(NAME Install.MenuEntryIsValid
         COMMAND ${DESKTOP_FILE_VALIDATE}
                 ${staged}${staged_prefix}/${CMAKE_INSTALL_DATADIR}/applications/${THISGAME_APP_ID}.desktop)
# The AppStream file, with the menu entry it launches beside it in the tree.
add_test(NAME Install.AppStreamFileIsValid
         COMMAND ${APPSTREAMCLI} validate-tree --no-net --explain ${staged}${staged_prefix})
set_tests_properties(Install.PlaysTheTourFromAnotherFolder Install.MenuEntryIsValid
                     Install.AppStreamFileIsValid PROPERTIES FIXTURES_REQUIRED installed)
# The package itself (not in the sanitizer build: it checks packaging, which that build shares).
if(NOT SANITIZE)
  add_test(NAME Package.HoldsExactlyTheGame
           COMMAND Python3::Interpreter -B ${check_install} package ${CMAKE_CPACK_COMMAND}
                   ${CMAKE_BINARY_DIR} ${CMAKE_INSTALL_BINDIR}
                   ${PROJECT_VERSION} ${THISGAME_APP_ID})
  set_tests_properties(Package.HoldsExactlyTheGame PROPERTIES RESOURCE_LOCK install_manifest)
endif()
