// The program's walks over any table, for the tests, the benchmarks and the generator's
// check: the same code as VALID and VALID_RUN, given the table, or for the run its
// packed lists and the index of their beginnings of three letters. A read outside them
// ends the run (exit 217).
#pragma once

#include <cstdint>
#include <span>

#include "zav/table.h"

namespace zav {

// The index of the beginnings of three letters of a table's packed lists, laid out as
// DAWG_AFTER_THREE's (zavgen::after_three_letters).
using AfterThree = std::span<const std::uint32_t, AFTER_THREE_SIZE>;

// VALID over TABLE: it scans a sibling list several nodes at a time.
bool walk(std::span<const std::uint32_t> table, const char* W);

// VALID_RUN over a table's packed lists LISTS (zavgen::packed_lists), whose beginnings
// of three letters are in AFTER_THREE: it starts a word of three letters or more at its
// fourth, and finds a letter of a list with one test and a count of bits. Only the
// words of LISTS are read.
void walk_run(std::span<const std::uint32_t> lists, AfterThree after_three, std::span<char> run);

// walk_run with the count of bits that every x86-64 has, which walk_run takes where the
// processor lacks the popcnt instruction.
void walk_run_portable(std::span<const std::uint32_t> lists, AfterThree after_three, std::span<char> run);

// The plain walk, one word and one node after another: the reference that the walks
// are held against. Over any table it gives walk's answer, or ends the run with
// walk's report. Built for the tests and the benchmarks only (library zav_reference).
bool walk_reference(std::span<const std::uint32_t> table, const char* W);

}  // namespace zav
