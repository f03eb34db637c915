// Console commands that only print: the help text, the legal moves, perft,
// the castling flags and the evaluation dump.
#include <cinttypes>
#include <cstdio>

#include "eval/eval.h"
#include "frontend/frontend.h"
#include "search/search.h"

namespace {

// Printed first, one entry per line, before CommandHelp pauses for a line of input.
const char *const HELP_FIRST_PAGE[] = {
    "analyze ................... Enters analyze mode",
    "black ..................... Sets black to move and engine side to white",
    "brd ....................... Prints a board",
    "bkm ....................... Prints book moves for current position",
    "easy ...................... Toggles pondering off",
    "edit ...................... Edit board position",
    "egtbstat .................. Displays current EGTB status",
    "epdevl <f> ................ Produces static evaluations for EPD-file <f>",
    "evl ....................... Shows static evaluation for current position",
    "force ..................... Toggles autoplay off",
    "go ........................ Starts search",
    "hard ...................... Toggles pondering on",
    "help ...................... Displays this help",
    "level <m> <t> <i> ......... Sets ICS time controls",
    "loadfen <e> ............... Sets FEN-position <e>",
    "moves ..................... Displays all legal moves with ranking priorities",
    "mvd ....................... Shows position flags",
    "new ....................... Starts a new game",
    "nopost .................... Toggles silent mode on",
};

// Printed after the pause; the last entry carries its own newline, so the listing ends with a
// blank line.
const char *const HELP_SECOND_PAGE[] = {
    "perft <d> ................. Tests the move generator/make_move with depth <d>",
    "post ...................... Toggles silent mode off",
    "q[uit] .................... Exits Quillrand",
    "remove .................... Un-makes last moves of each side",
    "sd <d> .................... Sets max search depth to <d>",
    "st <t> .................... Sets max search time to <t>",
    "time <t> .................. Sets remaining game time in milliseconds to <t>",
    "uci ....................... UCI mode",
    "undo ...................... Un-makes last move of one side",
    "white ..................... Sets white to move and engine side to black\n",
};

// Index of AttackCurve for a Danger count: the dump reads 8 entries further
// on, which must stay inside the table.
int AttackCurveIndex(int danger) {
  // The shift by 8 lets small negative counts still index the table. Danger -10 gives -2, which is
  // clamped to 0, and a count at or above ATTACK_CURVE_SIZE - 8 gives the last entry.
  int index = danger + 8;
  if (index < 0) return 0;
  if (index >= ATTACK_CURVE_SIZE) return ATTACK_CURVE_SIZE - 1;
  return index;
}

// The penalty is clamped to 0..SHELTER_PENALTY_MAX; for example, -3 reads entry 0. Both
// ShelterFactor and ShelterTable are indexed through this, so each needs SHELTER_PENALTY_MAX + 1
// entries.
int ShelterIndex(int penalty) {
  if (penalty < 0) return 0;
  return penalty > SHELTER_PENALTY_MAX ? SHELTER_PENALTY_MAX : penalty;
}

// The ending rule seen from colour c: the other colour is low on material.
int EndingOf(int c) {
  int other = PieceMaterial[ChangeSide(c)];
  int otherQueens = PieceCount[PieceIndex(QUEEN, ChangeSide(c))];
  // Colour c is in the ending when the other colour's piece material is at most EndingBound, or
  // when that colour has no queen and its material is at most EndingBoundNoQueen. The result is
  // always 0 or 1.
  return other <= EndingBound || (otherQueens == 0 && other <= EndingBoundNoQueen) ? 1 : 0;
}

// The king attack against the king of colour o by the attack count of s.
int KingAttackOf(int s, int o) {
  // The curve value for s's danger is scaled by o's shelter factor and shifted right by 4. For
  // example, curve 32 and factor 8 give 256 >> 4 = 16.
  return AttackCurve[AttackCurveIndex(Danger[s])] * ShelterFactor[ShelterIndex(shelter_penalty[o])] >> 4;
}

} // namespace

void CommandHelp() {
  printf("Quillrand commands:\n");
  printf("------------------------------------------------------------------------------\n\n");
  for (const char *line : HELP_FIRST_PAGE) printf("%s\n", line);
  printf("\nPress <enter> to continue....");
  fflush(stdout);
  // The line that continues the listing is not a command.
  char pause[HELP_PAUSE_LINE_SIZE];
  // ReadInputLine blocks until a whole line arrives. At the end of input it returns -1 with empty
  // text, and the second page is printed anyway.
  ReadInputLine(pause, int(sizeof pause));
  printf("\n");
  for (const char *line : HELP_SECOND_PAGE) printf("%s\n", line);
  fflush(stdout);
}

void CommandMoves() {
  // The caller's list length is kept and restored below. The listing runs PrepareRoot with the top
  // at 0, so it prints only the entries PrepareRoot adds from the start of MoveList.
  int top = MoveListTop;
  printf("-------------- Legal moves: ----------------\n\n");
  MoveListTop = 0;
  PrepareRoot();
  char text[8];
  for (int i = 0; i < MoveListTop; i++) {
    printf("%s (%d); ", MoveToStringWithPiece(text, MoveList[i].move), MoveList[i].score);
  }
  printf("\n");
  fflush(stdout);
  MoveListTop = top;
}

void CommandPerft(int count) {
  // The list is emptied even when no depth follows the keyword and nothing is counted.
  MoveListTop = 0;
  if (count < 2) return;
  int depth = TextToInt(Tokens[1]);
  // Start on a fresh clock tick, so the time is not short by part of one.
  int64_t tick = ClockMilliseconds();
  // This spins until the millisecond clock changes value.
  while (ClockMilliseconds() == tick) {
  }
  int64_t start = ClockMilliseconds();
  PerftCount = 0;
  Perft(depth);
  // The elapsed milliseconds become seconds; for example, 1500 ms prints as 1.50.
  float seconds = float(ClockMilliseconds() - start) / 1000.0f;
  printf("total moves = %" PRIu64 " time = %.2f\n", PerftCount, double(seconds));
  fflush(stdout);
}

void CommandCastlingFlags() {
  printf("castling flags = %d\n", CastlingFlags);
  fflush(stdout);
}

void CommandEvaluate() {
  // EngineSide is set to the side to move and is left that way after the dump. Evaluation depends
  // on EngineSide through the Aggressivity and Cowardice factors.
  EngineSide = SideToMove;
  int score = -MATE;
  Evaluate(&score, MATE);
  const int S = SideToMove, O = ChangeSide(S);
  printf("Heuristic = %d\n", score);
  printf("PassedVector[BLACK] = ");
  PrintBits(LastPawnEntry.PassedVector[BLACK]);
  printf(" PassedVector[WHITE] = ");
  PrintBits(LastPawnEntry.PassedVector[WHITE]);
  printf("\n");
  printf("current_phase = %d, black_phase = %d, white_phase = %d\n", current_phase, black_phase,
         white_phase);
  printf("optimism[BLACK] = %d, optimism[WHITE] = %d\n", optimism[BLACK], optimism[WHITE]);
  printf("Material[WHITE] = %d Material[BLACK] = %d EvaluateMaterial() = %d\n", Material[WHITE],
         Material[BLACK], MaterialScore);
  printf("ENDING(WHITE) = %d ENDING(BLACK) = %d\n", EndingOf(WHITE), EndingOf(BLACK));
  printf("black_defects_k = %d black_defects_q = %d white_defects_k = %d white_defects_q = %d\n",
         LastPawnEntry.black_defects_k, LastPawnEntry.black_defects_q, LastPawnEntry.white_defects_k,
         LastPawnEntry.white_defects_q);
  printf("shelter_penalty[BLACK] = %d shelter_penalty[WHITE] = %d\n", shelter_penalty[BLACK],
         shelter_penalty[WHITE]);
  printf("Danger[BLACK] = %d Danger[WHITE] = %d\n", Danger[BLACK], Danger[WHITE]);
  // This is the attack by the side to move on the other king. It is computed once because the Dng
  // line below adds to it.
  int attacksOnOther = KingAttackOf(S, O);
  printf("Attacks[ChangeSide(SideToMove)] = %d\n", attacksOnOther);
  printf("Attacks[SideToMove] = %d\n", KingAttackOf(O, S));
  printf("Shelter[BLACK] = %d Shelter[WHITE] = %d\n", ShelterTable[ShelterIndex(shelter_penalty[BLACK])],
         ShelterTable[ShelterIndex(shelter_penalty[WHITE])]);
  // Dng is the attack on the opponent's king plus the shelter table entry for the opponent's
  // clamped shelter penalty.
  printf("Dng = %d\n", attacksOnOther + ShelterTable[ShelterIndex(shelter_penalty[O])]);
  fflush(stdout);
}
