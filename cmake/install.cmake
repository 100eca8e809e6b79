# What `cmake --install` puts under the prefix: the program (self-contained, so it
# works from any folder), its manual page, and the README with the word list's notice.
include(GNUInstallDirs)

# The manual page carries the version and the word list this build was made with.
configure_file(${PROJECT_SOURCE_DIR}/docs/zavcheck.1.in ${PROJECT_BINARY_DIR}/zavcheck.1 @ONLY)

# The package's copyright file: who holds what, then the word list's notice word
# for word, as its permission asks.
set(_copyright "zavcheck: a word checker with its word list compiled into the program.\n\n")
string(APPEND _copyright "The program: Copyright the ZAVcheck developers.\n\n")
string(APPEND _copyright "The word list compiled into the program: ")
string(APPEND _copyright "${ZAV_WORDS_NAME}, ${ZAV_WORDS_RIGHTS}.\n")
if(ZAV_WORDS_NOTICE)
  file(READ "${ZAV_WORDS_NOTICE}" _notice)
  get_filename_component(_notice_name "${ZAV_WORDS_NOTICE}" NAME)
  string(APPEND _copyright "Its copyright and permission notice, also in ${_notice_name} beside this file, follows.\n\n")
  string(APPEND _copyright "${_notice}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ZAV_WORDS_NOTICE}")
endif()
# Written through a copy, so that an unchanged text keeps its time stamp.
file(WRITE ${PROJECT_BINARY_DIR}/copyright.new "${_copyright}")
configure_file(${PROJECT_BINARY_DIR}/copyright.new ${PROJECT_BINARY_DIR}/copyright COPYONLY)

install(TARGETS zavcheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/zavcheck.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_BINARY_DIR}/copyright ${ZAV_WORDS_NOTICE}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
