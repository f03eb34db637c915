// Builds the engine's endgame bitbases and writes them as a C++ source file.
//
//   gen-bitbases OUT.cpp        write the tables
//   gen-bitbases --check FILE   regenerate and compare with FILE byte for byte
//
// Stand-alone on purpose (no engine code): the engine compiles its output.
// Squares a1 = 0 .. h8 = 63; the pawn side is White and plays up the board.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------- geometry

uint64_t Bit(int s) { return uint64_t(1) << s; }
int FileOf(int s) { return s & 7; }
int RankOf(int s) { return s >> 3; }
int Dist(int a, int b) {
  int df = std::abs(FileOf(a) - FileOf(b)), dr = std::abs(RankOf(a) - RankOf(b));
  return df > dr ? df : dr;
}
bool Adjacent(int a, int b) { return a != b && Dist(a, b) == 1; }

uint64_t KingMoves[64], KnightMoves[64], WhitePawnAttacks[64];
uint64_t Rays[8][64];            // by direction index, square excluded
uint64_t RookLines[64];          // rank and file through the square, square excluded
uint64_t StrictlyBetween[64][64];
const int RAY_DF[8] = {1, -1, 0, 0, 1, 1, -1, -1};
const int RAY_DR[8] = {0, 0, 1, -1, 1, -1, 1, -1};
// Directions 0-3 run along ranks and files, 4-7 along diagonals; a ray is
// "positive" when its squares grow.
const bool RAY_UP[8] = {true, false, true, false, true, false, true, false};

void InitGeometry() {
  for (int s = 0; s < 64; s++) {
    KingMoves[s] = KnightMoves[s] = WhitePawnAttacks[s] = 0;
    for (int t = 0; t < 64; t++) {
      int df = std::abs(FileOf(s) - FileOf(t)), dr = std::abs(RankOf(s) - RankOf(t));
      if (Adjacent(s, t)) KingMoves[s] |= Bit(t);
      if ((df == 1 && dr == 2) || (df == 2 && dr == 1)) KnightMoves[s] |= Bit(t);
      if (df == 1 && RankOf(t) == RankOf(s) + 1) WhitePawnAttacks[s] |= Bit(t);
      StrictlyBetween[s][t] = 0;
    }
    for (int d = 0; d < 8; d++) {
      Rays[d][s] = 0;
      int f = FileOf(s) + RAY_DF[d], r = RankOf(s) + RAY_DR[d];
      while (f >= 0 && f < 8 && r >= 0 && r < 8) {
        Rays[d][s] |= Bit(8 * r + f);
        f += RAY_DF[d];
        r += RAY_DR[d];
      }
    }
  }
  for (int s = 0; s < 64; s++) RookLines[s] = Rays[0][s] | Rays[1][s] | Rays[2][s] | Rays[3][s];
  for (int s = 0; s < 64; s++)
    for (int d = 0; d < 8; d++) {
      uint64_t between = 0;
      int f = FileOf(s) + RAY_DF[d], r = RankOf(s) + RAY_DR[d];
      while (f >= 0 && f < 8 && r >= 0 && r < 8) {
        StrictlyBetween[s][8 * r + f] = between;
        between |= Bit(8 * r + f);
        f += RAY_DF[d];
        r += RAY_DR[d];
      }
    }
}

// Squares a slider on s attacks with the given blockers (first blocker included).
uint64_t SliderAttacks(int s, uint64_t occ, int firstDir, int lastDir) {
  uint64_t att = 0;
  for (int d = firstDir; d <= lastDir; d++) {
    uint64_t ray = Rays[d][s];
    uint64_t blockers = ray & occ;
    if (blockers) {
      int b = RAY_UP[d] ? __builtin_ctzll(blockers) : 63 - __builtin_clzll(blockers);
      ray ^= Rays[d][b];
    }
    att |= ray;
  }
  return att;
}
uint64_t RookAttacks(int s, uint64_t occ) { return SliderAttacks(s, occ, 0, 3); }

// The squares from which a king steps onto some square of the set.
uint64_t Dilate(uint64_t set) {
  const uint64_t notA = 0xFEFEFEFEFEFEFEFEull, notH = 0x7F7F7F7F7F7F7F7Full;
  uint64_t row = ((set << 1) & notA) | ((set >> 1) & notH);
  uint64_t wide = row | set;
  return row | (wide << 8) | (wide >> 8);
}

// ------------------------------------------------ king and pawn against king

// Index of the pawn tables: side (0 pawn side to move), pawn, its king, the
// defending king.
int KpkIndex(int s, int p, int k, int d) { return s + 2 * p + 128 * k + 8192 * d; }
const int KPK_POSITIONS = 1 << 19;

bool KpkValid(int p, int k, int d) { return p != k && p != d && k != d && !Adjacent(k, d); }

// Pawn side to move with the pawn on the seventh rank: the push queens safely.
bool PromotesAtOnce(int p, int k, int d) {
  int q = p + 8;
  return q != k && q != d && (!Adjacent(d, q) || Adjacent(k, q));
}

// Rows of ranks 1 and 8, shared by both pawn tables.
void FillEdgeRows(std::vector<uint8_t> &won) {
  for (int p = 56; p < 64; p++)
    for (int k = 0; k < 64; k++)
      for (int d = 0; d < 64; d++) {
        if (!KpkValid(p, k, d)) continue;
        won[KpkIndex(0, p, k, d)] = 1;
        won[KpkIndex(1, p, k, d)] = !(Adjacent(d, p) && !Adjacent(k, p));
      }
}

// Defender to move: its king moves that avoid the pawn side's king and pawn,
// into moves[]; the capture of an unprotected pawn is reported through *takes.
int DefenderMoves(int p, int k, int d, int moves[8], bool *takes) {
  int n = 0;
  *takes = false;
  for (uint64_t m = KingMoves[d]; m; m &= m - 1) {
    int t = __builtin_ctzll(m);
    if (Adjacent(t, k) || t == k || (WhitePawnAttacks[p] & Bit(t))) continue;
    if (t == p) *takes = true;
    else moves[n++] = t;
  }
  return n;
}

// Solves the king-and-pawn game for pawns on ranks 2-7 by repeating sweeps
// until nothing changes. With kingMoves false the pawn side may only push.
std::vector<uint8_t> SolvePawnGame(bool kingMoves) {
  std::vector<uint8_t> won(KPK_POSITIONS, 0);
  FillEdgeRows(won);
  for (bool changed = true; changed;) {
    changed = false;
    for (int p = 8; p < 56; p++)
      for (int k = 0; k < 64; k++)
        for (int d = 0; d < 64; d++) {
          if (!KpkValid(p, k, d)) continue;
          // 1. pawn side to move
          int iw = KpkIndex(0, p, k, d);
          if (!won[iw]) {
            bool win = false;
            if (p >= 48) win = PromotesAtOnce(p, k, d);
            if (!win && p + 8 != k && p + 8 != d) {
              win = won[KpkIndex(1, p + 8, k, d)] != 0;
              if (!win && p < 16 && p + 16 != k && p + 16 != d)
                win = won[KpkIndex(1, p + 16, k, d)] != 0;
            }
            for (uint64_t m = kingMoves ? KingMoves[k] : 0; m && !win; m &= m - 1) {
              int t = __builtin_ctzll(m);
              if (t != p && !Adjacent(t, d)) win = won[KpkIndex(1, p, t, d)] != 0;
            }
            if (win) won[iw] = 1, changed = true;
          }
          // 2. defender to move
          int ib = KpkIndex(1, p, k, d);
          if (!won[ib]) {
            bool takes;
            int moves[8];
            const int n = DefenderMoves(p, k, d, moves, &takes);
            if (takes || n == 0) continue;
            bool all = true;
            for (int j = 0; j < n && all; j++) all = won[KpkIndex(0, p, k, moves[j])] != 0;
            if (all) won[ib] = 1, changed = true;
          }
        }
  }
  return won;
}

int ParseSquare(const char *text) { return (text[0] - 'a') + 8 * (text[1] - '1'); }

// Positions the runaway table holds as won although pushing alone does not
// win them: side ('W' pawn side, 'B' defender to move), pawn, its king, the
// defending king.
const char *const RUNAWAY_EXTRA_WINS[50] = {
    "W b2 c7 a8", "W g2 f7 h8", "W b3 c3 a3", "W b3 c4 a3", "W b3 c5 a3", "W b3 c7 a8",
    "W g3 f3 h3", "W g3 f4 h3", "W g3 f5 h3", "W g3 f7 h8", "W b4 c4 a4", "W b4 c5 a4",
    "W b4 c6 a4", "W b4 c7 a7", "W g4 f4 h4", "W g4 f5 h4", "W g4 f6 h4", "W g4 f7 h7",
    "W b5 c5 a5", "W b5 c6 a5", "W b5 c7 a8", "W g5 f5 h5", "W g5 f6 h5", "W g5 f7 h8",
    "W b6 c6 a6", "W g6 f6 h6", "B b3 c3 a2", "B b3 c4 a2", "B b3 c4 b2", "B g3 f3 h2",
    "B g3 f4 g2", "B g3 f4 h2", "B b4 c4 a3", "B b4 c5 a3", "B b4 c5 b3", "B b4 c7 a8",
    "B g4 f4 h3", "B g4 f5 g3", "B g4 f5 h3", "B g4 f7 h8", "B b5 c5 a4", "B b5 c6 a4",
    "B b5 c6 b4", "B b5 c7 a7", "B g5 f5 h4", "B g5 f6 g4", "B g5 f6 h4", "B g5 f7 h7",
    "B b6 c6 a5", "B g6 f6 h5"};

int ExtraWinIndex(const char *text) {
  return KpkIndex(text[0] == 'B', ParseSquare(text + 2), ParseSquare(text + 5), ParseSquare(text + 8));
}

bool Fail(const char *what) {
  std::fprintf(stderr, "gen-bitbases: %s\n", what);
  return false;
}

// Known facts of the two pawn tables; a generator that disagrees is wrong.
bool CheckPawnTables(const std::vector<uint8_t> &kpk, const std::vector<uint8_t> &runawayRule) {
  int checks = 0, checksWon = 0;
  for (int p = 8; p < 56; p++)
    for (int k = 0; k < 64; k++)
      for (int d = 0; d < 64; d++)
        if (KpkValid(p, k, d) && (WhitePawnAttacks[p] & Bit(d))) {
          checks++;
          checksWon += kpk[KpkIndex(0, p, k, d)];
        }
  if (checks != 4696 || checksWon != 524) return Fail("KPK: positions with the defender in check do not count 4696/524");
  if (!kpk[KpkIndex(0, ParseSquare("e7"), ParseSquare("e6"), ParseSquare("a1"))]) return Fail("KPK: e7 e6 a1 not won");
  for (const char *text : RUNAWAY_EXTRA_WINS)
    if (runawayRule[ExtraWinIndex(text)]) return Fail("runaway: a listed extra win is already won by the rule");
  return true;
}

// -------------------------------------- piece or pawn against king and rook
//
// White has a king and one man (a pawn, or the piece it promoted to); Black a
// king and a rook. Tables hold, per placement of everything but the white
// king, a set of white king squares: LostW (White to move loses) and WonB
// (Black to move wins). Repeated sweeps from "nothing won" give the least
// fixed point: exactly the positions Black wins in a finite number of moves.

enum { P_QUEEN, P_ROOK, P_BISHOP, P_KNIGHT, P_COUNT };

// Squares a piece of the kind on s attacks with the given blockers.
uint64_t PieceAttacks(int kind, int s, uint64_t occ) {
  switch (kind) {
    case P_QUEEN: return SliderAttacks(s, occ, 0, 7);
    case P_ROOK: return SliderAttacks(s, occ, 0, 3);
    case P_BISHOP: return SliderAttacks(s, occ, 4, 7);
    default: return KnightMoves[s];
  }
}

// King and rook against a lone king with the lone king to move: lost unless
// it takes the unprotected rook at once or is stalemated. Set of lone-king
// squares, for the rook on q and its king on b.
uint64_t KrkLost[64][64];

void InitKrk() {
  for (int q = 0; q < 64; q++)
    for (int b = 0; b < 64; b++) {
      KrkLost[q][b] = 0;
      if (q == b) continue;
      uint64_t rookAtt = RookAttacks(q, Bit(b));
      for (int w = 0; w < 64; w++) {
        if (w == q || w == b || Adjacent(w, b)) continue;
        if (Adjacent(w, q) && !Adjacent(b, q)) continue;  // takes the rook
        bool inCheck = (rookAtt & Bit(w)) != 0;
        uint64_t escapes = KingMoves[w] & ~RookAttacks(q, Bit(b)) & ~KingMoves[b] & ~Bit(q) & ~Bit(b);
        if (!inCheck && !escapes) continue;  // stalemate
        KrkLost[q][b] |= Bit(w);
      }
    }
}

const int PIECE_CELLS = 64 * 64 * 64;
inline int Cell(int x, int r, int b) { return (x << 12) | (r << 6) | b; }

struct PieceGame {
  std::vector<uint64_t> lostW, wonB;
};

// King and piece against king and rook, solved for every placement.
PieceGame SolvePieceGame(int kind) {
  PieceGame g;
  g.lostW.assign(PIECE_CELLS, 0);
  g.wonB.assign(PIECE_CELLS, 0);
  std::vector<uint64_t> legalW(PIECE_CELLS, 0), legalB(PIECE_CELLS, 0), winB0(PIECE_CELLS, 0);
  // 1. legal placements and the captures of the piece, which never change
  for (int x = 0; x < 64; x++)
    for (int r = 0; r < 64; r++)
      for (int b = 0; b < 64; b++) {
        if (x == r || x == b || r == b) continue;
        int c = Cell(x, r, b);
        uint64_t base = ~(Bit(x) | Bit(r) | Bit(b)) & ~KingMoves[b];
        // White to move: Black's king must not stand in check from the piece;
        // only the white king can block that line.
        uint64_t w = base;
        if (PieceAttacks(kind, x, Bit(r)) & Bit(b)) w &= (kind == P_KNIGHT) ? 0 : StrictlyBetween[x][b];
        legalW[c] = w;
        // Black to move: White's king must not stand in check from the rook.
        legalB[c] = base & ~RookAttacks(r, Bit(x) | Bit(b));
        // Captures of the piece: by the rook along a clear path, or by the
        // king when the white king does not guard it.
        uint64_t win = 0;
        if (RookAttacks(r, Bit(b)) & Bit(x)) win |= KrkLost[x][b] & ~StrictlyBetween[r][x];
        if (Adjacent(b, x)) win |= KrkLost[r][x] & ~KingMoves[x];
        winB0[c] = win & legalB[c];
      }
  // 2. sweeps; a cell is looked at again only when a cell it reads changed
  //    in the previous sweep of the other side
  std::vector<uint8_t> changedW(PIECE_CELLS, 0), changedB(PIECE_CELLS, 0);
  for (bool first = true, changed = true; changed; first = false) {
    changed = false;
    for (int x = 0; x < 64; x++)
      for (int r = 0; r < 64; r++)
        for (int b = 0; b < 64; b++) {
          int c = Cell(x, r, b);
          changedW[c] = 0;
          if (!legalW[c]) continue;
          uint64_t targets = PieceAttacks(kind, x, Bit(r) | Bit(b)) & ~Bit(b);
          bool stale = first || changedB[c];
          for (uint64_t t = targets; t && !stale; t &= t - 1) stale = changedB[Cell(__builtin_ctzll(t), r, b)];
          if (!stale) continue;
          uint64_t rookSeen = RookAttacks(r, Bit(x) | Bit(b));
          uint64_t rookSeenPast = RookAttacks(r, Bit(b));  // the piece gone from x
          // king moves (the rook's lines through the king's old square stay open)
          uint64_t safe = ~(Bit(x) | Bit(b) | Bit(r)) & ~KingMoves[b] & ~rookSeen;
          uint64_t saving = Dilate(safe & ~g.wonB[c]);
          uint64_t moves = Dilate(safe);
          if (!Adjacent(b, r)) saving |= KingMoves[r];
          // piece moves, captures of the rook included
          for (uint64_t t = targets; t; t &= t - 1) {
            int y = __builtin_ctzll(t);
            uint64_t path = kind == P_KNIGHT ? ~Bit(y) : ~StrictlyBetween[x][y] & ~Bit(y);
            if (y == r) {
              saving |= path;
              continue;
            }
            uint64_t seen = (RookLines[r] >> y & 1) ? RookAttacks(r, Bit(y) | Bit(b)) : rookSeenPast;
            uint64_t legal = path & ~seen;
            moves |= legal;
            saving |= legal & ~g.wonB[Cell(y, r, b)];
          }
          uint64_t inCheck = rookSeen;
          uint64_t lost = legalW[c] & ~saving & (moves | inCheck);
          if (lost != g.lostW[c]) g.lostW[c] = lost, changedW[c] = 1, changed = true;
        }
    for (int x = 0; x < 64; x++)
      for (int r = 0; r < 64; r++)
        for (int b = 0; b < 64; b++) {
          int c = Cell(x, r, b);
          changedB[c] = 0;
          if (!legalB[c]) continue;
          // rook moves (the white king may block the path), king moves
          uint64_t rookTargets = RookAttacks(r, Bit(x) | Bit(b)) & ~Bit(x) & ~Bit(b);
          uint64_t kingTargets = KingMoves[b] & ~Bit(x) & ~Bit(r);
          bool stale = first;
          for (uint64_t t = rookTargets; t && !stale; t &= t - 1) stale = changedW[Cell(x, __builtin_ctzll(t), b)];
          for (uint64_t t = kingTargets; t && !stale; t &= t - 1) stale = changedW[Cell(x, r, __builtin_ctzll(t))];
          if (!stale) continue;
          uint64_t win = winB0[c];
          for (uint64_t t = rookTargets; t; t &= t - 1) {
            int y = __builtin_ctzll(t);
            win |= g.lostW[Cell(x, y, b)] & ~StrictlyBetween[r][y] & ~Bit(y);
          }
          for (uint64_t t = kingTargets; t; t &= t - 1) win |= g.lostW[Cell(x, r, __builtin_ctzll(t))];
          win &= legalB[c];
          if (win != g.wonB[c]) g.wonB[c] = win, changedB[c] = 1, changed = true;
        }
  }
  return g;
}

// Rows of the rook table by pawn square (files e-h, ranks 4-7).
int RowOfPawn(int p) { return (RankOf(p) - 3) * 4 + (FileOf(p) - 4); }
const int ROWS = 16;
const int PAIR_CELLS = 64 * 64;

struct PawnRow {
  std::vector<uint64_t> wonB, legalB;
};

// King and pawn against king and rook for one pawn square. next holds the
// Black-to-move wins of the pawn one square higher (ranks 4-6); on the seventh
// rank promoted[i] holds, per promotion kind allowed, the Black-to-move wins
// of the piece game.
PawnRow SolvePawnRow(int p, const PawnRow *next, const std::vector<const PieceGame *> &promoted) {
  PawnRow row;
  row.wonB.assign(PAIR_CELLS, 0);
  row.legalB.assign(PAIR_CELLS, 0);
  std::vector<uint64_t> lostW(PAIR_CELLS, 0), legalW(PAIR_CELLS, 0), winB0(PAIR_CELLS, 0);
  const int q = p + 8;
  // 1. legal placements, pawn moves and captures of the pawn
  std::vector<uint64_t> pawnSaving(PAIR_CELLS, 0), pawnMoves(PAIR_CELLS, 0);
  for (int r = 0; r < 64; r++)
    for (int b = 0; b < 64; b++) {
      if (r == b || r == p || b == p) continue;
      int c = r * 64 + b;
      uint64_t base = ~(Bit(p) | Bit(r) | Bit(b)) & ~KingMoves[b];
      legalW[c] = (WhitePawnAttacks[p] & Bit(b)) ? 0 : base;
      row.legalB[c] = base & ~RookAttacks(r, Bit(p) | Bit(b));
      // pawn takes the rook
      if (WhitePawnAttacks[p] & Bit(r)) pawnSaving[c] = pawnMoves[c] = ~uint64_t(0);
      // push
      if (q != r && q != b) {
        uint64_t legal = ~Bit(q) & ~RookAttacks(r, Bit(q) | Bit(b));
        uint64_t wins;
        if (q < 56) {
          wins = next->wonB[c];
        } else {
          wins = ~uint64_t(0);
          for (const PieceGame *game : promoted) wins &= game->wonB[Cell(q, r, b)];
        }
        pawnMoves[c] |= legal;
        pawnSaving[c] |= legal & ~wins;
      }
      // Black takes the pawn: with the rook along a clear path, or with the
      // king when the white king does not guard it
      uint64_t win = 0;
      if (RookAttacks(r, Bit(b)) & Bit(p)) win |= KrkLost[p][b] & ~StrictlyBetween[r][p];
      if (Adjacent(b, p)) win |= KrkLost[r][p] & ~KingMoves[p];
      winB0[c] = win & row.legalB[c];
    }
  // 2. sweeps
  for (bool changed = true; changed;) {
    changed = false;
    for (int r = 0; r < 64; r++)
      for (int b = 0; b < 64; b++) {
        int c = r * 64 + b;
        if (!legalW[c]) continue;
        uint64_t rookSeen = RookAttacks(r, Bit(p) | Bit(b));
        uint64_t safe = ~(Bit(p) | Bit(b) | Bit(r)) & ~KingMoves[b] & ~rookSeen;
        uint64_t saving = Dilate(safe & ~row.wonB[c]) | pawnSaving[c];
        uint64_t moves = Dilate(safe) | pawnMoves[c];
        if (!Adjacent(b, r)) saving |= KingMoves[r];
        uint64_t lost = legalW[c] & ~saving & (moves | rookSeen);
        if (lost != lostW[c]) lostW[c] = lost, changed = true;
      }
    for (int r = 0; r < 64; r++)
      for (int b = 0; b < 64; b++) {
        int c = r * 64 + b;
        if (!row.legalB[c]) continue;
        uint64_t win = winB0[c];
        // rook moves that leave the king in check from the pawn find no
        // lost position: lostW is empty for such king squares
        for (uint64_t t = RookAttacks(r, Bit(p) | Bit(b)) & ~Bit(p) & ~Bit(b); t; t &= t - 1) {
          int y = __builtin_ctzll(t);
          win |= lostW[y * 64 + b] & ~StrictlyBetween[r][y] & ~Bit(y);
        }
        for (uint64_t t = KingMoves[b] & ~Bit(p) & ~Bit(r); t; t &= t - 1)
          win |= lostW[r * 64 + __builtin_ctzll(t)];
        win &= row.legalB[c];
        if (win != row.wonB[c]) row.wonB[c] = win, changed = true;
      }
  }
  return row;
}

// All sixteen rows with the given promotion kinds; table words per row.
std::vector<uint64_t> SolveRookTable(const std::vector<const PieceGame *> &promoted) {
  std::vector<uint64_t> words(64 * 64 * ROWS, 0);
  for (int file = 4; file < 8; file++) {
    PawnRow above;
    for (int rank = 6; rank >= 3; rank--) {
      int p = 8 * rank + file;
      PawnRow row = SolvePawnRow(p, rank == 6 ? nullptr : &above, promoted);
      for (int c = 0; c < PAIR_CELLS; c++) words[c * ROWS + RowOfPawn(p)] = row.legalB[c] & ~row.wonB[c];
      above = std::move(row);
    }
  }
  return words;
}

int RowDifference(const std::vector<uint64_t> &a, const std::vector<uint64_t> &b, int row) {
  int n = 0;
  for (int c = 0; c < PAIR_CELLS; c++) n += __builtin_popcountll(a[c * ROWS + row] ^ b[c * ROWS + row]);
  return n;
}

// Known facts of the rook table: the examples and what the knight adds.
bool CheckRookTable(const std::vector<uint64_t> &all, const std::vector<uint64_t> &queenOnly,
                    const std::vector<uint64_t> &queenKnight) {
  struct Example {
    const char *r, *b, *p, *w;
    int bit, queenOnlyBit;
  };
  const Example examples[3] = {{"a1", "b1", "f7", "c8", 0, 0}, {"a1", "h1", "e7", "d7", 1, 1},
                               {"d6", "c7", "e7", "e5", 1, 0}};
  for (const Example &e : examples) {
    int c = ParseSquare(e.r) * 64 + ParseSquare(e.b), row = RowOfPawn(ParseSquare(e.p));
    int w = ParseSquare(e.w);
    if (int((all[c * ROWS + row] >> w) & 1) != e.bit) return Fail("rook table: an example fails");
    if (int((queenOnly[c * ROWS + row] >> w) & 1) != e.queenOnlyBit) return Fail("rook table: queen-only example fails");
  }
  for (int row = 0; row < ROWS; row++) {
    int knightBits = RowDifference(queenOnly, queenKnight, row);
    bool hFile = (row & 3) == 3;
    if (hFile ? knightBits != 0 : (knightBits < 86 || knightBits > 1057)) {
      std::fprintf(stderr, "gen-bitbases: row %d: the knight changes %d bits\n", row, knightBits);
      return false;
    }
    if (RowDifference(queenKnight, all, row) != 0) return Fail("rook table: rook or bishop promotions change a bit");
  }
  return true;
}

// ---------------------------------------------------------------- output

void AppendBytes(std::string &out, const char *name, const std::vector<uint8_t> &bytes) {
  out += "const uint8_t " + std::string(name) + "[KPK_BITBASE_BYTES] = {\n";
  char buf[16];
  for (size_t i = 0; i < bytes.size(); i++) {
    std::snprintf(buf, sizeof buf, "%u,", unsigned(bytes[i]));
    out += buf;
    out += (i % 32 == 31) ? "\n" : "";
  }
  out += "};\n\n";
}

std::vector<uint8_t> PackBits(const std::vector<uint8_t> &bits) {
  std::vector<uint8_t> bytes(bits.size() / 8, 0);
  for (size_t i = 0; i < bits.size(); i++)
    if (bits[i]) bytes[i >> 3] |= uint8_t(1u << (i & 7));
  return bytes;
}

std::string BuildSource() {
  InitGeometry();
  InitKrk();
  // 1. the two pawn tables
  std::vector<uint8_t> kpk = SolvePawnGame(true);
  std::vector<uint8_t> runaway = SolvePawnGame(false);
  if (!CheckPawnTables(kpk, runaway)) std::exit(1);
  for (const char *text : RUNAWAY_EXTRA_WINS) runaway[ExtraWinIndex(text)] = 1;
  // 2. the piece games after promotion, then the pawn rows under three sets
  //    of promotion choices (the smaller sets only check known facts)
  PieceGame games[P_COUNT];
  for (int kind = 0; kind < P_COUNT; kind++) games[kind] = SolvePieceGame(kind);
  std::vector<uint64_t> all = SolveRookTable({&games[P_QUEEN], &games[P_ROOK], &games[P_BISHOP], &games[P_KNIGHT]});
  std::vector<uint64_t> queenOnly = SolveRookTable({&games[P_QUEEN]});
  std::vector<uint64_t> queenKnight = SolveRookTable({&games[P_QUEEN], &games[P_KNIGHT]});
  if (!CheckRookTable(all, queenOnly, queenKnight)) std::exit(1);

  std::string out =
      "// Endgame bitbases of the engine. Generated by tools/gen-bitbases; do not edit.\n"
      "#include \"eval/eval.h\"\n\n";
  AppendBytes(out, "KpkBitbase", PackBits(kpk));
  AppendBytes(out, "RunawayPawnBitbase", PackBits(runaway));
  out += "const uint64_t RookPawnBitbase[64][64][ROOK_PAWN_ROWS] = {\n";
  char buf[32];
  for (int c = 0; c < PAIR_CELLS; c++) {
    if (c % 64 == 0) out += "{\n";
    out += "{";
    for (int row = 0; row < ROWS; row++) {
      uint64_t w = all[c * ROWS + row];
      if (w) std::snprintf(buf, sizeof buf, "0x%llx,", (unsigned long long)w);
      else std::snprintf(buf, sizeof buf, "0,");
      out += buf;
    }
    out += "},\n";
    if (c % 64 == 63) out += "},\n";
  }
  out += "};\n";
  return out;
}

}  // namespace

int main(int argc, char **argv) {
  bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
  if (!(argc == 2 && argv[1][0] != '-') && !check) {
    std::fprintf(stderr, "usage: gen-bitbases OUT.cpp | gen-bitbases --check FILE.cpp\n");
    return 2;
  }
  std::string source = BuildSource();
  const char *path = check ? argv[2] : argv[1];
  if (check) {
    FILE *f = std::fopen(path, "rb");
    if (!f) {
      std::fprintf(stderr, "gen-bitbases: cannot read %s\n", path);
      return 1;
    }
    std::string old;
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) old.append(buf, n);
    std::fclose(f);
    if (old != source) {
      std::fprintf(stderr, "gen-bitbases: %s differs from the generated tables\n", path);
      return 1;
    }
    std::printf("bitbases match %s\n", path);
    return 0;
  }
  FILE *f = std::fopen(path, "wb");
  if (!f || std::fwrite(source.data(), 1, source.size(), f) != source.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "gen-bitbases: cannot write %s\n", path);
    return 1;
  }
  return 0;
}
