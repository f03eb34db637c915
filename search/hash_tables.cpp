// The transposition table with its probe and store rules, and the allocation,
// sizing and clearing of all three hash tables (the pawn hash and evaluation
// cache slots belong to the evaluation; the search owns their memory).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "frontend/frontend.h"
#include "search/search.h"

// Stays null until AllocHash runs. TableOn needs both this pointer and a positive entry count, so
// a table sized to zero entries is never probed or written.
HashEntry *TranspositionTable = nullptr;
int TranspositionEntries = DEFAULT_TRANSPOSITION_ENTRIES;
// Generation stamp written into each stored or probed entry. Slots of another generation are the
// preferred victims and are counted again in HashUsed when reused. ClearHash resets it to 0.
int16_t HashAge = 0;
int HashUsed = 0;
// Set by ProbeHash: the stage flags of a hit, or 0 on a miss.
uint16_t ProbedEntryFlags = 0;

PawnHashEntry *PawnHashTable = nullptr;
int PawnHashEntries = DEFAULT_PAWN_HASH_ENTRIES;
EvalHashEntry *EvalHashTable = nullptr;
int EvalHashEntries = DEFAULT_EVAL_HASH_ENTRIES;

namespace {

// The low 21 bits hold the move. The packed word also carries the bound in bits 21-22, the side in
// bit 23 and the threat in bit 30.
const uint32_t PACKED_MOVE_MASK = 0x1FFFFF;

// Allocates entries + spare slots; the byte count is formed in 64 bits so that
// the 32-bit program cannot wrap it into a small allocation.
void *AllocateSlots(int &entries, int spare, size_t slotSize) {
  // A negative count is raised to zero so the 64-bit sum cannot turn it into a huge request. The
  // spare slots are still allocated.
  if (entries < 0) entries = 0;
  uint64_t count = uint64_t(entries) + uint64_t(spare);
  uint64_t bytes = count * uint64_t(slotSize);
  void *memory = nullptr;
  // calloc zero-fills the slots, so every packed word starts at 0, which reads as empty. A size
  // beyond SIZE_MAX leaves memory null and takes the exit path.
  if (bytes <= uint64_t(SIZE_MAX)) memory = std::calloc(size_t(count), slotSize);
  if (memory == nullptr) {
    std::printf("An error occured while memory allocation!\n");
    std::fflush(stdout);
    ExitProgram(1);
  }
  return memory;
}

// Slots of a table of the given size in megabytes, the size kept within the
// range the options allow.
int SlotsForMegabytes(int megabytes, int slotSize) {
  if (megabytes < 0) megabytes = 0;
  if (megabytes > MAX_HASH_MEGABYTES) megabytes = MAX_HASH_MEGABYTES;
  // For example, 64 megabytes with 16-byte slots gives (64 << 20) / 16 = 4194304 slots.
  return int((int64_t(megabytes) << 20) / slotSize);
}

bool TableOn() { return TranspositionEntries > 0 && TranspositionTable != nullptr; }

// The depth field is 16 bits wide, so an out-of-range depth is pinned rather than wrapped; 40000
// is stored as 32767.
int16_t ClampDepth(int depth) {
  if (depth > INT16_MAX) return INT16_MAX;
  if (depth < INT16_MIN) return INT16_MIN;
  return int16_t(depth);
}

} // namespace

void AllocHash() {
  std::free(TranspositionTable);
  TranspositionTable = static_cast<HashEntry *>(
      AllocateSlots(TranspositionEntries, HASH_SPARE_SLOTS, sizeof(HashEntry)));
}

void AllocPawnHash() {
  std::free(PawnHashTable);
  PawnHashTable = static_cast<PawnHashEntry *>(
      AllocateSlots(PawnHashEntries, PAWN_HASH_SPARE_SLOTS, sizeof(PawnHashEntry)));
}

void AllocEvalHash() {
  std::free(EvalHashTable);
  EvalHashTable = static_cast<EvalHashEntry *>(
      AllocateSlots(EvalHashEntries, EVAL_HASH_SPARE_SLOTS, sizeof(EvalHashEntry)));
}

void AllocateHashes() {
  AllocHash();
  AllocPawnHash();
  AllocEvalHash();
  // Clearing after allocation puts EMPTY_HASH_KEY into the keys instead of calloc's zeros, and
  // resets HashAge.
  ClearHash();
  ClearPawnHash();
  ClearEvalHash();
}

void FreeHashes() {
  // Nulling each pointer lets later clears, TableOn and further frees see that no table exists.
  std::free(TranspositionTable);
  TranspositionTable = nullptr;
  std::free(PawnHashTable);
  PawnHashTable = nullptr;
  std::free(EvalHashTable);
  EvalHashTable = nullptr;
}

void ClearHash() {
  if (TranspositionTable != nullptr) {
    HashEntry *table = TranspositionTable;
    // The spare slots are part of the allocation, so they are cleared too.
    int count = TranspositionEntries + HASH_SPARE_SLOTS;
    QR_PARALLEL_FOR
    for (int i = 0; i < count; i++) {
      table[i].key = EMPTY_HASH_KEY;
      // A packed word of 0 is what lookups and stores treat as a free slot.
      table[i].packed = 0;
    }
  }
  // Reset even when no table is allocated.
  HashAge = 0;
}

void ClearPawnHash() {
  if (PawnHashTable == nullptr) return;
  PawnHashEntry *table = PawnHashTable;
  int count = PawnHashEntries + PAWN_HASH_SPARE_SLOTS;
  QR_PARALLEL_FOR
  for (int i = 0; i < count; i++) table[i].key = EMPTY_HASH_KEY;
}

void ClearEvalHash() {
  if (EvalHashTable == nullptr) return;
  EvalHashEntry *table = EvalHashTable;
  int count = EvalHashEntries + EVAL_HASH_SPARE_SLOTS;
  QR_PARALLEL_FOR
  for (int i = 0; i < count; i++) table[i].key = EMPTY_HASH_KEY;
}

void ResizeHash(int megabytes) {
  std::free(TranspositionTable);
  TranspositionTable = nullptr;
  // The entry count is set before AllocHash, which reads it. The old table is already freed, so
  // the old and new tables are never held at once.
  TranspositionEntries = SlotsForMegabytes(megabytes, int(sizeof(HashEntry)));
  AllocHash();
  ClearHash();
}

void ResizePawnHash(int megabytes) {
  std::free(PawnHashTable);
  PawnHashTable = nullptr;
  PawnHashEntries = SlotsForMegabytes(megabytes, int(sizeof(PawnHashEntry)));
  AllocPawnHash();
  ClearPawnHash();
}

// Capture statistics are left to ClearMoveStats.
void ClearAllTables() {
  ClearHash();
  ClearKillers();
  ClearPawnHash();
  ClearEvalHash();
  ClearHistory();
  std::memset(CounterMoves, 0, sizeof(CounterMoves));
  LastScore = 0;
  LastScoreSide = 0;
}

HashEntry *FindHashEntry(uint64_t key, int side) {
  if (!TableOn()) return nullptr;
  HashEntry *bucket = TranspositionTable + HashIndex(key, side);
  for (int i = 0; i < HASH_BUCKET_SLOTS; i++) {
    HashEntry *e = bucket + i;
    // Stores fill a bucket from its first free slot and never empty a slot, so no match can lie
    // beyond a free one.
    if (e->packed == 0) return nullptr;
    // The bucket index depends on the side, and the entry must match that side as well.
    if (e->key == key && HashEntrySide(e) == side) return e;
  }
  return nullptr;
}

HashEntry *ProbeHash(uint64_t key) {
  // 1. Without a table nothing is probed (ProbedEntryFlags keeps its value).
  if (!TableOn()) return nullptr;
  // 2.-3. A hit is refreshed to the current generation.
  HashEntry *e = FindHashEntry(key, SideToMove);
  if (e == nullptr) {
    ProbedEntryFlags = 0;
    return nullptr;
  }
  // The refreshed age keeps this entry from being an old-generation victim in StoreHashKey.
  e->age = HashAge;
  ProbedEntryFlags = e->stageFlags;
  return e;
}

int HashScoreToStore(int score, int bound, int ply) {
  if (bound == BOUND_EXACT) {
    // Exact mate scores are made relative to this node. For example, MATE_BOUND + 50 found at ply
    // 7 is stored as MATE_BOUND + 57, and HashScoreFromStore subtracts the probing ply.
    if (score > MATE_BOUND) return score + ply;
    if (score < -MATE_BOUND) return score - ply;
  } else if (bound == BOUND_UPPER) {
    // Clipping to -MATE_BOUND still leaves a true upper bound, and one that needs no ply
    // adjustment.
    if (score < -MATE_BOUND) return -MATE_BOUND;
  } else if (bound == BOUND_LOWER) {
    if (score > MATE_BOUND) return MATE_BOUND;
  }
  return score;
}

int HashScoreFromStore(int stored, int ply) {
  if (stored > MATE_BOUND) return stored - ply;
  if (stored < -MATE_BOUND) return stored + ply;
  return stored;
}

void StoreHashKey(uint64_t key, int depth, Move move, int score, int bound, int threat,
                  uint16_t stageFlags) {
  // 1. No table, no store.
  if (!TableOn()) return;

  // 2. Walk the bucket: an empty or matching slot is the target; remember the
  //    victim among the others (older generation first, then shallower).
  HashEntry *bucket = TranspositionTable + HashIndex(key, SideToMove);
  HashEntry *target = nullptr;
  HashEntry *victim = nullptr;
  bool matching = false;
  for (int i = 0; i < HASH_BUCKET_SLOTS; i++) {
    HashEntry *e = bucket + i;
    if (e->packed == 0) {
      target = e;
      break;
    }
    if (e->key == key && HashEntrySide(e) == SideToMove) {
      // The flags and age are merged even when the shallower store is then refused.
      e->stageFlags = uint16_t(e->stageFlags | stageFlags);
      e->age = HashAge;
      if (depth < e->depth) return;
      target = e;
      matching = true;
      break;
    }
    if (victim == nullptr) {
      victim = e;
    } else {
      bool slotOld = e->age != HashAge;
      bool victimOld = victim->age != HashAge;
      // The victim is chosen by age first. A current slot of depth 5 is kept before an old slot of
      // depth 9; among slots of the same age, the shallower one goes.
      if (slotOld != victimOld) {
        if (slotOld) victim = e;
      } else if (e->depth < victim->depth) {
        victim = e;
      }
    }
  }

  // 3. A full bucket gives up its victim.
  if (target == nullptr) target = victim;

  // 4. Count fresh slots; never overwrite a deeper entry of this generation.
  if (target->packed == 0 || target->age != HashAge) {
    // Counts a slot that was empty or held an older generation.
    HashUsed += 1;
  } else if (depth < target->depth) {
    // Reached only for a victim of the current generation that is deeper than this store.
    return;
  }

  // 5. Write the slot.
  target->key = key;
  target->depth = ClampDepth(depth);
  // The mate-distance adjustment uses the current Ply.
  target->score = HashScoreToStore(score, bound, Ply);
  target->packed = (uint32_t(move) & PACKED_MOVE_MASK) | (uint32_t(bound & 3) << 21) |
                   (uint32_t(SideToMove & 1) << 23) | (uint32_t(threat & 1) << 30);
  target->age = HashAge;
  // A matching slot keeps its merged flags; a new key takes only the given flags.
  if (!matching) target->stageFlags = stageFlags;
}

void StoreHash(int depth, Move move, int score, int bound, int threat, uint16_t stageFlags) {
  if (!TableOn()) return;
  StoreHashKey(HashKeyWithState(), depth, move, score, bound, threat, stageFlags);
}

int ProbeHashCutoff(int depth, int limit) {
  if (!TableOn()) return 0;
  HashEntry *e = FindHashEntry(HashKeyWithState(), SideToMove);
  // Lower bounds are never used for this test.
  if (e == nullptr || e->depth < depth) return 0;
  int bound = HashEntryBound(e);
  if (bound != BOUND_UPPER && bound != BOUND_EXACT) return 0;
  int score = e->score;
  // Only exact scores need the ply back; clipped bounds equal ±MATE_BOUND and need none.
  if (bound == BOUND_EXACT) score = HashScoreFromStore(score, Ply);
  // Set whenever an entry is usable, even when the answer is 0.
  QuickCutoffScore = score;
  return score <= limit;
}

Move GetHashMove() {
  if (!TableOn()) return 0;
  // Unlike ProbeHash, this lookup leaves the entry's age unchanged.
  HashEntry *e = FindHashEntry(HashKeyWithState(), SideToMove);
  return e == nullptr ? 0 : HashEntryMove(e);
}
