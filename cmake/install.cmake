# What `cmake --install` puts under the prefix: the program (self-contained, so it
# works from any folder), its manual page, and beside the README the licence, the
# notices of the lexicons' word lists and the changelog.
include(GNUInstallDirs)

# TEXT as a line of troff's running text: a backslash written as one, and a start
# that cannot be taken for a request.
function(zav_troff_text out text)
  string(REPLACE "\\" "\\e" text "${text}")
  set(${out} "\\&${text}" PARENT_SCOPE)
endfunction()

# The manual page carries the version and the lexicons this build was made with, and
# says which notices are installed.
set(ZAV_MAN_LEXICONS "")
foreach(_lexicon IN LISTS ZAV_LEXICON_SET)
  zav_troff_text(_title "${ZAV_LEXICON_${_lexicon}_TITLE}")
  zav_troff_text(_rights "${ZAV_LEXICON_${_lexicon}_RIGHTS}")
  zav_troff_text(_licence "${ZAV_LEXICON_${_lexicon}_LICENCE}")
  string(APPEND ZAV_MAN_LEXICONS ".TP\n.B ${_lexicon}\n${_title},\n${_rights};\nlicence: ${_licence}.\n")
  if(_lexicon STREQUAL ZAV_DEFAULT_LEXICON)
    string(APPEND ZAV_MAN_LEXICONS "The default.\n")
  endif()
  if(ZAV_LEXICON_${_lexicon}_NOTICE)
    string(APPEND ZAV_MAN_LEXICONS "Its notice is installed with the program, as\n.IR ${ZAV_LEXICON_${_lexicon}_NOTICE_NAME} .\n")
  else()
    string(APPEND ZAV_MAN_LEXICONS "No copyright notice was given for it when the program was built, so none is installed.\n")
  endif()
endforeach()
if(ZAV_GPL_LEXICONS)
  string(REPLACE ";" ", " _gpl "${ZAV_GPL_LEXICONS}")
  set(ZAV_MAN_LICENCE ".PP\nWith ${_gpl} compiled in, this build of the program is distributed under the\nGNU General Public License\n(${ZAV_PROGRAM_LICENCE}).\n")
else()
  set(ZAV_MAN_LICENCE "")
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

# The package's copyright file: who holds what, the licence the program is then
# distributed under, then each lexicon's word list with its notice word for word, as
# their permissions ask. Beside it, for the checks of the package: each notice's
# installed name and its file, a tab between them, one a line (notices.txt).
set(_copyright "zavcheck: a word checker with its word lists compiled into the program.\n\n")
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" _licence)
string(APPEND _copyright "The program: Copyright the ZAVcheck developers, under the MIT licence:\n\n")
string(APPEND _copyright "${_licence}\n")
if(ZAV_GPL_LEXICONS)
  string(REGEX REPLACE "^GPL-([0-9]+).*" "GPL-\\1" _gpl_text "${ZAV_PROGRAM_LICENCE}")
  string(REPLACE ";" " and " _gpl "${ZAV_GPL_LEXICONS}")
  string(APPEND _copyright "With the word lists of ${_gpl} compiled in, which are under the GNU General Public\n"
                           "License, the program as built is distributed under that licence (${ZAV_PROGRAM_LICENCE}).\n"
                           "On Debian systems its text is in /usr/share/common-licenses/${_gpl_text}.\n\n")
endif()
set(_notices "")
set(_notice_files "")
foreach(_lexicon IN LISTS ZAV_LEXICON_SET)
  string(APPEND _copyright "The word list of the lexicon ${_lexicon} compiled into the program: "
                           "${ZAV_LEXICON_${_lexicon}_BANNER}, ${ZAV_LEXICON_${_lexicon}_RIGHTS}; licence: "
                           "${ZAV_LEXICON_${_lexicon}_LICENCE}.\n")
  set(_notice "${ZAV_LEXICON_${_lexicon}_NOTICE}")
  if(_notice)
    set(_name "${ZAV_LEXICON_${_lexicon}_NOTICE_NAME}")
    file(READ "${_notice}" _text)
    string(APPEND _copyright "Its copyright and permission notice, also in ${_name} beside this file, follows.\n\n")
    string(APPEND _copyright "${_text}\n")
    string(APPEND _notices "${_name}\t${_notice}\n")
    list(APPEND _notice_files "${_notice}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_notice}")
    install(FILES "${_notice}" DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME "${_name}")
  else()
    string(APPEND _copyright "No copyright notice was given for it when the program was built.\n\n")
  endif()
endforeach()
# Written through a copy, so that an unchanged text keeps its time stamp.
file(WRITE ${PROJECT_BINARY_DIR}/copyright.new "${_copyright}")
configure_file(${PROJECT_BINARY_DIR}/copyright.new ${PROJECT_BINARY_DIR}/copyright COPYONLY)
file(WRITE ${PROJECT_BINARY_DIR}/notices.txt "${_notices}")

install(TARGETS zavcheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A static program, with the reason, for lintian (which checks the Debian package).
if(ZAV_STATIC AND NOT ZAV_SANITIZE)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          RENAME zavcheck)
endif()
install(FILES ${PROJECT_BINARY_DIR}/zavcheck.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/copyright
              ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
