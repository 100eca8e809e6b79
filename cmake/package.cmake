# The Debian package, made by `cpack -G DEB` in the build folder from the install
# rules: zavcheck_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zavcheck)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "word checker for word games, with its word lists built in")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZAV_PACKAGE_MAINTAINER}")
# The long description; CPack puts the summary before it and indents it for the
# control file.
# The lexicons, one a line, shown as they stand.
set(_lexicons "")
foreach(_lexicon IN LISTS ZAV_LEXICON_SET)
  string(APPEND _lexicons "\n  ${_lexicon}: ${ZAV_LEXICON_${_lexicon}_BANNER}, ${ZAV_LEXICON_${_lexicon}_RIGHTS}")
endforeach()
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Type the words of a move on one line and zavcheck answers for the whole
line: GOOD when every word is in its word list, BAD when at least one is not,
without saying which. Every checked line is logged, time-stamped, to
zavcheck.log in the current folder. With standard input or output redirected
it checks line by line, for scripts.

Its lexicons are compiled into the program, so nothing is loaded when it
starts; --lexicon chooses one, the first is the default:${_lexicons}
zavcheck --lexicons lists them with their words' SHA-256.")
# A checker of words, like the spelling checkers beside it.
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the program needs, as dpkg-shlibdeps finds them: none when it is
# linked statically, the sanitizers' run-time in a sanitizer build.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
