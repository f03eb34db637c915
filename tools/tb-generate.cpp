// tb-generate [--check N] OUTDIR NAME...: solves the named endgame tables (up
// to four men, e.g. kqk krk kpk kqkr kpkp, and five men without pawns, e.g.
// kbbkn krbkr) and writes their plain files, both sides to move, numbered by
// the engine's index functions. Fails loudly when two positions with
// different values meet at one index, or when a legal position's index lies
// beyond the table. With --check N it then registers OUTDIR as the engine
// does and probes N random positions per table and side to move, in both
// colour orientations, through the engine's probe: every score must be the
// solver's.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "tablebases/tablebases.h"
#include "tools/tb_generate.h"

namespace tbgen {

const Table &Solver::Solve(const std::string &name) {
  auto found = tables_.find(name);
  if (found != tables_.end()) return *found->second;
  fprintf(stderr, "solving %s\n", name.c_str());
  auto table = std::make_unique<Table>();
  table->material = MakeMaterial(name);
  SolveTable(*this, *table);
  return *(tables_[name] = std::move(table));
}

int Solver::Value(const std::vector<PlacedMan> &men, int side) {
  int sq[MAX_MEN];
  Material m = MaterialOf(men, sq);
  if (m.n == 2) return 0;  // kings only
  // The other orientation: colours exchanged, ranks mirrored.
  if (!preferred_.count(m.name) && preferred_.count(ReversedName(m.name))) {
    std::vector<PlacedMan> flipped = men;
    for (PlacedMan &p : flipped) {
      p.colour ^= 1;
      p.square ^= 56;
    }
    m = MaterialOf(flipped, sq);
    side ^= 1;
  }
  const Table &t = Solve(m.name);
  const int v = t.value[side][StateOf(t.material, sq)];
  if (v == INVALID) {
    fprintf(stderr, "tb-generate: a position of %s that the table does not hold\n", m.name.c_str());
    exit(1);
  }
  return v;
}

} // namespace tbgen

namespace {

using tbgen::Solver;
using tbgen::Table;
using tbgen::MAX_MEN;
using tbgen::INVALID;
using tbgen::IsWin;
using tbgen::Plies;
using tbgen::PIECE_LETTERS;
using tbgen::Valid;
using tbgen::StateOf;

const int SLOT_OF_PIECE[6] = {TB_KING_SLOT, TB_QUEEN_SLOT, TB_ROOK_SLOT, TB_BISHOP_SLOT, TB_KNIGHT_SLOT, TB_PAWN_SLOT};
const int MOVES_CAP = 127;  // distances in moves a byte entry holds

[[noreturn]] void Fail(const std::string &text) {
  fprintf(stderr, "tb-generate: %s\n", text.c_str());
  exit(1);
}

// The entry byte of a value: the file format's distances in moves.
int8_t EntryByte(int v) {
  if (v == INVALID) return TB_NO_VALUE_BYTE;
  if (v == 0) return 0;
  const int plies = Plies(v);
  if (IsWin(v)) {
    const int moves = (plies + 1) / 2;
    if (moves > MOVES_CAP) Fail("a win too long for a byte entry");
    return int8_t(moves == MOVES_CAP ? -128 : 127 - moves);
  }
  const int moves = plies / 2 + 1;
  if (moves > MOVES_CAP) Fail("a loss too long for a byte entry");
  return int8_t(moves == MOVES_CAP ? -127 : moves - 127);
}

std::string Describe(const tbgen::Material &m, const int *sq, int side) {
  std::string text = m.name + (side ? " black to move:" : " white to move:");
  for (int i = 0; i < m.n; i++) {
    text += ' ';
    text += char(m.colour[i] ? PIECE_LETTERS[m.piece[i]] : PIECE_LETTERS[m.piece[i]] - 32);
    text += char('a' + (sq[i] & 7));
    text += char('1' + (sq[i] >> 3));
  }
  return text;
}

uint64_t IndexOf(TbIndexFn fn, const tbgen::Material &m, const int *sq, int ep) {
  TbPieceList lists[2];
  int used[2][TB_LIST_SLOTS] = {};
  for (int i = 0; i < m.n; i++) {
    const int first = SLOT_OF_PIECE[m.piece[i]];
    int32_t *slots = lists[m.colour[i]].square + first;
    int k = used[m.colour[i]][first]++;
    // Men of one kind in ascending square order.
    for (; k > 0 && slots[k - 1] > sq[i]; k--) slots[k] = slots[k - 1];
    slots[k] = sq[i];
  }
  return fn(&lists[0], &lists[1], ep, 0);
}

// The entries of one side to move of a row.
class SideFile {
 public:
  SideFile(const TbDesc &row, int side) : row_(row), side_(side), bytes_(row.entries[side], TB_NO_VALUE_BYTE),
                                          written_(row.entries[side], false) {}

  void Put(const tbgen::Material &m, const int *sq, int ep, int v, int side) {
    const uint64_t index = IndexOf(row_.fn[side], m, sq, ep);
    if (index >= bytes_.size())
      Fail("index " + std::to_string(index) + " beyond the table for " + Describe(m, sq, side));
    const int8_t b = EntryByte(v);
    if (written_[index] && bytes_[index] != b)
      Fail("positions with different values at index " + std::to_string(index) + ": " + Describe(m, sq, side));
    bytes_[index] = b;
    written_[index] = true;
    if (IsWin(v)) longestWin_ = std::max(longestWin_, (Plies(v) + 1) / 2);
    if (tbgen::IsLoss(v)) longestLoss_ = std::max(longestLoss_, Plies(v) / 2);
  }

  void Write(const std::string &dir) const {
    const std::string path = dir + "/" + row_.name + (side_ ? ".nbb" : ".nbw");
    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr || fwrite(bytes_.data(), 1, bytes_.size(), file) != bytes_.size() || fclose(file) != 0)
      Fail("cannot write " + path);
    printf("%s: %zu entries, longest win %d moves, longest loss %d moves\n", path.c_str(), bytes_.size(),
           longestWin_, longestLoss_);
  }

 private:
  const TbDesc &row_;
  int side_;
  std::vector<int8_t> bytes_;
  std::vector<bool> written_;
  int longestWin_ = 0, longestLoss_ = 0;
};

// Every placement of the men, each man on every square.
template <typename Visit> void EachPlacement(const tbgen::Material &m, int *sq, int i, Visit visit) {
  if (i == m.n) {
    visit();
    return;
  }
  if (i >= MAX_MEN) return;
  // Like men in ascending order only: the index functions sort them anyway.
  const bool like = i > 0 && m.colour[i] == m.colour[i - 1] && m.piece[i] == m.piece[i - 1];
  for (sq[i] = like ? sq[i - 1] + 1 : 0; sq[i] < 64; sq[i]++) {
    bool taken = false;
    for (int j = 0; j < i; j++) taken |= sq[j] == sq[i];
    if (!taken) EachPlacement(m, sq, i + 1, visit);
  }
}

void WriteRow(Solver &solver, const TbDesc &row, const std::string &dir) {
  const Table &t = solver.Solve(row.name);
  const tbgen::Material &m = t.material;
  const bool symmetric = (row.flags & TB_SYMMETRIC) != 0;
  std::vector<SideFile> files;
  files.emplace_back(row, 0);
  if (!symmetric) files.emplace_back(row, 1);
  int sq[MAX_MEN];
  // 1. Every legal position, both sides to move; symmetric tables keep one
  //    file, which Black's member must find the same.
  EachPlacement(m, sq, 0, [&]() {
    for (int side = 0; side < 2; side++) {
      if (!Valid(m, sq, side)) continue;
      const int v = t.value[side][StateOf(m, sq)];
      files[symmetric ? 0 : size_t(side)].Put(m, sq, TB_NO_EP, v, side);
    }
  });
  // 2. Positions after a double step that may be answered en passant.
  for (const Table::EnPassant &e : t.enPassant)
    files[symmetric ? 0 : size_t(e.side)].Put(m, e.sq, e.ep, e.value, e.side);
  for (const SideFile &f : files) f.Write(dir);
}

// The table value the engine reads for an entry byte, and its probe score.
int ProbeScoreOf(int8_t b) {
  const int BYTE_BASE = 32640;
  int value;
  if (b == 0) value = 0;
  else if (b == -128) value = BYTE_BASE;
  else if (b == -127) value = -BYTE_BASE;
  else value = b > 0 ? BYTE_BASE + b : b - BYTE_BASE;
  return TbScoreToSearch(value);
}

// FEN of a position; with swap the colours are exchanged and the board turned
// upside down, which keeps the value for the other side to move.
std::string FenOf(const tbgen::Material &m, const int *sq, int side, bool swap) {
  char board[64] = {};
  for (int i = 0; i < m.n; i++) {
    const int colour = m.colour[i] ^ int(swap);
    const int square = swap ? sq[i] ^ 56 : sq[i];
    board[square] = char(colour ? PIECE_LETTERS[m.piece[i]] : PIECE_LETTERS[m.piece[i]] - 32);
  }
  std::string fen;
  for (int r = 7; r >= 0; r--) {
    int empty = 0;
    for (int f = 0; f < 8; f++) {
      const char c = board[8 * r + f];
      if (c == 0) {
        empty++;
        continue;
      }
      if (empty) fen += char('0' + empty);
      empty = 0;
      fen += c;
    }
    if (empty) fen += char('0' + empty);
    if (r) fen += '/';
  }
  return fen + ((side ^ int(swap)) ? " b" : " w") + " - - 0 1";
}

// Random legal positions of each table probed through the engine, as the
// search does: the registered files of dir, the block cache, ProbeTablebase.
void CheckThroughTheEngine(Solver &solver, const std::vector<int> &rows, const char *dir, long count) {
  InitializeTables();
  TbMaxMen = InitTablebases(dir);
  AllocTbCache();
  uint64_t state = 88172645463325252ull;
  auto next = [&state]() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  long failures = 0;
  for (int row : rows) {
    const Table &t = solver.Solve(tb_desc[row].name);
    const tbgen::Material &m = t.material;
    long probes = 0, wins = 0, losses = 0;
    for (int side = 0; side < 2; side++)
      for (long k = 0; k < count;) {
        int sq[MAX_MEN];
        for (int i = 0; i < m.n; i++) sq[i] = int(next() % 64);
        if (!Valid(m, sq, side)) continue;
        k++;
        const int v = t.value[side][StateOf(m, sq)];
        const int expected = ProbeScoreOf(EntryByte(v));
        wins += IsWin(v);
        losses += tbgen::IsLoss(v);
        for (bool swap : {false, true}) {
          const std::string fen = FenOf(m, sq, side, swap);
          LoadFen(fen.c_str());
          int score = 0;
          const int found = ProbeTablebase(1 - SideToMove, &score);
          probes++;
          if (found != 1 || score != expected) {
            if (++failures <= 20)
              fprintf(stderr, "tb-generate: %s: the probe answers %d %d, the solver %d\n", fen.c_str(), found, score,
                      expected);
          }
        }
      }
    printf("%s: %ld probes through the engine (%ld wins, %ld losses for the side to move), %ld failures\n",
           tb_desc[row].name, probes, wins, losses, failures);
  }
  if (failures) Fail(std::to_string(failures) + " probes disagree with the solver");
}

} // namespace

int main(int argc, char **argv) {
  int first = 1;
  long checks = 0;
  if (argc > 2 && strcmp(argv[1], "--check") == 0) {
    checks = atol(argv[2]);
    first = 3;
  }
  if (argc < first + 2 || checks < 0) {
    fprintf(stderr, "usage: tb-generate [--check N] OUTDIR NAME... (up to four men, or five without pawns)\n");
    return 2;
  }
  const char *dir = argv[first];
  InitIndexTables();
  tbgen::InitGeometry();
  std::set<std::string> catalogue;
  for (int r = 1; r < TB_ROWS; r++) catalogue.insert(tb_desc[r].name);
  Solver solver(catalogue);
  std::vector<int> rows;
  for (int a = first + 1; a < argc; a++) {
    int row = 0;
    for (int r = 1; r < TB_ROWS && row == 0; r++)
      if (strcmp(tb_desc[r].name, argv[a]) == 0) row = r;
    const size_t men = strlen(argv[a]);
    if (row == 0 || tb_desc[row].fn[0] == nullptr || men > size_t(MAX_MEN))
      Fail(std::string("no table of up to five men with index functions: ") + argv[a]);
    if (men > size_t(tbgen::MAX_MEN_WITH_PAWNS) && strchr(argv[a], 'p') != nullptr)
      Fail(std::string("five-man tables with pawns take too much memory: ") + argv[a]);
    const clock_t start = clock();
    WriteRow(solver, tb_desc[row], dir);
    fprintf(stderr, "%s: %.0f s\n", argv[a], double(clock() - start) / CLOCKS_PER_SEC);
    rows.push_back(row);
  }
  if (checks > 0) CheckThroughTheEngine(solver, rows, dir, checks);
  return 0;
}
