# What `cmake --install` puts under the prefix: the program (self-contained, so it
# works from any folder), its manual page, and beside the README the licence, the
# word list's notice and the changelog.
include(GNUInstallDirs)

# The manual page carries the version and the word list this build was made with,
# and says whether that list's notice is installed.
if(ZAV_WORDS_NOTICE)
  get_filename_component(_notice_name "${ZAV_WORDS_NOTICE}" NAME)
  set(ZAV_MAN_NOTICE "Its copyright and permission notice is installed with the program, as\n.IR ${_notice_name} .")
else()
  set(ZAV_MAN_NOTICE "No copyright notice was given for it when the program was built, so none is installed.")
endif()
configure_file(${PROJECT_SOURCE_DIR}/docs/zavcheck.1.in ${PROJECT_BINARY_DIR}/zavcheck.1 @ONLY)
# The package's changelog: this version's entry, from the maintainer.
set(ZAV_PACKAGE_MAINTAINER "ZAVcheck developers <zavcheck@example.org>" CACHE STRING
    "The Debian package's maintainer: name <address>")
configure_file(${PROJECT_SOURCE_DIR}/cmake/changelog.in ${PROJECT_BINARY_DIR}/changelog @ONLY)
# Installed compressed, as Debian keeps manual pages and changelogs; -n leaves the
# name and time out, so that the same text gives the same bytes.
find_program(ZAV_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/zavcheck.1.gz ${PROJECT_BINARY_DIR}/changelog.gz
  COMMAND ${ZAV_GZIP} -9nkf ${PROJECT_BINARY_DIR}/zavcheck.1 ${PROJECT_BINARY_DIR}/changelog
  DEPENDS ${PROJECT_BINARY_DIR}/zavcheck.1 ${PROJECT_BINARY_DIR}/changelog
  COMMENT "Compressing the manual page and the changelog"
  VERBATIM)
add_custom_target(compressed_docs ALL DEPENDS ${PROJECT_BINARY_DIR}/zavcheck.1.gz ${PROJECT_BINARY_DIR}/changelog.gz)

# The package's copyright file: who holds what, then the word list's notice word
# for word, as its permission asks.
set(_copyright "zavcheck: a word checker with its word list compiled into the program.\n\n")
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" _licence)
string(APPEND _copyright "The program: Copyright the ZAVcheck developers, under the MIT licence:\n\n")
string(APPEND _copyright "${_licence}\n")
string(APPEND _copyright "The word list compiled into the program: ")
string(APPEND _copyright "${ZAV_WORDS_NAME}, ${ZAV_WORDS_RIGHTS}.\n")
if(ZAV_WORDS_NOTICE)
  file(READ "${ZAV_WORDS_NOTICE}" _notice)
  string(APPEND _copyright "Its copyright and permission notice, also in ${_notice_name} beside this file, follows.\n\n")
  string(APPEND _copyright "${_notice}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ZAV_WORDS_NOTICE}")
else()
  string(APPEND _copyright "No copyright notice was given for it when the program was built.\n")
endif()
# Written through a copy, so that an unchanged text keeps its time stamp.
file(WRITE ${PROJECT_BINARY_DIR}/copyright.new "${_copyright}")
configure_file(${PROJECT_BINARY_DIR}/copyright.new ${PROJECT_BINARY_DIR}/copyright COPYONLY)

install(TARGETS zavcheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A static program, with the reason, for lintian (which checks the Debian package).
if(ZAV_STATIC AND NOT ZAV_SANITIZE)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          RENAME zavcheck)
endif()
install(FILES ${PROJECT_BINARY_DIR}/zavcheck.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/copyright
              ${PROJECT_BINARY_DIR}/changelog.gz ${ZAV_WORDS_NOTICE}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
