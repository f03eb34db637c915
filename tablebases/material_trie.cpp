// The material trie: from the ten piece counts of a position to the row of
// the table that covers it, and whether its colours are reversed.
#include <cstdlib>

#include "tablebases/tablebases.h"

// The root lives in static storage; only the nodes below it are heap-allocated.
MaterialTrieNode MaterialTrie;

namespace {

int TrieBuilt = 0;
// Levels built by NewTrieNode under each second-level node; together with the root and second
// levels this gives TB_COUNTS-1 child steps down to the row arrays.
const int LEVELS_BELOW_SECOND = 7;

// Set-up memory: a failure ends the process.
void *TrieAlloc(size_t bytes) {
  // calloc zeroes the memory, so each row starts at 0, which LookupMaterialTrie reports as no
  // table, and child pointers start null.
  void *memory = calloc(1, bytes);
  if (memory == nullptr) {
    printf("*** Cannot allocate %d bytes of memory\n", int(bytes));
    fflush(stdout);
    exit(1);
  }
  return memory;
}

// Frees what a node owns but not the node itself: the caller frees each child after recursing, and
// the static root is never freed.
void FreeSubtree(MaterialTrieNode *node, int levelsBelow) {
  if (levelsBelow == 0) {
    free(node->rows);
    return;
  }
  for (int j = 0; j <= node->budget; j++) {
    FreeSubtree(node->children[j], levelsBelow - 1);
    free(node->children[j]);
  }
  free(node->children);
}

// The node of the last level on the path of the counts; null when a count
// exceeds its node's budget.
MaterialTrieNode *LastNode(const int counts[TB_COUNTS]) {
  if (!TrieBuilt) return nullptr;
  MaterialTrieNode *node = &MaterialTrie;
  for (int i = 0; i < TB_COUNTS - 1; i++) {
    // A count above the budget has no child, because each child's budget is its parent's budget
    // minus the count that chose it.
    if (counts[i] < 0 || counts[i] > node->budget) return nullptr;
    node = node->children[counts[i]];
  }
  const int last = counts[TB_COUNTS - 1];
  return last < 0 || last > node->budget ? nullptr : node;
}

} // namespace

MaterialTrieNode *NewTrieNode(int budget, int levelsBelow) {
  MaterialTrieNode *node = static_cast<MaterialTrieNode *>(TrieAlloc(sizeof(MaterialTrieNode)));
  node->budget = budget;
  if (levelsBelow == 0) {
    node->rows = static_cast<int32_t *>(TrieAlloc(sizeof(int32_t) * size_t(budget + 1)));
    return node;
  }
  node->children = static_cast<MaterialTrieNode **>(TrieAlloc(sizeof(MaterialTrieNode *) * size_t(budget + 1)));
  // Child j gets budget minus j, so the counts along any path sum to at most the root budget. For
  // example, with budget 3 and a first count of 2, the next budget is 1.
  for (int j = 0; j <= budget; j++) node->children[j] = NewTrieNode(budget - j, levelsBelow - 1);
  return node;
}

void InitMaterialTrie() {
  if (TrieBuilt) return;
  MaterialTrie.budget = TB_TRIE_BUDGET;
  // The root and second level are built here by hand because the root is a static object; each
  // second-level node gets the same shape NewTrieNode would give it.
  MaterialTrie.children =
      static_cast<MaterialTrieNode **>(TrieAlloc(sizeof(MaterialTrieNode *) * (TB_TRIE_BUDGET + 1)));
  for (int i = 0; i <= TB_TRIE_BUDGET; i++) {
    MaterialTrieNode *node = static_cast<MaterialTrieNode *>(TrieAlloc(sizeof(MaterialTrieNode)));
    node->budget = TB_TRIE_BUDGET - i;
    node->children = static_cast<MaterialTrieNode **>(TrieAlloc(sizeof(MaterialTrieNode *) * size_t(node->budget + 1)));
    for (int j = 0; j <= node->budget; j++) node->children[j] = NewTrieNode(node->budget - j, LEVELS_BELOW_SECOND);
    MaterialTrie.children[i] = node;
  }
  TrieBuilt = 1;
}

void FreeMaterialTrie() {
  if (!TrieBuilt) return;
  FreeSubtree(&MaterialTrie, TB_COUNTS - 1);
  MaterialTrie.children = nullptr;
  TrieBuilt = 0;
}

// Counts letters until the next 'k' or the end and returns a pointer to that character. For "qp"
// it yields one queen and one pawn.
const char *CountNamePieces(int counts[5], const char *text) {
  for (int i = 0; i < 5; i++) counts[i] = 0;
  for (; *text != 0 && *text != 'k'; text++) {
    switch (*text) {
      case 'n': counts[1]++; break;
      case 'b': counts[2]++; break;
      case 'r': counts[3]++; break;
      case 'q': counts[4]++; break;
      default: counts[0]++; break;  // "p" and any other letter
    }
  }
  return text;
}

void ParseTablebaseName(int counts[TB_COUNTS], const char *name) {
  // The first character is the white king.
  const char *rest = CountNamePieces(counts, *name != 0 ? name + 1 : name);
  CountNamePieces(counts + 5, *rest != 0 ? rest + 1 : rest);
}

int LookupMaterialTrie(const int counts[TB_COUNTS]) {
  const MaterialTrieNode *node = LastNode(counts);
  // Returns 0 for unknown material; a negative row means the table covers the position with
  // colours swapped.
  return node == nullptr ? 0 : node->rows[counts[TB_COUNTS - 1]];
}

bool StoreMaterialTrie(int row, const int counts[TB_COUNTS]) {
  MaterialTrieNode *node = LastNode(counts);
  if (node == nullptr) return false;
  node->rows[counts[TB_COUNTS - 1]] = row;
  return true;
}

bool RegisterTablebaseMaterial(const TbDesc &row) {
  int counts[TB_COUNTS];
  ParseTablebaseName(counts, row.name);
  if (!StoreMaterialTrie(row.id, counts)) return false;
  // For a symmetric table the swapped counts are the same, so one store is enough. The id must be
  // nonzero, or the stored row could not be told apart from an empty one.
  if (row.flags & TB_SYMMETRIC) return true;
  int swapped[TB_COUNTS];
  for (int i = 0; i < 5; i++) {
    swapped[i] = counts[i + 5];
    swapped[i + 5] = counts[i];
  }
  return StoreMaterialTrie(-row.id, swapped);
}
