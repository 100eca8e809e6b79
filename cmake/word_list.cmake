# The word list of the user's own that the program may be built with instead of its
# lexicons (ZAV_WORDS; cmake/lexicons.cmake), and the name, rights and notice that go
# with it. Its default is the lexicon en's list, which then has these settings.

# zav_file_setting(<setting> <default> <doc>): the cache entry <setting>, the
# path of a file, made absolute from the folder cmake was started in. The
# configure stops, naming the setting and the path, unless it leads to a file
# this user can read; a path holding a ';' is refused before CMake takes it for a
# list (and makes each of its pieces a path of its own).
function(zav_file_setting setting default doc)
  if("$CACHE{${setting}}" MATCHES ";")
    message(FATAL_ERROR "${setting}: a path with ';' cannot be used, as CMake splits it into a list: $CACHE{${setting}}")
  endif()
  set(${setting} "${default}" CACHE FILEPATH "${doc}")
  set(path "$CACHE{${setting}}")
  # test(1): if(EXISTS) takes a file that cannot be read for none, and a read
  # of a named pipe would wait for a writer.
  execute_process(COMMAND test -e "${path}" RESULT_VARIABLE missing)
  if(missing)
    message(FATAL_ERROR "${setting}: no such file: ${path}")
  endif()
  execute_process(COMMAND test -f "${path}" RESULT_VARIABLE not_a_file)
  if(not_a_file)
    message(FATAL_ERROR "${setting}: not a file: ${path}")
  endif()
  execute_process(COMMAND test -r "${path}" RESULT_VARIABLE unreadable)
  if(unreadable)
    message(FATAL_ERROR "${setting}: no permission to read ${path}")
  endif()
endfunction()

# Checked before the settings below are taken for it, so that a list refused
# leaves them waiting for the list given next.
zav_file_setting(ZAV_WORDS "${PROJECT_SOURCE_DIR}/data/words.txt"
                 "Word list compiled into the program: one word of a to z a line")
# Its name, rights and notice belong to the list: given with -D they hold for that
# list until ZAV_WORDS changes; then, and for a list given without them, they are
# the list's own (the default list's, or for another list its file name, "not
# stated" and no notice). They are taken off the cache once read, so that a value
# given for one list is never shown as another's.
# The default list is the lexicon en's (data/lexicons.cmake), and has its facts.
function(zav_default_list_facts)
  include(${PROJECT_SOURCE_DIR}/data/lexicons.cmake)
  set(_name "${ZAV_LEXICON_en_BANNER}" PARENT_SCOPE)
  set(_rights "${ZAV_LEXICON_en_RIGHTS}" PARENT_SCOPE)
  set(_notice "${PROJECT_SOURCE_DIR}/${ZAV_LEXICON_en_NOTICE}" PARENT_SCOPE)
endfunction()
if(NOT ZAV_WORDS STREQUAL "${ZAV_WORDS_SETTINGS_LIST}")
  if(ZAV_WORDS STREQUAL "${PROJECT_SOURCE_DIR}/data/words.txt")
    zav_default_list_facts()
  else()
    get_filename_component(_name "${ZAV_WORDS}" NAME)
    set(_rights "not stated")
    set(_notice "")
  endif()
  set(ZAV_WORDS_SETTINGS_LIST "${ZAV_WORDS}" CACHE INTERNAL "The word list the settings below belong to")
  set(ZAV_WORDS_LIST_NAME "${_name}" CACHE INTERNAL "Name of the word list, shown in the banner")
  set(ZAV_WORDS_LIST_RIGHTS "${_rights}" CACHE INTERNAL "Who holds the rights in the word list")
  set(ZAV_WORDS_LIST_NOTICE "${_notice}" CACHE INTERNAL "The word list's notice file, or empty")
endif()
foreach(_setting NAME RIGHTS NOTICE)
  if(DEFINED CACHE{ZAV_WORDS_${_setting}})
    if(_setting STREQUAL "NOTICE" AND NOT "${ZAV_WORDS_NOTICE}" STREQUAL "")
      zav_file_setting(ZAV_WORDS_NOTICE "" "")
    endif()
    set(ZAV_WORDS_LIST_${_setting} "${ZAV_WORDS_${_setting}}" CACHE INTERNAL "")
    unset(ZAV_WORDS_${_setting} CACHE)
  endif()
  set(ZAV_WORDS_${_setting} "${ZAV_WORDS_LIST_${_setting}}")
endforeach()
if(ZAV_WORDS_NOTICE)
  message(STATUS "Word list: ${ZAV_WORDS} (${ZAV_WORDS_NAME}, ${ZAV_WORDS_RIGHTS}; notice ${ZAV_WORDS_NOTICE})")
else()
  message(STATUS "Word list: ${ZAV_WORDS} (${ZAV_WORDS_NAME}, ${ZAV_WORDS_RIGHTS}; no notice)")
endif()
