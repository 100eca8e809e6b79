// The program's walks over any table, for the tests, the benchmarks and the generator's
// check: the same code as VALID and VALID_RUN, given the table and, for the run, the
// index of its beginnings. A read outside them ends the run (exit 217).
#pragma once

#include <cstdint>
#include <span>

#include "zav/table.h"

namespace zav {

// VALID over TABLE: it scans a sibling list several nodes at a time.
bool walk(std::span<const std::uint32_t> table, const char* W);

// VALID_RUN over TABLE, whose index of beginnings (zavgen::beginnings_of) is
// BEGINNINGS: it starts a word of four letters or more at its fifth, from the node of
// its fourth. Over a table that passes zavgen::check_table and its own index, each
// word gets walk's answer.
void walk_run(std::span<const std::uint32_t> table, std::span<const std::uint32_t> beginnings, std::span<char> run);

// walk_run with the baseline's instructions only (the count of bits by bit operations),
// which walk_run takes where the processor lacks AVX2, BMI1, BMI2 or popcnt.
void walk_run_portable(std::span<const std::uint32_t> table, std::span<const std::uint32_t> beginnings,
                       std::span<char> run);

// The plain walk, one word and one node after another: the reference that the walks
// are held against. Over any table it gives walk's answer, or ends the run with
// walk's report. Built for the tests and the benchmarks only (library zav_reference).
bool walk_reference(std::span<const std::uint32_t> table, const char* W);

}  // namespace zav
