// tb-generate: the retrograde solver. Values spread backwards from the
// checkmates and from the moves that leave the material (captures and
// promotions, valued by the smaller tables), level by level in plies, so that
// every win is the shortest and every loss the longest.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "tools/tb_generate.h"

namespace tbgen {

namespace {

const int NONE = 1 << 30;
const uint16_t CANNOT_LOSE = 0x8000;    // a move leads to a draw or a win
const uint16_t WIN_SCHEDULED = 0x4000;  // a child is lost: the position is won
const uint16_t LEVEL_FLAGS = CANNOT_LOSE | WIN_SCHEDULED;
const int MAX_MOVES = 96;
const uint64_t EN_PASSANT_TAG = 2;

struct MoveTo {
  int man, to, captured, promotion;  // captured: man index or -1
  bool doubleStep;
};

const int ROOK_STEPS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
const int BISHOP_STEPS[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
const int KNIGHT_STEPS[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
const int KING_STEPS[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

int Occupant(const Material &m, const int *sq, int square) {
  for (int i = 0; i < m.n; i++)
    if (sq[i] == square) return i;
  return -1;
}

bool OnBoard(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

// Every square a man reaches by leaping or sliding, blocked by any man.
template <typename Visit>
void Reach(const Material &m, const int *sq, int i, Visit visit) {
  const int f = sq[i] & 7, r = sq[i] >> 3;
  auto slide = [&](const int (*steps)[2], int count, bool far) {
    for (int d = 0; d < count; d++)
      for (int x = f + steps[d][0], y = r + steps[d][1]; OnBoard(x, y); x += steps[d][0], y += steps[d][1]) {
        visit(8 * y + x);
        if (!far || Occupant(m, sq, 8 * y + x) >= 0) break;
      }
  };
  switch (m.piece[i]) {
    case KING: slide(KING_STEPS, 8, false); break;
    case KNIGHT: slide(KNIGHT_STEPS, 8, false); break;
    case ROOK: slide(ROOK_STEPS, 4, true); break;
    case BISHOP: slide(BISHOP_STEPS, 4, true); break;
    case QUEEN: slide(ROOK_STEPS, 4, true); slide(BISHOP_STEPS, 4, true); break;
    default: break;
  }
}

// The pseudo-legal moves of the side to move.
int GenerateMoves(const Material &m, const int *sq, int side, MoveTo *out) {
  int n = 0;
  for (int i = 0; i < m.n; i++) {
    if (m.colour[i] != side) continue;
    if (m.piece[i] != PAWN) {
      Reach(m, sq, i, [&](int to) {
        const int o = Occupant(m, sq, to);
        if (o < 0 || (m.colour[o] != side && m.piece[o] != KING)) out[n++] = {i, to, o, -1, false};
      });
      continue;
    }
    const int up = side == WHITE_SIDE ? 8 : -8, s = sq[i];
    const bool promotes = side == WHITE_SIDE ? s >= 48 : s < 16;
    auto add = [&](int to, int captured) {
      if (!promotes) {
        out[n++] = {i, to, captured, -1, false};
        return;
      }
      for (int p = QUEEN; p <= KNIGHT; p++) out[n++] = {i, to, captured, p, false};
    };
    if (Occupant(m, sq, s + up) < 0) {
      add(s + up, -1);
      const bool start = side == WHITE_SIDE ? s < 16 : s >= 48;
      if (start && Occupant(m, sq, s + 2 * up) < 0) out[n++] = {i, s + 2 * up, -1, -1, true};
    }
    for (int df : {-1, 1}) {
      if ((s & 7) + df < 0 || (s & 7) + df > 7) continue;
      const int o = Occupant(m, sq, s + up + df);
      if (o >= 0 && m.colour[o] != side && m.piece[o] != KING) add(s + up + df, o);
    }
  }
  return n;
}

// The men after a move that leaves the material.
std::vector<PlacedMan> MenAfter(const Material &m, const int *sq, const MoveTo &move) {
  std::vector<PlacedMan> men;
  for (int i = 0; i < m.n; i++) {
    if (i == move.captured) continue;
    const int piece = i == move.man && move.promotion >= 0 ? move.promotion : m.piece[i];
    men.push_back({m.colour[i], piece, i == move.man ? move.to : sq[i]});
  }
  return men;
}

// An enemy pawn beside the square a pawn of `mover` just reached.
bool PawnBeside(const Material &m, const int *sq, int mover, int to) {
  for (int j = 0; j < m.n; j++)
    if (m.piece[j] == PAWN && m.colour[j] != mover && (sq[j] >> 3) == (to >> 3) &&
        std::abs((sq[j] & 7) - (to & 7)) == 1)
      return true;
  return false;
}

struct EnPassantNode {
  uint32_t parent, x;
  int parentSide, xSide;
  int sq[MAX_MEN] = {};
  int ep = 0;
  int capWin = NONE, capLossMax = 0;
  bool capDraw = false, hasCap = false, xHasMoves = false;
  int16_t value = 0;
  bool settled = false;  // a draw for good
};

class Retrograde {
 public:
  Retrograde(Solver &solver, Table &table) : solver_(solver), table_(table), m_(table.material) {}

  void Run() {
    const uint32_t n = table_.states;
    for (int s = 0; s < 2; s++) {
      table_.value[s].assign(n, 0);
      count_[s].assign(n, 0);
      level_[s].assign(n, 0);
    }
    // 1. Positions the table holds: canonical, men apart, the side that
    //    just moved not in check.
    for (int s = 0; s < 2; s++)
      for (uint32_t id = 0; id < n; id++) {
        int sq[MAX_MEN];
        SquaresOf(m_, id, sq);
        if (!Valid(m_, sq, s) || StateOf(m_, sq) != id) table_.value[s][id] = INVALID;
      }
    // 2. Moves of every position: children in the table counted, the
    //    others valued.
    for (int s = 0; s < 2; s++)
      for (uint32_t id = 0; id < n; id++)
        if (table_.value[s][id] != INVALID) Start(s, id);
    // 3. Level by level.
    for (size_t level = 0; level < buckets_.size(); level++)
      for (size_t k = 0; k < buckets_[level].size(); k++) {
        const uint64_t entry = buckets_[level][k];
        if ((entry >> 32) == EN_PASSANT_TAG)
          SettleEnPassant(uint32_t(entry), int(level));
        else
          Settle(int(entry >> 32), uint32_t(entry), int(level));
      }
    for (const EnPassantNode &e : nodes_) {
      Table::EnPassant p = {e.xSide, {}, e.ep, e.value};
      std::copy(e.sq, e.sq + MAX_MEN, p.sq);
      table_.enPassant.push_back(p);
    }
  }

 private:
  void Schedule(uint64_t tag, uint32_t id, int level) {
    if (level >= int(buckets_.size())) buckets_.resize(size_t(level) + 1);
    buckets_[size_t(level)].push_back(tag << 32 | id);
  }

  // Values of the children that leave the material, from the mover's view.
  struct Outcome {
    int win = NONE, lossMax = 0;
    bool draw = false;
    void Add(int child) {
      if (IsLoss(child)) win = std::min(win, Plies(child) + 1);
      else if (IsWin(child)) lossMax = std::max(lossMax, Plies(child) + 1);
      else draw = true;
    }
  };

  void Start(int s, uint32_t id) {
    int sq[MAX_MEN], child[MAX_MEN];
    SquaresOf(m_, id, sq);
    MoveTo moves[MAX_MOVES];
    const int n = GenerateMoves(m_, sq, s, moves);
    uint32_t kids[MAX_MOVES];
    int kidCount = 0, legal = 0;
    Outcome out;
    for (int k = 0; k < n; k++) {
      const MoveTo &mv = moves[k];
      if (mv.captured >= 0 || mv.promotion >= 0) {
        const std::vector<PlacedMan> men = MenAfter(m_, sq, mv);
        int csq[MAX_MEN];
        const Material cm = MaterialOf(men, csq);
        if (InCheck(cm, csq, s)) continue;
        legal++;
        out.Add(solver_.Value(men, s ^ 1));
        continue;
      }
      std::copy(sq, sq + m_.n, child);
      child[mv.man] = mv.to;
      if (InCheck(m_, child, s)) continue;
      legal++;
      if (mv.doubleStep && m_.pawnsBothSides && PawnBeside(m_, child, s, mv.to)) {
        kids[kidCount++] = uint32_t(NewEnPassant(s, id, child, (sq[mv.man] + mv.to) / 2)) | 0x80000000u;
      } else {
        kids[kidCount++] = StateOf(m_, child);
      }
    }
    // No move: checkmate (lost now) or stalemate (a draw for good).
    if (legal == 0) {
      if (InCheck(m_, sq, s)) Schedule(uint64_t(s), id, 0);
      else level_[s][id] = CANNOT_LOSE;
      return;
    }
    std::sort(kids, kids + kidCount);
    count_[s][id] = uint8_t(std::unique(kids, kids + kidCount) - kids);
    // A move to a draw or to a lost position for the other side: never lost.
    const bool cannotLose = out.draw || out.win != NONE;
    level_[s][id] = uint16_t(out.lossMax | (cannotLose ? CANNOT_LOSE : 0));
    if (out.win != NONE) Schedule(uint64_t(s), id, out.win);
    if (count_[s][id] == 0 && !cannotLose) Schedule(uint64_t(s), id, out.lossMax);
  }

  // The position right after a pawn's double step that an enemy pawn may
  // take en passant: its own moves are those of the same position without
  // the capture, plus the captures.
  int NewEnPassant(int parentSide, uint32_t parent, const int *xsq, int ep) {
    EnPassantNode e;
    e.parent = parent;
    e.parentSide = parentSide;
    e.xSide = parentSide ^ 1;
    e.x = StateOf(m_, xsq);
    std::copy(xsq, xsq + m_.n, e.sq);
    e.ep = ep;
    const int victim = Occupant(m_, xsq, parentSide == WHITE_SIDE ? ep + 8 : ep - 8);
    MoveTo moves[MAX_MOVES];
    const int n = GenerateMoves(m_, xsq, e.xSide, moves);
    int child[MAX_MEN];
    for (int k = 0; k < n && !e.xHasMoves; k++) {
      const MoveTo &mv = moves[k];
      if (mv.captured >= 0 || mv.promotion >= 0) {
        int csq[MAX_MEN];
        const std::vector<PlacedMan> men = MenAfter(m_, xsq, mv);
        const Material cm = MaterialOf(men, csq);
        e.xHasMoves = !InCheck(cm, csq, e.xSide);
      } else {
        std::copy(xsq, xsq + m_.n, child);
        child[mv.man] = mv.to;
        e.xHasMoves = !InCheck(m_, child, e.xSide);
      }
    }
    Outcome caps;
    for (int i = 0; i < m_.n; i++) {
      if (m_.piece[i] != PAWN || m_.colour[i] != e.xSide) continue;
      const int up = e.xSide == WHITE_SIDE ? 8 : -8;
      if (xsq[i] + up - 1 != ep && xsq[i] + up + 1 != ep) continue;
      if (std::abs((xsq[i] & 7) - (ep & 7)) != 1) continue;
      const std::vector<PlacedMan> men = MenAfter(m_, xsq, {i, ep, victim, -1, false});
      int csq[MAX_MEN];
      const Material cm = MaterialOf(men, csq);
      if (InCheck(cm, csq, e.xSide)) continue;
      e.hasCap = true;
      caps.Add(solver_.Value(men, parentSide));
    }
    e.capWin = caps.win;
    e.capLossMax = caps.lossMax;
    e.capDraw = caps.draw;
    const int index = int(nodes_.size());
    nodes_.push_back(e);
    byPosition_[uint64_t(e.xSide) << 32 | e.x].push_back(index);
    if (e.capWin != NONE) Schedule(EN_PASSANT_TAG, uint32_t(index), e.capWin);
    if (!e.xHasMoves && e.hasCap && e.capWin == NONE) {
      if (e.capDraw) nodes_[size_t(index)].settled = true;
      else Schedule(EN_PASSANT_TAG, uint32_t(index), e.capLossMax);
    }
    return index;
  }

  // A child of (side, id) settled at this level: lost (even) or won (odd) for
  // its own side to move.
  void ChildSettled(int side, uint32_t id, int level) {
    int16_t &v = table_.value[side][id];
    uint16_t &l = level_[side][id];
    // Scheduled as a win once: a child lost at a later level cannot make the
    // win shorter, and every repeat would cost memory in the buckets.
    if (v != 0 || (l & WIN_SCHEDULED)) return;
    if (level % 2 == 0) {
      l |= WIN_SCHEDULED;
      Schedule(uint64_t(side), id, level + 1);
      return;
    }
    l = uint16_t(std::max<int>(l & ~LEVEL_FLAGS, level + 1) | (l & LEVEL_FLAGS));
    if (--count_[side][id] == 0 && !(l & CANNOT_LOSE)) Schedule(uint64_t(side), id, l & ~LEVEL_FLAGS);
  }

  void Settle(int s, uint32_t id, int level) {
    int16_t &v = table_.value[s][id];
    if (v != 0) return;
    v = int16_t(level % 2 ? level + 1 : -(level + 1));
    // 1. En-passant positions that follow this one.
    auto found = byPosition_.find(uint64_t(s) << 32 | id);
    if (found != byPosition_.end())
      for (int e : found->second) {
        EnPassantNode &node = nodes_[size_t(e)];
        if (node.value != 0 || node.settled || (!node.xHasMoves && node.hasCap)) continue;
        if (level % 2) Schedule(EN_PASSANT_TAG, uint32_t(e), level);
        else if (node.capWin != NONE) continue;
        else if (node.capDraw) node.settled = true;
        else Schedule(EN_PASSANT_TAG, uint32_t(e), std::max(level, node.capLossMax));
      }
    // 2. The positions one move before, each once.
    int sq[MAX_MEN], before[MAX_MEN];
    SquaresOf(m_, id, sq);
    const int mover = s ^ 1;
    uint32_t parents[4 * MAX_MOVES];
    int count = 0;
    auto add = [&](int i, int from) {
      std::copy(sq, sq + m_.n, before);
      before[i] = from;
      if (Valid(m_, before, mover)) parents[count++] = StateOf(m_, before);
    };
    for (int i = 0; i < m_.n; i++) {
      if (m_.colour[i] != mover) continue;
      if (m_.piece[i] != PAWN) {
        Reach(m_, sq, i, [&](int from) {
          if (Occupant(m_, sq, from) < 0) add(i, from);
        });
        continue;
      }
      const int back = mover == WHITE_SIDE ? -8 : 8, t = sq[i];
      const int from = t + back;
      if (from < 8 || from > 55 || Occupant(m_, sq, from) >= 0) continue;
      add(i, from);
      const bool fourth = mover == WHITE_SIDE ? (t >> 3) == 3 : (t >> 3) == 4;
      if (fourth && Occupant(m_, sq, from + back) < 0 && !(m_.pawnsBothSides && PawnBeside(m_, sq, mover, t)))
        add(i, from + back);
    }
    std::sort(parents, parents + count);
    count = int(std::unique(parents, parents + count) - parents);
    for (int k = 0; k < count; k++) ChildSettled(mover, parents[k], level);
  }

  void SettleEnPassant(uint32_t e, int level) {
    EnPassantNode &node = nodes_[e];
    if (node.value != 0 || node.settled) return;
    node.value = int16_t(level % 2 ? level + 1 : -(level + 1));
    ChildSettled(node.parentSide, node.parent, level);
  }

  Solver &solver_;
  Table &table_;
  const Material &m_;
  std::vector<uint8_t> count_[2];
  std::vector<uint16_t> level_[2];  // longest loss so far, CANNOT_LOSE flag
  std::vector<std::vector<uint64_t>> buckets_;
  std::vector<EnPassantNode> nodes_;
  std::unordered_map<uint64_t, std::vector<int>> byPosition_;
};

} // namespace

void SolveTable(Solver &solver, Table &table) {
  table.states = StateCount(table.material);
  Retrograde(solver, table).Run();
}

} // namespace tbgen
