# The lexicons the program can be built with, one block each, read by the build.
# Paths without a leading / are inside the source tree. For each lexicon NAME:
#   ZAV_LEXICON_<NAME>_BANNER   the list's name in the banner's notice line
#   ZAV_LEXICON_<NAME>_TITLE    what the list is, for --lexicons and the documentation
#   ZAV_LEXICON_<NAME>_RIGHTS   who holds its rights, as the banner and --lexicons say it
#   ZAV_LEXICON_<NAME>_LICENCE  its licence, as an SPDX identifier where one exists
#   ZAV_LEXICON_<NAME>_NOTICE   its copyright notice, installed and packaged with the program
#   ZAV_LEXICON_<NAME>_LIST     the word list, in the source tree; empty for a list
#                               made at configure time from its installed package
#   ZAV_LEXICON_<NAME>_PACKAGE  the Debian package the list is made from, if any
#   ZAV_LEXICON_<NAME>_SOURCE   the file (or folder) of that package it is made from
#   ZAV_LEXICON_<NAME>_SCRIPT   the command that makes the list from its source:
#                               data/make-lexicon.py SOURCE OUTPUT for fr and it
# The lists of the default set are under licences compatible with the program's;
# fr and it are under the GPL, so a program built with either is under the GPL.

set(ZAV_LEXICONS_KNOWN en enable nl fr it)
set(ZAV_LEXICONS_DEFAULT en enable nl)

set(ZAV_LEXICON_en_BANNER "SCOWL")
set(ZAV_LEXICON_en_TITLE "SCOWL size 80 (American and British English)")
set(ZAV_LEXICON_en_RIGHTS "(c) 2000-2011 Kevin Atkinson")
set(ZAV_LEXICON_en_LICENCE "SCOWL's permission notice (permissive)")
set(ZAV_LEXICON_en_NOTICE "data/SCOWL-COPYRIGHT")
set(ZAV_LEXICON_en_LIST "data/words.txt")
set(ZAV_LEXICON_en_PACKAGE "scowl")
set(ZAV_LEXICON_en_SOURCE "/usr/share/dict/scowl")
set(ZAV_LEXICON_en_SCRIPT "data/make-words.sh")

set(ZAV_LEXICON_enable_BANNER "ENABLE")
set(ZAV_LEXICON_enable_TITLE "ENABLE (North American English, for word games)")
set(ZAV_LEXICON_enable_RIGHTS "public domain")
set(ZAV_LEXICON_enable_LICENCE "public domain")
set(ZAV_LEXICON_enable_NOTICE "data/ENABLE-NOTICE")
set(ZAV_LEXICON_enable_LIST "data/enable.txt")
set(ZAV_LEXICON_enable_PACKAGE "")
set(ZAV_LEXICON_enable_SOURCE "")
set(ZAV_LEXICON_enable_SCRIPT "data/make-enable.sh")

set(ZAV_LEXICON_nl_BANNER "OpenTaal")
set(ZAV_LEXICON_nl_TITLE "OpenTaal (Dutch)")
set(ZAV_LEXICON_nl_RIGHTS "(c) 1996-2020 NTG, Brouwer e.a., OpenTaal")
set(ZAV_LEXICON_nl_LICENCE "BSD-3-Clause OR CC-BY-3.0")
set(ZAV_LEXICON_nl_NOTICE "data/OPENTAAL-COPYRIGHT")
set(ZAV_LEXICON_nl_LIST "data/nl.txt")
set(ZAV_LEXICON_nl_PACKAGE "wdutch")
set(ZAV_LEXICON_nl_SOURCE "/usr/share/dict/nederlands")
set(ZAV_LEXICON_nl_SCRIPT "data/make-nl.sh")

set(ZAV_LEXICON_fr_BANNER "wfrench")
set(ZAV_LEXICON_fr_TITLE "wfrench (French)")
set(ZAV_LEXICON_fr_RIGHTS "(c) 1989 Paul Leyland")
set(ZAV_LEXICON_fr_LICENCE "GPL-2.0-or-later")
set(ZAV_LEXICON_fr_NOTICE "/usr/share/doc/wfrench/copyright")
set(ZAV_LEXICON_fr_LIST "")
set(ZAV_LEXICON_fr_PACKAGE "wfrench")
set(ZAV_LEXICON_fr_SOURCE "/usr/share/dict/french")
set(ZAV_LEXICON_fr_SCRIPT "data/make-lexicon.py")

set(ZAV_LEXICON_it_BANNER "witalian")
set(ZAV_LEXICON_it_TITLE "witalian (Italian)")
set(ZAV_LEXICON_it_RIGHTS "(c) 1997-2018 Davide G. M. Salvetti")
set(ZAV_LEXICON_it_LICENCE "GPL-3.0-or-later")
set(ZAV_LEXICON_it_NOTICE "/usr/share/doc/witalian/copyright")
set(ZAV_LEXICON_it_LIST "")
set(ZAV_LEXICON_it_PACKAGE "witalian")
set(ZAV_LEXICON_it_SOURCE "/usr/share/dict/italian")
set(ZAV_LEXICON_it_SCRIPT "data/make-lexicon.py")
