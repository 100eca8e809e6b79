// A list small enough to work its table out by hand: endings (ed, ing, s) shared by
// two words, words that are also beginnings, a one-letter word, and a one-node list
// (the s of yaks) equal to the tail of a longer list and stored again.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr char HAND_LIST[] =
    "a\njump\njumped\njumping\njumps\nwalk\nwalked\nwalking\nwalks\nyak\nyaks\n";

// Its table, node by node.
inline const std::vector<std::uint32_t> HAND_TABLE = {
    0x61800000,  // 0 a, WORDEND: the word "a"
    0x62000000, 0x63000000, 0x64000000, 0x65000000, 0x66000000, 0x67000000, 0x68000000, 0x69000000,
    0x6A000022,  // 9 j: child list at 34
    0x6B000000, 0x6C000000, 0x6D000000, 0x6E000000, 0x6F000000, 0x70000000, 0x71000000, 0x72000000,
    0x73000000, 0x74000000, 0x75000000, 0x76000000,
    0x77000025,  // 22 w: child list at 37
    0x78000000,
    0x79000028,  // 24 y: child list at 40
    0x7A400000,  // 25 z, NODEEND: the end of the root list
    0x64C00000,  // 26 d, WORDEND, NODEEND: the first list finished, the d of jumped
    0x67C00000,  // 27 g, WORDEND, NODEEND
    0x6E40001B,  // 28 n, NODEEND, child 27
    0x6500001A,  // 29 e, child 26: the list e, i, s after jump and walk
    0x6900001C,  // 30 i, child 28
    0x73C00000,  // 31 s, WORDEND, NODEEND
    0x70C0001D,  // 32 p, WORDEND, NODEEND, child 29: jump
    0x6D400020,  // 33 m, NODEEND, child 32
    0x75400021,  // 34 u, NODEEND, child 33
    0x6BC0001D,  // 35 k, WORDEND, NODEEND, child 29: walk shares the endings of jump
    0x6C400023,  // 36 l, NODEEND, child 35
    0x61400024,  // 37 a, NODEEND, child 36
    0x73C00000,  // 38 s, WORDEND, NODEEND: yaks; equal to node 31 and stored again
    0x6BC00026,  // 39 k, WORDEND, NODEEND, child 38
    0x61400027,  // 40 a, NODEEND, child 39
};
