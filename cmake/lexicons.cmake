# The lexicons compiled into the program. ZAV_LEXICONS names them, the first the
# program's default, among those that ZAV_LEXICONS_FILE describes (data/lexicons.cmake
# unless another file is given, in its format). A ZAV_WORDS other than the default
# list makes that list the program's one lexicon instead, named "own".
#
# What the build reads from here: ZAV_LEXICON_SET, the lexicons in order, the
# default (ZAV_DEFAULT_LEXICON) first; for each lexicon NAME of it
#   ZAV_LEXICON_<NAME>_WORDS        the path of its word list
#   ZAV_LEXICON_<NAME>_MADE_FROM    the file the build makes that list from, or empty
#   ZAV_LEXICON_<NAME>_MAKER        the command that makes it: MAKER MADE_FROM WORDS
#   ZAV_LEXICON_<NAME>_BANNER, _TITLE, _RIGHTS, _LICENCE   as the lexicons file says
#                                   (own: the ZAV_WORDS settings, its name as its title)
#   ZAV_LEXICON_<NAME>_NOTICE       the path of its notice, or empty
#   ZAV_LEXICON_<NAME>_NOTICE_NAME  the name the notice is installed under
# and ZAV_PROGRAM_LICENCE: MIT, or the GPL that a lexicon under it gives the program
# (ZAV_GPL_LEXICONS: those lexicons), which ZAV_LICENCE_LINE then states.

zav_file_setting(ZAV_LEXICONS_FILE "${PROJECT_SOURCE_DIR}/data/lexicons.cmake"
                 "The file that describes the lexicons ZAV_LEXICONS may name")
include("${ZAV_LEXICONS_FILE}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ZAV_LEXICONS_FILE}")
string(REPLACE ";" " " _known "${ZAV_LEXICONS_KNOWN}")
set(ZAV_LEXICONS "${ZAV_LEXICONS_DEFAULT}" CACHE STRING
    "The lexicons compiled into the program, the default first: any of ${_known}")

if(NOT ZAV_WORDS STREQUAL "${PROJECT_SOURCE_DIR}/data/words.txt")
  if(NOT ZAV_LEXICONS STREQUAL "${ZAV_LEXICONS_DEFAULT}")
    message(FATAL_ERROR "ZAV_WORDS makes a program of that one list, so ZAV_LEXICONS (${ZAV_LEXICONS}) cannot be "
                        "given with it: unset one of them (-UZAV_LEXICONS, or -UZAV_WORDS for the default list)")
  endif()
  set(ZAV_LEXICON_SET own)
else()
  if(ZAV_LEXICONS STREQUAL "")
    message(FATAL_ERROR "ZAV_LEXICONS names no lexicon; the known lexicons are: ${_known}")
  endif()
  set(ZAV_LEXICON_SET "")
  foreach(_lexicon IN LISTS ZAV_LEXICONS)
    if(NOT _lexicon IN_LIST ZAV_LEXICONS_KNOWN)
      message(FATAL_ERROR "ZAV_LEXICONS: unknown lexicon '${_lexicon}'; the known lexicons are: ${_known}")
    endif()
    if(_lexicon IN_LIST ZAV_LEXICON_SET)
      message(FATAL_ERROR "ZAV_LEXICONS: the lexicon '${_lexicon}' is named twice")
    endif()
    list(APPEND ZAV_LEXICON_SET ${_lexicon})
  endforeach()
endif()
list(GET ZAV_LEXICON_SET 0 ZAV_DEFAULT_LEXICON)

# A path of the lexicons file: as it stands when absolute, else in the source tree.
function(zav_lexicon_path out path)
  if(path STREQUAL "" OR IS_ABSOLUTE "${path}")
    set(${out} "${path}" PARENT_SCOPE)
  else()
    set(${out} "${PROJECT_SOURCE_DIR}/${path}" PARENT_SCOPE)
  endif()
endfunction()

# Stops the configure unless PATH, a file that the lexicon LEXICON needs, is there to
# be read; a file of a Debian package is named with the package's install line.
function(zav_lexicon_needs lexicon path)
  execute_process(COMMAND test -f "${path}" -a -r "${path}" RESULT_VARIABLE missing)
  if(NOT missing)
    return()
  endif()
  set(package "${ZAV_LEXICON_${lexicon}_PACKAGE}")
  string(FIND "${path}" "${PROJECT_SOURCE_DIR}/" in_tree)
  if(package AND NOT in_tree EQUAL 0)
    message(FATAL_ERROR "ZAV_LEXICONS: the lexicon ${lexicon} needs ${path}, from the Debian package ${package}, "
                        "which is not installed: apt-get install ${package}")
  endif()
  message(FATAL_ERROR "ZAV_LEXICONS: the lexicon ${lexicon} needs ${path}, which is not a file this user can read")
endfunction()

# The names the installed documentation already has, which no notice may take.
set(_taken README.md LICENSE copyright changelog.gz)
set(ZAV_GPL_LEXICONS "")
set(_gpl_licences "")
foreach(_lexicon IN LISTS ZAV_LEXICON_SET)
  if(_lexicon STREQUAL "own")
    set(_list "${ZAV_WORDS}")
    set(ZAV_LEXICON_own_TITLE "${ZAV_WORDS_NAME}")
    set(ZAV_LEXICON_own_LICENCE "not stated")
    set(ZAV_LEXICON_own_MADE_FROM "")
  else()
    zav_lexicon_path(_list "${ZAV_LEXICON_${_lexicon}_LIST}")
    if(_list STREQUAL "")
      # Made at build time from the installed source, by its script.
      zav_lexicon_path(_source "${ZAV_LEXICON_${_lexicon}_SOURCE}")
      zav_lexicon_path(_maker "${ZAV_LEXICON_${_lexicon}_SCRIPT}")
      zav_lexicon_needs(${_lexicon} "${_source}")
      execute_process(COMMAND "${_maker}" --help RESULT_VARIABLE _failed OUTPUT_QUIET ERROR_VARIABLE _error)
      if(_failed)
        message(FATAL_ERROR "ZAV_LEXICONS: the lexicon ${_lexicon} is made by ${_maker}, which does not run "
                            "(${_failed}${_error}); data/make-lexicon.py needs /usr/bin/python3: apt-get install python3")
      endif()
      set(_list "${PROJECT_BINARY_DIR}/lexicons/${_lexicon}.txt")
      set(ZAV_LEXICON_${_lexicon}_MADE_FROM "${_source}")
      set(ZAV_LEXICON_${_lexicon}_MAKER "${_maker}")
    else()
      zav_lexicon_needs(${_lexicon} "${_list}")
      set(ZAV_LEXICON_${_lexicon}_MADE_FROM "")
    endif()
  endif()
  set(ZAV_LEXICON_${_lexicon}_WORDS "${_list}")
  # A list's name, rights and notice belong to it (cmake/word_list.cmake): the
  # ZAV_WORDS settings hold for the lexicon made from ZAV_WORDS.
  if(_list STREQUAL "${ZAV_WORDS}")
    set(ZAV_LEXICON_${_lexicon}_BANNER "${ZAV_WORDS_NAME}")
    set(ZAV_LEXICON_${_lexicon}_RIGHTS "${ZAV_WORDS_RIGHTS}")
    set(ZAV_LEXICON_${_lexicon}_NOTICE "${ZAV_WORDS_NOTICE}")
  else()
    zav_lexicon_path(ZAV_LEXICON_${_lexicon}_NOTICE "${ZAV_LEXICON_${_lexicon}_NOTICE}")
    if(ZAV_LEXICON_${_lexicon}_NOTICE)
      zav_lexicon_needs(${_lexicon} "${ZAV_LEXICON_${_lexicon}_NOTICE}")
    endif()
  endif()
  # Installed under its own name, or, where another file has that name already (a
  # Debian package's notice is its "copyright"), under the lexicon's and its own.
  set(_notice "${ZAV_LEXICON_${_lexicon}_NOTICE}")
  if(_notice)
    get_filename_component(_name "${_notice}" NAME)
    if(_name IN_LIST _taken)
      string(TOUPPER "${_lexicon}-${_name}" _name)
    endif()
    list(APPEND _taken "${_name}")
    set(ZAV_LEXICON_${_lexicon}_NOTICE_NAME "${_name}")
  endif()
  set(_licence "${ZAV_LEXICON_${_lexicon}_LICENCE}")
  if(_licence MATCHES "^GPL-")
    list(APPEND ZAV_GPL_LEXICONS ${_lexicon})
    list(APPEND _gpl_licences "${_licence}")
  endif()
endforeach()

# The program is under the MIT licence; with a list under the GPL compiled in, it is
# distributed under the GPL: the list's, or of lists under several versions "or later",
# the latest.
set(ZAV_PROGRAM_LICENCE "MIT")
if(_gpl_licences)
  list(REMOVE_DUPLICATES _gpl_licences)
  list(SORT _gpl_licences COMPARE NATURAL)
  list(LENGTH _gpl_licences _versions)
  if(_versions GREATER 1)
    foreach(_licence IN LISTS _gpl_licences)
      if(NOT _licence MATCHES "-or-later$")
        string(REPLACE ";" ", " _licences "${_gpl_licences}")
        message(FATAL_ERROR "ZAV_LEXICONS: the lexicons ${ZAV_GPL_LEXICONS} are under ${_licences}, which cannot "
                            "be combined in one program")
      endif()
    endforeach()
  endif()
  list(GET _gpl_licences -1 ZAV_PROGRAM_LICENCE)
endif()

# What --version, the copyright file and the manual page say of it: nothing for MIT.
set(ZAV_LICENCE_LINE "")
if(ZAV_GPL_LEXICONS)
  list(LENGTH ZAV_GPL_LEXICONS _count)
  set(_lists "word list of ${ZAV_GPL_LEXICONS}")
  if(_count GREATER 1)
    list(POP_BACK ZAV_GPL_LEXICONS _last)
    string(REPLACE ";" ", " _lists "word lists of ${ZAV_GPL_LEXICONS} and ${_last}")
    list(APPEND ZAV_GPL_LEXICONS ${_last})
  endif()
  set(ZAV_LICENCE_LINE "Licence: ${ZAV_PROGRAM_LICENCE}, the licence of the ${_lists} (the program's own code: MIT)")
endif()

string(REPLACE ";" ", " _lexicons "${ZAV_LEXICON_SET}")
message(STATUS "Lexicons: ${_lexicons} (the first the default); the program's licence: ${ZAV_PROGRAM_LICENCE}")
