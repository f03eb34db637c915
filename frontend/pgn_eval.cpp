// "pgneval": replays the games of a PGN file and, at quiet positions right
// after a capture in games with a known result, appends the evaluation and
// its features to a CSV file for tuning.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "frontend/frontend.h"
#include "search/search.h"

const char PGN_SOURCE_FILE_NAME[] = "c:\\work\\source.pgn";
const char PGN_FEATURE_FILE_NAME[] = "c:\\work\\my_eval.csv";

namespace {

// 1 once the feature file failed to open in this run: said once, not per line.
int FeatureFileFailed = 0;

// Constraints of a move token; NO_CONSTRAINT where the token says nothing.
const int NO_CONSTRAINT = -1;
struct MovePattern {
  int fromFile, fromRank, toFile, toRank, piece, promotion, capture;
};

int IsEnPassant(Move m) {
  return MovePiece(m) == PAWN && MoveCaptured(m) == EMPTY && FileOf(MoveFrom(m)) != FileOf(MoveTo(m));
}

int IsCaptureOrPromotion(Move m) {
  return MoveCaptured(m) != EMPTY || MovePromotion(m) != EMPTY || IsEnPassant(m);
}

int PieceOfLetter(char letter) {
  switch (letter) {
    case 'B': return BISHOP;
    case 'R': return ROOK;
    case 'K': return KING;
    case 'Q': return QUEEN;
    case 'N': return KNIGHT;
    default: return EMPTY;
  }
}

// Takes the first character of the token when it lies in [low, high]; its
// offset from low, or NO_CONSTRAINT.
int TakeInRange(char low, char high) {
  const char c = PgnToken[0];
  if (c < low || c > high) return NO_CONSTRAINT;
  PgnShiftSanToken();
  return c - low;
}

// 2.-4. The token as constraints; the capture marks and '=' are dropped.
MovePattern ReadPattern() {
  MovePattern p = {NO_CONSTRAINT, NO_CONSTRAINT, NO_CONSTRAINT, NO_CONSTRAINT,
                   NO_CONSTRAINT, NO_CONSTRAINT, 0};
  char *out = PgnToken;
  for (const char *in = PgnToken; *in != 0; in++) {
    if (*in == ':' || *in == 'x') p.capture = 1;
    else if (*in != '=') *out++ = *in;
  }
  *out = 0;

  const char *t = PgnToken;
  if ((t[0] == 'O' || t[0] == '0') && t[1] == '-' && (t[2] == 'O' || t[2] == '0')) {
    p.fromFile = FileOf(E1);
    p.fromRank = SideToMove == WHITE ? 0 : 7;
    p.toFile = t[3] == '-' ? FileOf(C1) : FileOf(G1);
    p.toRank = p.fromRank;
    p.promotion = EMPTY;
    return p;
  }

  p.piece = PieceOfLetter(t[0]);
  if (p.piece != EMPTY) PgnShiftSanToken();
  else p.piece = PAWN;
  const int f1 = TakeInRange('a', 'h'), r1 = TakeInRange('1', '8');
  const int f2 = TakeInRange('a', 'h'), r2 = TakeInRange('1', '8');
  if (f2 != NO_CONSTRAINT || r2 != NO_CONSTRAINT) {
    p.fromFile = f1;
    p.fromRank = r1;
    p.toFile = f2;
    p.toRank = r2;
  } else {
    p.toFile = f1;
    p.toRank = r1;
  }
  const int promotion = PieceOfLetter(PgnToken[0]);
  if (promotion != EMPTY) p.promotion = promotion;
  return p;
}

int Fits(int constraint, int value) { return constraint == NO_CONSTRAINT || constraint == value; }

int Matches(const MovePattern &p, Move m) {
  const int from = MoveFrom(m), to = MoveTo(m);
  return Fits(p.fromFile, FileOf(from)) && Fits(p.fromRank, RankOf(from)) &&
         Fits(p.toFile, FileOf(to)) && Fits(p.toRank, RankOf(to)) && Fits(p.piece, MovePiece(m)) &&
         Fits(p.promotion, MovePromotion(m)) &&
         (!p.capture || MoveCaptured(m) != EMPTY || IsEnPassant(m));
}

// The material term for the side to move.
int OwnMaterialTerm() { return SideToMove == BLACK ? MaterialScore : -MaterialScore; }

int ScaledMaterialTerm() { return int(int64_t(OwnMaterialTerm()) * EvalScale / EVAL_SCALE_START); }

int Count(int code, int colour, uint64_t squares) {
  return PopCount(PieceBitBoards[2 * code + colour] & squares);
}

// 8.1-8.5 Whether the position before m is a sample; evaluates it.
int IsSample(Move m, int *score) {
  if (PgnResult == 0 || GameLength < PGN_FIRST_SAMPLE_PLY) return 0;
  if (IsCaptureOrPromotion(m)) return 0;
  if (!IsCaptureOrPromotion(GameHistory[GameLength - 1].move)) return 0;
  KingAttackValue[WHITE] = KingAttackValue[BLACK] = 0;
  *score = -MATE;
  Evaluate(score, MATE);
  if (CannotWin[WHITE] || CannotWin[BLACK]) return 0;
  if (std::abs(*score) > PGN_SCORE_LIMIT) return 0;
  // 8.6 A draw score is kept only with balanced material.
  if (*score == 0 && std::abs(ScaledMaterialTerm()) >= PGN_DRAWN_MATERIAL_LIMIT) return 0;
  return 1;
}

// The result for the side to move: 0 drawn, 1 it went on to win, 2 to lose.
int ResultForSideToMove() {
  if (PgnResult == 3) return 0;
  const int winner = PgnResult == 1 ? WHITE : BLACK;
  return SideToMove == winner ? 1 : 2;
}

void WriteFeatureLine(int score) {
  FILE *csv = fopen(PGN_FEATURE_FILE_NAME, "a");
  if (csv == nullptr) {
    if (!FeatureFileFailed) printf("Error opening file %s...\n", PGN_FEATURE_FILE_NAME);
    fflush(stdout);
    FeatureFileFailed = 1;
    return;
  }
  BuildFen(0);
  SetMaterialInfo();
  const int own = SideToMove, other = ChangeSide(own);
  const uint64_t all = ~uint64_t(0);
  fprintf(csv,
          "%d;%d;%d;%d;%d;%d;%d;%d;%d;%d;%d;%d;%d;%d;%d;%d;%d;%d;%s;%d;%d;%d;%d;%d;%d;%d;%d;%d\n",
          PgnPlyCount - GameLength, score, OwnMaterialTerm(), score - ScaledMaterialTerm(), EvalScale,
          ResultForSideToMove(), Count(PAWN, own, all), Count(BISHOP, own, DarkSquares),
          Count(BISHOP, own, LightSquares), Count(KNIGHT, own, all), Count(ROOK, own, all),
          Count(QUEEN, own, all), Count(PAWN, other, all), Count(BISHOP, other, DarkSquares),
          Count(BISHOP, other, LightSquares), Count(KNIGHT, other, all), Count(ROOK, other, all),
          Count(QUEEN, other, all), FenText, current_phase, KingAttackValue[own], Danger[own],
          AttackerCount[own], shelter_penalty[own], KingAttackValue[other], Danger[other],
          AttackerCount[other], shelter_penalty[other]);
  fclose(csv);
}

// 1.-6. One game: 1 when the end of the file interrupted it.
int PgnReadGame(FILE *file) {
  // 1.-2. The tags.
  if (PgnNextGame(file)) return 1;
  PgnResult = 0;
  for (;;) {
    const int answer = PgnReadTag(file);
    if (answer == 1) return 1;
    if (answer == 3) break;
  }
  // 3.-4. Up to the first move number.
  if (PgnPeekChar(file) == '{' && PgnSkipComment(file)) return 1;
  if (PgnSkipToMoves(file)) return 1;
  fseek(file, -1, SEEK_CUR);
  // 5.
  PgnSkipGame = 0;
  NewGame();
  // 6. Moves, with what lies between them, up to the next game's tags.
  for (;;) {
    if (PgnSkipNoise(file)) return 1;
    if (PgnPeekChar(file) == '[') return 0;
    if (PgnReadSanToken(file)) return 1;
    PgnEvaluateMove();
    long before;
    do {
      before = ftell(file);
      if (PgnSkipNoise(file)) return 1;
      const int next = PgnPeekChar(file);
      if (next == '{' && PgnSkipComment(file)) return 1;
      if (next == '(' && PgnSkipVariation(file)) return 1;
    } while (ftell(file) != before);
  }
}

} // namespace

void PgnEvaluateMove() {
  // 1. A game that went wrong, or that fills the game record, is only read.
  if (PgnSkipGame) return;
  if (!GameHasRoom()) {
    PgnSkipGame = 1;
    return;
  }

  // 2.-4.
  char copy[PGN_TOKEN_SIZE];
  memcpy(copy, PgnToken, sizeof copy);
  const MovePattern pattern = ReadPattern();

  // 5.-7. The legal moves that fit; the last one is used.
  const int top = MoveListTop;
  GenerateLegalMoves(PGN_MOVES_START);
  Move m = 0;
  for (int i = PGN_MOVES_START; i < MoveListTop; i++) {
    if (!Matches(pattern, MoveList[i].move)) continue;
    if (m != 0) {
      printf("\nAmbigous move: %s...\n", copy);
      fflush(stdout);
      PgnSkipGame = 1;
    }
    m = MoveList[i].move;
  }
  MoveListTop = top;
  if (m == 0) {
    printf("\nCan't recognize: %s...\n", copy);
    fflush(stdout);
    PgnSkipGame = 1;
    return;
  }

  // 8.
  int score = 0;
  if (IsSample(m, &score)) WriteFeatureLine(score);

  // 9.
  make_move(m, 1);
}

void PgnEval(const char *path) {
  // 1.
  FILE *file = fopen(path, "rb");
  if (file == nullptr) {
    printf("Error opening file %s...\n", path);
    fflush(stdout);
    return;
  }
  FeatureFileFailed = 0;
  // 2.-3. Only games read to their end are counted.
  int games = 0;
  while (!PgnReadGame(file)) {
    games++;
    if (games % PGN_PROGRESS_STEP == 0) {
      printf("Processed %d games...\r", games);
      fflush(stdout);
    }
  }
  fclose(file);
}
