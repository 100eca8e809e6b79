/*
 * Checks one word against a table with the plain node-by-node sibling scan.
 */
#include "zav/nodes.h"
#include "zav/walks.h"

namespace zav {

bool walk_reference(std::span<const std::uint32_t> table, const char* W) {
  return walk_word<scan_nodes>(Nodes(table), W);
}

}  // namespace zav
