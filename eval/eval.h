// Evaluation: the static score, its tables, the weights file and the endgame
// knowledge.
#ifndef QUILLRAND_EVAL_H
#define QUILLRAND_EVAL_H

#include <cstdint>

#include "board/board.h"

// ---- section: piece-square tables and hash-entry formats (helper state) ----
// PieceSquareOpening/PieceSquareEndgame, InitPieceSquareTables; the slot formats
// PawnHashEntry and EvalHashEntry (allocated and cleared by the search).

// Index 128 * code + 64 * colour + square; bonuses from the owner's side.
const int PIECE_SQUARE_SIZE = 8 * 2 * 64;
extern int16_t PieceSquareOpening[PIECE_SQUARE_SIZE];
extern int16_t PieceSquareEndgame[PIECE_SQUARE_SIZE];
inline int PieceSquareIndex(int code, int colour, int square) {
  return 128 * code + 64 * colour + square;
}
void InitPieceSquareTables();

#pragma pack(push, 1)
// Pawn-hash slot: 26 bytes. The per-colour pairs are indexed by colour.
struct PawnHashEntry {
  uint64_t key; // PawnKey, EMPTY_HASH_KEY when cleared
  int16_t opening;
  int16_t endgame;
  uint8_t white_defects_k;
  uint8_t white_defects_q;
  uint8_t black_defects_k;
  uint8_t black_defects_q;
  uint8_t PassedVector[2];
  uint8_t PawnFiles[2];
  uint8_t CandidateFiles[2];
  uint8_t MajorityCode;
  uint8_t ProtectedPasserFlags;
  uint8_t WeakFiles[2];
};

// Evaluation-cache slot: 52 bytes; one slot serves both sides to move.
struct EvalHashEntry {
  uint64_t key;       // PositionKey ^ CastlingKeys[CastlingFlags], EMPTY_HASH_KEY when cleared
  int16_t score[2];   // by side to move; EVAL_UNKNOWN or lower = none
  int16_t optimism[2];
  uint64_t HotSquares[2];
  uint64_t AttackedSquares[2];
  int16_t MaterialScore;
  int16_t EvalScale;
};
#pragma pack(pop)
static_assert(sizeof(PawnHashEntry) == 26, "PawnHashEntry is 26 bytes");
static_assert(sizeof(EvalHashEntry) == 52, "EvalHashEntry is 52 bytes");

// ---- section: weights, material table, knight tables, move gain (helper eval-material) ----
// The 3280 evaluation weights in the order of "values.txt", the tables derived
// from them, the material table with the game phases, the knight tables and
// the move-gain estimate.

#include <array>

// -- Weights --
// EvalParameters[n - 1] holds line n of "values.txt". Single weights and raw
// tables are named aliases into it, so that the file is read and written by
// one loop while the evaluation reads the weights by name.
const int EVAL_PARAMETER_COUNT = 3280;
extern std::array<int32_t, EVAL_PARAMETER_COUNT> EvalParameters;
#define QR_WEIGHT(name, line) inline constexpr int32_t &name = EvalParameters[(line) - 1]
#define QR_WEIGHT_TABLE(name, line) inline constexpr int32_t *name = &EvalParameters[(line) - 1]

// Material table inputs.
QR_WEIGHT_TABLE(PawnWeightEarly, 1); // corners c11, c01, c10, c00
QR_WEIGHT_TABLE(PawnWeightLate, 5);
QR_WEIGHT(MaterialAdvantageBonus, 15);
QR_WEIGHT(TwoMinorsVsRookBonus, 16);
QR_WEIGHT(RookMinorsVsQueenBonus, 17);
QR_WEIGHT(ExchangeBonus, 18);
QR_WEIGHT(ExchangeQueenBonus, 19);
QR_WEIGHT(QueenVsRooksBonus, 20);
QR_WEIGHT(MaterialAdvantageWeight, 21);
QR_WEIGHT(TwoMinorsVsRookWeight, 22);
QR_WEIGHT(RookMinorsVsQueenWeight, 23);
QR_WEIGHT(ExchangeWeight, 24);
QR_WEIGHT(ExchangeQueenWeight, 25);
QR_WEIGHT(QueenVsRooksWeight, 26);
// Lines 29-36: early and late value of rook, knight, bishop, queen in pairs.
const int PIECE_WEIGHT_LINE = 29;
// Lines 37-2952: ImbalanceTable, stored in file order (see ImbalanceTableCell).
const int IMBALANCE_TABLE_LINE = 37;
const int IMBALANCE_TABLE_SIZE = 2916;
QR_WEIGHT(QueenKnightBonus, 3017);
QR_WEIGHT(RookBishopBonus, 3018);

// Pawn structure, shelter, passed pawns, races.
QR_WEIGHT(CandidateOpeningLow, 2953);
QR_WEIGHT(CandidateOpeningHigh, 2954);
QR_WEIGHT(CandidateEndgameLow, 2955);
QR_WEIGHT(CandidateEndgameHigh, 2956);
QR_WEIGHT(PasserBareKingBonus, 2973);
QR_WEIGHT(PasserKnightDefenderBonus, 2974);
QR_WEIGHT(ShelterIntruderDefect, 2975);
QR_WEIGHT(CentreFileMiddleDefect, 2976);
QR_WEIGHT(CentreFileOuterDefect, 2977);
QR_WEIGHT(QueenLeftHomePenalty, 2978);
QR_WEIGHT_TABLE(StormBonus, 3019);               // [8]
QR_WEIGHT_TABLE(ShelterPawnDefect, 3027);        // [8]
QR_WEIGHT_TABLE(ShelterOpenFileDefect, 3035);    // [4]
QR_WEIGHT_TABLE(ShelterMissingPawnDefect, 3039); // [4]
QR_WEIGHT(NarrowRaceBonus, 3043);
QR_WEIGHT(WonEndingBonus, 3044);
QR_WEIGHT(PasserSafePushBonus, 3045);
QR_WEIGHT(PasserOwnKingDistance, 3046);
QR_WEIGHT(PasserEnemyKingDistance, 3047);
QR_WEIGHT(ShelterNoQueenScale, 3113);

// Frame and piece terms.
QR_WEIGHT(BishopBothWingsBonus, 2979);
QR_WEIGHT(FianchettoBonus, 2980);
QR_WEIGHT(KingPawnRaceBonus, 2981);
QR_WEIGHT(RookOnEighthBonus, 2983);
QR_WEIGHT(QueenOnEighthBonus, 2984);
QR_WEIGHT(RookHalfOpenFileBonus, 2985);
QR_WEIGHT(RookOnSeventhBonus, 2986);
QR_WEIGHT(RookSeventhPasserBonus, 2987);
QR_WEIGHT(QueenOnSeventhBonus, 2988);
QR_WEIGHT(BackRankPenalty, 2989);
QR_WEIGHT(RookSeventhDoubledBonus, 2991);
QR_WEIGHT(BishopPawnColourOpening, 2997);
QR_WEIGHT(BishopPawnColourEndgame, 2998);
QR_WEIGHT(BishopFixedPawnColourOpening, 2999);
QR_WEIGHT(BishopFixedPawnColourEndgame, 3000);
QR_WEIGHT(KnightClosedBonus, 3001);
QR_WEIGHT(BishopTrappedPenalty, 3002);
QR_WEIGHT(KingBlocksRookPenalty, 3006);
QR_WEIGHT(RookBoxedPenalty, 3007);
QR_WEIGHT(RookWeakPawnFileBonus, 3013);
QR_WEIGHT(RookNoOpenLinePenalty, 3014);
QR_WEIGHT(BishopMobilityOpening, 3107);
QR_WEIGHT(BishopMobilityEndgame, 3108);
QR_WEIGHT(RookMobilityOpening, 3109);
QR_WEIGHT(RookMobilityEndgame, 3110);
QR_WEIGHT(QueenMobilityOpening, 3111);
QR_WEIGHT(QueenMobilityEndgame, 3112);
QR_WEIGHT(BlockedCentrePawnPenalty, 3154);
QR_WEIGHT(EndingBound, 3200);
QR_WEIGHT(EndingBoundNoQueen, 3201);

// Endgame knowledge.
QR_WEIGHT(BareKingBonus, 2992);
QR_WEIGHT(PawnlessWinBonus, 2993);
QR_WEIGHT(BishopKnightCornerWeight, 2994);
QR_WEIGHT(BishopKnightMateBonus, 2995);
QR_WEIGHT(PawnlessKingDistanceWeight, 2996);
QR_WEIGHT(KnightBothWingsPenalty, 3012);
QR_WEIGHT(PawnlessWinExtraBonus, 3015);
QR_WEIGHT(PawnlessNoHeavyBonus, 3016);
QR_WEIGHT(RookVsPawnsCountWeight, 3191);
QR_WEIGHT(RookVsPawnsRankWeight, 3192);
QR_WEIGHT(RookVsPawnsBase, 3193);
QR_WEIGHT(RookVsPawnsKingNearPawn, 3194);
QR_WEIGHT(RookVsTwoFreePawns, 3195);
QR_WEIGHT(RookVsThreeFreePawns, 3196);
QR_WEIGHT(RookVsOnePawn, 3197);
QR_WEIGHT(RookVsPawnsStoppedPerPawn, 3198);
QR_WEIGHT(RookVsPawnsPerPawn, 3199);

// Endgame scale factors (fractions of 256).
QR_WEIGHT(OppositeBishopsPawnsFactor, 3149);
QR_WEIGHT(OppositeBishopsFactor, 3150);
QR_WEIGHT(OppositeBishopsPiecesFactor, 3151);
QR_WEIGHT(OppositeBishopsRookFactor, 3152);
QR_WEIGHT(BlockadeFactor, 3153);
QR_WEIGHT(OnePawnRunsBishopFactor, 3155);
QR_WEIGHT(OnePawnHeldBishopFactor, 3156);
QR_WEIGHT(OnePawnRunsFactor, 3157);
QR_WEIGHT(OnePawnHeldFactor, 3158);
QR_WEIGHT(OnePawnKingInFrontFactor, 3159);
QR_WEIGHT(OnePawnKingAsideFactor, 3160);
QR_WEIGHT(ExtraPawnRunsBishopFactor, 3161);
QR_WEIGHT(ExtraPawnGuardedBishopFactor, 3162);
QR_WEIGHT(ExtraPawnHeldBishopFactor, 3163);
QR_WEIGHT(ExtraPawnRunsFactor, 3164);
QR_WEIGHT(ExtraPawnGuardedFactor, 3165);
QR_WEIGHT(ExtraPawnHeldFactor, 3166);
QR_WEIGHT(ExtraPawnBlockedFactor, 3167);
QR_WEIGHT(PawnRacePawnEndingFactor, 3168);
QR_WEIGHT(PawnRacePasserFactor, 3169);
QR_WEIGHT(PawnRaceNoPasserFactor, 3170);
QR_WEIGHT(RookPawnEdgeFactor, 3171);
QR_WEIGHT(RookPawnKnightFileFactor, 3172);
QR_WEIGHT(RookPawnCentreFactor, 3173);
QR_WEIGHT(RookPawnUnsupportedFactor, 3174);
QR_WEIGHT(PawnlessEqualFactor, 3175);
QR_WEIGHT(QueenMinorVsQueenFactor, 3176);
QR_WEIGHT(RookVsRookFactor, 3177);
QR_WEIGHT(TwoMinorsVsRookFactor, 3178);
QR_WEIGHT(RookBishopCutFactor, 3179);
QR_WEIGHT(RookBishopVsRookFactor, 3180);
QR_WEIGHT(RookKnightCutFactor, 3181);
QR_WEIGHT(RookKnightVsRookFactor, 3182);
QR_WEIGHT(RookVsBishopFactor, 3183);
QR_WEIGHT(RookVsKnightFactor, 3184);
QR_WEIGHT(TwoMinorsVsBishopFactor, 3185);
QR_WEIGHT(BishopPairVsKnightFactor, 3186);
QR_WEIGHT(TwoMinorsVsKnightFactor, 3187);
QR_WEIGHT(MinorVsMinorFactor, 3188);
QR_WEIGHT(TwoMinorsVsTwoMinorsFactor, 3189);
QR_WEIGHT(RookMinorVsTwoMinorsFactor, 3190);
#undef QR_WEIGHT
#undef QR_WEIGHT_TABLE

// The pawn-aware imbalance tables, [white Q 0-1][R][B][N][black Q 0-1][R][B][N]
// (pawn counts 0-8 after each side's pieces in ImbalancePawnTable); nothing but
// the fixed corrections below fills them. A positive
// ImbalanceTable or ImbalancePawnTable value favours Black; Gain and Loss are
// per pawn of (white pawns - black pawns), Gain when White has at least as many.
typedef int32_t ImbalanceGrid[2][3][3][3][2][3][3][3];
extern ImbalanceGrid ImbalancePawnGain;
extern ImbalanceGrid ImbalancePawnLoss;
extern int32_t ImbalancePawnTable[2][3][3][3][9][2][3][3][3][9];
// Line of "values.txt" that holds an ImbalanceTable cell (file order: white
// queens, black queens, white rooks, black rooks, ... black knights).
inline int ImbalanceTableLine(int wq, int wr, int wb, int wn, int bq, int br, int bb, int bn) {
  return IMBALANCE_TABLE_LINE + ((((wq * 2 + bq) * 3 + wr) * 3 + br) * 3 + wb) * 27 + bb * 9 + wn * 3 + bn;
}
inline int32_t &ImbalanceTableCell(int wq, int wr, int wb, int wn, int bq, int br, int bb, int bn) {
  return EvalParameters[ImbalanceTableLine(wq, wr, wb, wn, bq, br, bb, bn) - 1];
}

// The fixed additions LoadValues makes to the four imbalance tables after a
// read; a side is written "K" then Q, R, B, N letters, and "P<count>" in the
// pawn table, for example "KQRB-KQR" or "KRP0-KRP1".
enum { IMBALANCE_TABLE, IMBALANCE_PAWN_GAIN, IMBALANCE_PAWN_LOSS, IMBALANCE_PAWN_TABLE };
struct ImbalanceCorrection {
  int table;
  const char *material;
  int addend;
};
const int IMBALANCE_CORRECTION_COUNT = 166;
extern const ImbalanceCorrection ImbalanceCorrections[IMBALANCE_CORRECTION_COUNT];
// The cell a correction adds to, or nullptr when its text names no cell.
int32_t *ImbalanceCorrectionCell(const ImbalanceCorrection &correction);

// Reads "values.txt" of the working directory (prints "Error loading
// values.txt" when it cannot be opened); WriteValues writes the weights in
// force back in the same order. InitMaterialTable must follow every load.
void LoadValues();
void WriteValues();
// Eight characters '0'/'1', bit 0 first, no line end.
void PrintBits(uint8_t value);

// -- Tables derived from the weights by InitMaterialTable (besides those of the
// piece terms and king attack declared below) --
// Pawn structure, by file a-h.
extern int DoubledPawnOpening[8];
extern int DoubledPawnEndgame[8];
extern int IsolatedPawnOpening[8];
extern int IsolatedPawnHalfOpenOpening[8];
extern int IsolatedPawnEndgame[8];
extern int BackwardPawnOpening[8];
extern int BackwardPawnHalfOpenOpening[8];
extern int BackwardPawnEndgame[8];
extern int BreakthroughEndgame[8];   // by relative rank - 1
extern int RankWeight[8];            // by relative rank - 1, 0-256
// Passed pawns, by file a-h.
extern int PassedPawnOpeningLow[8];
extern int PassedPawnOpeningHigh[8];
extern int PassedPawnEndgameBase[8];
extern int PassedPawnEndgameHigh[8];
// By square as seen for a black passer (read at 63 - s for White).
extern int RookBehindOwnPasser[64];
extern int RookBehindEnemyPasser[64];
extern int PasserKingSupport[64];
// Runaway passers, by the defender's PieceMaterial 0-9.
const int RUNAWAY_PASSER_BONUS_SIZE = 10;
extern int RunawayPasserBonusOne[RUNAWAY_PASSER_BONUS_SIZE];
extern int RunawayPasserBonusMany[RUNAWAY_PASSER_BONUS_SIZE];
// Material rules.
extern int MinorPawnTable[9];   // by the pawns of the side with the minor piece
extern int BishopPairTable[9];  // by the enemy's pawns
extern int RookPawnTable[17];   // by all pawns
// Rewrites every derived table from the weights (the first step of InitMaterialTable).
void DeriveWeightTables();

// -- Material table and game phase --
// A material lead in minor pieces or heavy units is worth this plus
// MaterialAdvantageBonus.
const int MATERIAL_ADVANTAGE_BASE = 120;
const uint8_t CANNOT_WIN_FLAG = 1;
const uint8_t ENDING_FLAG = 2;
struct MaterialEntry {
  uint8_t flags[2];      // by colour: CANNOT_WIN_FLAG, ENDING_FLAG
  int16_t current_phase; // 0 with all pieces on the board, 256 with none
  int16_t black_phase;
  int16_t white_phase;
  int16_t score;         // correction in Black's view, added to Material[BLACK] - Material[WHITE]
};
static_assert(sizeof(MaterialEntry) == 10, "MaterialEntry is 10 bytes");
// Entry MATERIAL_TABLE_SIZE is the sentinel for material outside the table:
// no flags, phases -1, score 0.
extern MaterialEntry MaterialTable[MATERIAL_TABLE_SIZE + 1];
void InitMaterialTable();
// Material term in Black's view for material outside the table.
int EvaluateMaterial();
void ComputePhases();
// Phases and ENDING for the current material, from the table or computed.
void SetMaterialInfo();

// -- Knight tables --
extern int32_t KnightDistance[64][64];
// [pawn square][king square]: knight squares that stop a black pawn running
// down the board, knight's side to move; look up a white pawn at 63 - s.
extern uint64_t KnightIntercept[64][64];
void InitKnightDistance();
void InitKnightIntercept();

// -- Move gain and piece-move safety --
// Estimated gain of a capture or queen promotion for the side to move, not yet
// made; also brings the phases and ENDING up to date for the current material.
int FastMoveEval(Move move);
// 1 when the piece on from (either colour) can go to to without losing material.
int PieceMoveIsSafe(int to, int from);


// ---- section: pawn structure, shelter, passed pawns, races (helper eval-pawns) ----
// Scores here are Black's advantage, like every partial score of Evaluate.

// Pawn geometry by colour: White's rules, turned around for Black.
// Pawns off ranks 2-7 come only from a broken set-up; the pawn terms skip them.
const uint64_t PAWN_RANKS = 0x00FFFFFFFFFFFF00ull;
inline int PawnForward(int colour) { return colour == WHITE ? 8 : -8; }
// Rank 1-8 counted from the colour's own first rank.
inline int PawnRelativeRank(int colour, int s) { return colour == WHITE ? (s >> 3) + 1 : 8 - (s >> 3); }
// The squares in front of a pawn on its file.
inline uint64_t PawnPath(int colour, int s) { return colour == WHITE ? FileAbove[s] : FileBelow[s]; }
// A term in favour of colour, as Black's advantage.
inline int InFavourOf(int colour, int v) { return colour == BLACK ? v : -v; }
// Bitbase probes see the pawn side as White: Black's squares turned around.
inline int BitbaseSquare(int colour, int s) { return colour == WHITE ? s : 63 - s; }
inline int BitbaseSide(int colour) { return SideToMove == colour ? 0 : 1; }

// Pawn structure and the pawn hash.
struct PawnHashEntry;
extern PawnHashEntry LastPawnEntry; // facts of the current pawns after EvaluatePawns
extern uint64_t AllPawns;           // pawns of both colours; Evaluate sets it first
extern uint64_t PassedPawns[2];     // every pawn of a colour on a file of its passers
// Adds the pawn-structure score to *opening and *endgame; leaves the pawn facts
// in LastPawnEntry and PassedPawns.
void EvaluatePawns(int *opening, int *endgame);
// Writes the four shelter-defect fields of LastPawnEntry from the current pawns.
void ComputeShelterDefects();

// King shelter.
const int SHELTER_PENALTY_MAX = 63; // the tables indexed by a penalty have 64 entries
extern int shelter_penalty[2];      // last penalty of each king, 0..63
extern const int ShelterBase[64];   // by king square, White's view
extern const int ShelterTable[64];  // by shelter_penalty
int WhiteKingShelter();             // <= 0; writes shelter_penalty[WHITE]
int BlackKingShelter();             // <= 0; writes shelter_penalty[BLACK]

// Passed pawns.
const int CORNERED_ROOK_PAWN_PENALTY = 40;
// Runaways earn a bonus only while the defender has less piece material.
const int RUNAWAY_MATERIAL_LIMIT = 9;
// Several passers count against a defender with at most a minor piece.
const int WEAK_DEFENDER_MATERIAL = 3;
extern const int PassedPawnRankBonus[8]; // optimism by relative rank - 1
extern const int RunawayScale[9];        // by the defender's PieceMaterial
extern const int RunawayBase[64];        // by square, Black's view
extern const uint8_t CorneredRookPawn[64]; // by square, Black's view
// a + ((b - a) * RankWeight[r] + 128) / 256, r = relative rank - 1.
int InterpolateByRank(int a, int b, int r);
// 1 when the white pawn on s can step forward without losing material.
int IsSafePawnPush(int s);
// The same for the black pawn on s.
int IsSafeBlackPawnPush(int s);
inline int PopCount(uint64_t set) { return PopCount64(set); }
// Scores the passers found by EvaluatePawns; returns the updated score r and
// adds the opening/endgame parts to the other colour's pair of A and B.
int EvaluatePassedPawns(int r, int A[2], int B[2]);

// Unstoppable passers and pawn races: state of one EvaluatePassedPawns call.
const int NO_RACE = 99;
// A won race is worth RACE_BASE - RACE_STEP per move the winner still makes.
const int RACE_BASE = 40;
const int RACE_STEP = 8;
const int LOOSE_PAWN_TABLE_SIZE = 9; // by the number of loose pawns 0..8
extern int RaceCount[2];           // smallest race count of a colour's runaways
extern int RacerSquare[2];         // square of the passer that set it
extern int WinningPasserCount[2];  // passers the king-support rule found winning
void ResetPawnRaces();
// A passer that outruns the king: unless a defending knight stops it, it races.
void KnightDefenderRace(int colour, int square);
// Facts of the defender's pawns and kings, before the colour's passers.
void PreparePawnDefender(int colour);
// Race count and pawn-ending bonus of one passer against king and pawns.
int PawnDefenderPasser(int colour, int square, int r);
// Far-apart passers, winning-passer bonus and the race; returns the new r.
int SettlePawnRaces(int r);

// ---- section: evaluation entry, frame, piece terms, king attack (helper eval-main) ----
// Entry with lazy cut-off and cache, the frame of Evaluate, the piece terms and
// the king attack. Inside Evaluate every partial score is Black's advantage.

// Evaluation cache. A score field at or below EVAL_UNKNOWN holds no score.
const int EVAL_UNKNOWN = -32700;
extern int EvalSymmetric;  // cleared by terms that differ with the side to move
extern int OtherSideEval;  // OtherSideEval - score = the score with the other side to move
// Static score for the side to move: lazy cut-off, cache, else Evaluate.
int LazyEvaluate();
// The lazy material test shared with the quiescence search: 1 with the
// (possibly pawn-adjusted) balance in *answer when it lies outside the window.
int LazyMaterialCutoff(int *answer);
// Cache key of the current position: PositionKey ^ CastlingKeys[CastlingFlags],
// mixed with the inputs besides the position that a stored score depends on.
uint64_t EvalCacheKey();
// The same key from the placement key (PositionKey ^ CastlingKeys[CastlingFlags])
// and fifty-move counter of a position.
uint64_t EvalCacheKeyOf(uint64_t placement, int fifty);
// The cache slot of a position with these keys, nullptr without a cache.
const EvalHashEntry *EvalCacheSlot(uint64_t placement, int fifty);

// Full evaluation; *score from the side to move's view. Callers store -32700
// in *score and pass bound 32700.
void Evaluate(int *score, int bound);
// 1 when the last Evaluate gave a final answer of the endgame knowledge, which
// may hold the draw score or a mate distance and so is never cached.
extern int EvalAnswerFinal;

// Output globals of Evaluate, per-colour ones indexed [WHITE, BLACK] (AllPawns
// and shelter_penalty are declared with the pawn structure).
extern int MaterialScore;
extern int current_phase;
extern int white_phase;
extern int black_phase;
extern int ENDING[2];
extern int CannotWin[2];
extern int Danger[2];
extern int AttackerCount[2];
extern int KingAttackValue[2];
extern int optimism[2];
extern uint64_t HotSquares[2];
extern uint64_t AttackedSquares[2];
extern int EvalScale;
const int EVAL_SCALE_START = 6300;

// Frame tables. MajorityBonus is read by the defender's PieceMaterial.
const int MAJORITY_BONUS_SIZE = 32;
extern const int8_t MajorityBonus[MAJORITY_BONUS_SIZE];
extern int RookVsMinorsPasserBonus[9];   // by passed-pawn files
extern int ProtectedPasserBonus[7];      // by the defender's PieceMaterial
const int PASSER_SPREAD_WEIGHT = 48;
const int THREAT_TABLE_SIZE = 17;
extern const int ThreatTable[THREAT_TABLE_SIZE];

// Piece-term tables; "relative" tables are read at the square seen from the
// piece's own side (s for White, s ^ 56 for Black).
extern int RookOpenFileBonus[8];
extern int MinorTrapSquare[64];
const int KNIGHT_LOW_MOBILITY_SIZE = 37;
const int BISHOP_LOW_MOBILITY_SIZE = 57;
extern int KnightLowMobility[KNIGHT_LOW_MOBILITY_SIZE];
extern int BishopLowMobility[BISHOP_LOW_MOBILITY_SIZE];
extern const uint8_t LowMobilitySquares[64];
extern const int KnightOutpost[64];
extern const int BishopOutpost[64];
// Pin tables: [pinning kind][PieceCode of the pinned piece].
enum { PIN_BY_ROOK = 0, PIN_BY_BISHOP = 1, PIN_BY_QUEEN = 2 };
extern int PinBonusOpening[3][8];
extern int PinBonusEndgame[3][8];

// King-attack tables.
const int ATTACK_WEIGHT_SIZE = 32;
extern const int RookAttackWeight[ATTACK_WEIGHT_SIZE];
extern const int KnightAttackWeight[ATTACK_WEIGHT_SIZE];
extern const int BishopAttackWeight[ATTACK_WEIGHT_SIZE];
extern const int QueenAttackWeight[ATTACK_WEIGHT_SIZE];
extern int RookFileTropism[8];
extern int QueenDistanceTropism[9];
extern int QueenFileTropism[9];
const int QUEEN_CHECK_TABLE_SIZE = 32;
extern int QueenCheckTable[QUEEN_CHECK_TABLE_SIZE];
const int ATTACK_CURVE_SIZE = 128;
const int ATTACKER_WEIGHT_SIZE = 17;
const int SHELTER_FACTOR_SIZE = 64;
extern int AttackCurve[ATTACK_CURVE_SIZE];        // by Danger
extern int AttackerWeight[ATTACKER_WEIGHT_SIZE];  // by AttackerCount
extern int ShelterFactor[SHELTER_FACTOR_SIZE];    // by the attacked king's shelter_penalty
// The two built-in sets: [0] in force from start-up, [1] installed by LoadValues.
extern const int AttackCurveSets[2][ATTACK_CURVE_SIZE];
extern const int AttackerWeightSets[2][ATTACKER_WEIGHT_SIZE];
extern const int ShelterFactorSets[2][SHELTER_FACTOR_SIZE];

// Working sums of one Evaluate call (Black's advantage) and the attack sets
// its steps share; see Evaluate for the meaning of r, mg, eg, A and B.
struct EvalTerms {
  int r;                       // material terms of every phase
  int mg, eg;                  // opening and endgame sums
  int A[2], B[2];              // per colour, blended by that colour's own phase
  int kingAttackShare[2];      // side-to-move share of the king attack
  uint64_t kindAttacks[2][8];  // squares attacked by each colour's men of a kind
  uint64_t checkSquares[2][8]; // squares where a man of that colour and kind checks
  uint64_t blockedPawns[2];    // pawns whose front square holds an enemy man or own pawn
  int enPrise[2];              // men of each colour left en prise
};
// Steps of Evaluate kept in their own files.
void EvaluateMajorities(EvalTerms *t);
void EvaluateEndingTerms(EvalTerms *t);
void EvaluateStormBonus(EvalTerms *t);
void EvaluateBackRanks(EvalTerms *t);
void CountEnPrise(EvalTerms *t);
int ThreatTerm(const EvalTerms *t, int side);  // ThreatTable value with side to move
int BlockedCentreTerm();
void EvaluatePieceTerms(EvalTerms *t);
// King attack: check squares, per-piece counting, storms, totals, queen checks.
void PrepareCheckSquares(EvalTerms *t);
void CountPieceAttack(EvalTerms *t, int colour, int square, int code, uint64_t attacks);
void EvaluatePawnStorms(EvalTerms *t);
void EvaluateKingAttackTotals(EvalTerms *t);
int QueenCheckTerm(const EvalTerms *t, int colour);  // adds to optimism, returns v

// ---- section: scale rules, endgame knowledge, bitbases (helper eval-endgame) ----
// Endgame bitbases, constants of the program written by tools/gen-bitbases.
// The pawn side always plays up the board as White; callers turn a black pawn
// position around (s -> 63 - s, side to move exchanged).
// KPK and runaway tables: bit i of byte i >> 3 with i = s + 2p + 128k + 8192d,
// s = 0 with the pawn side to move, p the pawn, k its king, d the defending king.
const int KPK_BITBASE_BYTES = 65536;
extern const uint8_t KpkBitbase[KPK_BITBASE_BYTES];
extern const uint8_t RunawayPawnBitbase[KPK_BITBASE_BYTES];
// King and pawn (files e-h, ranks 4-7) against king and rook, rook side to
// move: [rook][rook side's king][pawn row], bit = pawn side's king square, 1
// when the pawn side does not lose.
const int ROOK_PAWN_ROWS = 16;
extern const uint64_t RookPawnBitbase[64][64][ROOK_PAWN_ROWS];
extern const int RookPawnRow[64];  // pawn square -> row (e4-h4 0-3 ... e7-h7 12-15)

int ProbeKpk(int s, int p, int k, int d, int *symmetric);
int ProbeRunawayPawn(int s, int p, int k, int d, int *symmetric);
int LookupRunawayPawn(int s, int p, int k, int d, int *symmetric);
int ProbeRookPawnBitbase(int rook, int rookKing, int pawn, int pawnKing);
// 1: the pawn side holds; 0 or 2: not shown (2: pawn too far back or blocked).
int WhitePawnVsRook(int p, int r);
int BlackPawnVsRook(int p, int r);
// The probes from the view of the colour owning the pawn on square pawn (a
// black pawn position turned around), answering 1 when that colour wins and
// clearing EvalSymmetric when the answer depends on the side to move.
int PawnSideKpk(int colour, int pawn);
int PawnSideRunaway(int colour, int pawn);        // ProbeRunawayPawn
int PawnSideRunawayLookup(int colour, int pawn);  // LookupRunawayPawn

// Endgame knowledge: final answers for known endings, else the material term
// with endgame corrections (Black's view).
extern const int LoneKingEdgeTable[64];
int EvaluateEndgame(int *score, int bound, int *done);
// score * factor / 256 and EvalScale scaled alike (truncating).
int ScaleScore(int score, int factor);
// Endgame scale rules and the CannotWin clamp on the blended score s (Black's
// view); returns the new s. Called by Evaluate unless both sides keep more
// than EndingBoundNoQueen piece units.
int ApplyEndgameScaleRules(int s);

// Steps of the endgame knowledge shared by its files. Steps that may answer
// return 1 with the final score in *score, else 0.
extern int EndgameRookTerm;  // rook-against-pawns term (Black's view) of the last call
int AnswerDraw(int *score);  // *score = 0, returns 1
int EndgameDrawScore();      // DrawScore seen from the side to move
int BishopCovers(int bishop, int square);  // its own square or one its diagonals reach
int OppositeBishops();       // one bishop each, on squares of different colours
int PawnCanCapture(int side);  // some pawn of side has a capture (en passant included)
int RookVsPawns(int *score);
int QueenVsSeventhPawn(int *score);
void WrongBishop(int side);  // may set CannotWin[side]
int EndgameMaterial(int rookTerm);  // material, phases, ENDING, AllPawns and bonuses
// The most advanced and the rearmost pawn of a colour that has pawns; between
// pawns on one rank the lower file wins for both colours, so that the
// colour-mirrored board picks the mirrored pawn.
int FrontPawn(int colour);
int RearPawn(int colour);

// ---- end of sections ----

#endif
