// The one way the search obtains a static score: a lazy answer from the
// material balance when it lies far outside the window, else the evaluation
// cache, else the full evaluation.
#include "eval/eval.h"
#include "frontend/frontend.h"
#include "search/search.h"

int EvalSymmetric;
int OtherSideEval;

namespace {

// Odd multipliers that spread the extra key inputs over all 64 bits.
const uint64_t PERSONALITY_KEY_STEP = 0x9E3779B97F4A7C15ULL;
const uint64_t FIFTY_KEY_STEP = 0xC2B2AE3D27D4EB4FULL;

// Sixth rank of each colour.
const uint64_t SIXTH_RANK_SET[2] = {uint64_t(0xFF) << 40, uint64_t(0xFF) << 16};

// Enough pieces to convert a lead that large: more than 9 units with at most
// one pawn, more than 5 with two or more.
int CanConvert(int colour) {
  const int limit = PieceCount[PieceIndex(PAWN, colour)] <= 1 ? 9 : 5;
  return PieceMaterial[colour] > limit;
}

// A pawn about to promote changes the balance the positional terms could reach.
int PawnRaceAllowance(int colour) {
  const uint64_t pawns = PieceBitBoards[PieceIndex(PAWN, colour)];
  if (pawns & SEVENTH_RANK_SET[colour]) return 100;
  if (pawns & SIXTH_RANK_SET[colour]) return 50;
  return 0;
}

EvalHashEntry *EvalSlot(uint64_t key) {
  if (EvalHashTable == nullptr || EvalHashEntries <= 0) return nullptr;
  const uint32_t low = uint32_t(key), n = uint32_t(EvalHashEntries);
  return &EvalHashTable[(n & (n - 1)) == 0 ? low & (n - 1) : low % n];
}

// A score fits its int16 field and does not read as "no score".
bool Storable(int v) { return v > EVAL_UNKNOWN && v <= INT16_MAX; }

}  // namespace

int LazyMaterialCutoff(int *answer) {
  // 1. balance and window from the side to move's view
  const int s = SideToMove, o = s ^ 1;
  int balance = Material[s] - Material[o];
  const int low = s == EngineSide ? LazyWindowLow : -LazyWindowHigh;
  const int high = s == EngineSide ? LazyWindowHigh : -LazyWindowLow;
  if (balance < low) {
    // 2. behind: the other side must be able to convert
    if (!CanConvert(o)) return 0;
    const int raise = PawnRaceAllowance(s);
    balance += raise;
    if (raise != 0 && balance >= low) return 0;
  } else if (balance > high) {
    // 3. ahead: the same with the roles exchanged
    if (!CanConvert(s)) return 0;
    const int lower = PawnRaceAllowance(o);
    balance -= lower;
    if (lower != 0 && balance <= high) return 0;
  } else {
    return 0;
  }
  *answer = balance;
  return 1;
}

// Besides the position, a stored score depends on the personality factors as
// seen from EngineSide (only when they differ) and on the fifty-move damping;
// both go into the key so that a later search never reads a stale score.
uint64_t EvalCacheKey() {
  return EvalCacheKeyOf(PositionKey ^ CastlingKeys[CastlingFlags & 15], FiftyMoveCounter);
}

uint64_t EvalCacheKeyOf(uint64_t placement, int fifty) {
  uint64_t key = placement;
  if (AggressivityFactor != CowardiceFactor) {
    const uint64_t personality =
        1 + uint64_t(EngineSide & 1) + 2 * ((uint64_t(AggressivityFactor & 0xFFFF) << 16) |
                                              uint64_t(CowardiceFactor & 0xFFFF));
    key ^= personality * PERSONALITY_KEY_STEP;
  }
  if (fifty > 8) key ^= uint64_t(fifty - 8) * FIFTY_KEY_STEP;
  return key;
}

const EvalHashEntry *EvalCacheSlot(uint64_t placement, int fifty) {
  return EvalSlot(EvalCacheKeyOf(placement, fifty));
}

int LazyEvaluate() {
  // 1. lazy cut-off
  int result;
  if (LazyMaterialCutoff(&result)) return result;
  // 2. probe
  const int s = SideToMove;
  const uint64_t key = EvalCacheKey();
  EvalHashEntry *slot = EvalSlot(key);
  const bool found = slot != nullptr && slot->key == key;
  if (found) {
    EvalScale = slot->EvalScale;
    MaterialScore = slot->MaterialScore;
    for (int c = WHITE; c <= BLACK; c++) {
      optimism[c] = slot->optimism[c];
      HotSquares[c] = slot->HotSquares[c];
      AttackedSquares[c] = slot->AttackedSquares[c];
    }
    const int v = slot->score[s];
    if (v > EVAL_UNKNOWN) return v;
  }
  // 3. evaluate
  EvalSymmetric = 1;
  OtherSideEval = 0;
  result = -32700;
  Evaluate(&result, 32700);
  // 4. store; final answers of the endgame knowledge may hold the draw score
  // or a mate distance from this search's root, so they are never kept
  if (slot == nullptr || EvalAnswerFinal) return result;
  slot->score[s] = int16_t(Storable(result) ? result : EVAL_UNKNOWN);
  if (found) return result;
  slot->MaterialScore = int16_t(MaterialScore);
  slot->EvalScale = int16_t(EvalScale);
  for (int c = WHITE; c <= BLACK; c++) {
    slot->optimism[c] = int16_t(optimism[c]);
    slot->HotSquares[c] = HotSquares[c];
    slot->AttackedSquares[c] = AttackedSquares[c];
  }
  const int otherScore = OtherSideEval - result;
  slot->score[s ^ 1] = int16_t(EvalSymmetric && Storable(otherScore) ? otherScore : EVAL_UNKNOWN);
  slot->key = key;
  // 5.
  return result;
}
