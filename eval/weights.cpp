// The built-in evaluation weights, in the order of "values.txt".
#include "eval/eval.h"

namespace {

// Lines 1-2952 (material blend weights, rule bonuses and ImbalanceTable) are 0
// in the program; the values of the lines from 2953 on follow, by group.
const int FIRST_TUNED_LINE = 2953;
constexpr int32_t BuiltInTunedLines[] = {
    5, 55, 10, 110,                     // 2953 candidate passers
    18, 19, 20, 21,                     // 2957 passed pawn endgame base, files a-d
    13, 12, 11, 11,                     // 2961 passed pawn opening low
    126, 133, 140, 147,                 // 2965 passed pawn endgame high
    90, 80, 75, 75,                     // 2969 passed pawn opening high
    80, 15,                             // 2973 passers against a bare king, a knight
    3, 8, 6, 12,                        // 2975 shelter intruder, centre files, queen home
    25, 10, 150, 12, 20, 30, 5,         // 2979 bishop wings ... rook half-open file
    30, 20, 10, 12, 50, 24,             // 2986 seventh rank ... rook doubled on seventh
    300, 110, 20, 100, 15,              // 2992 bare king and pawnless wins
    2, 4, 4, 6, 3, 180,                 // 2997 bishop pawn colours, closed knight, trapped bishop
    70, 90, 35,                         // 3003 reserved
    30, 20,                             // 3006 king blocks rook, boxed rook
    15, 20, 10, 12,                     // 3008 reserved
    25,                                 // 3012 knight with pawns on both wings
    7, 12,                              // 3013 rook on weak file, no open line
    15, 15,                             // 3015 pawnless win extras
    15, 15,                             // 3017 queen-knight, rook-bishop synergy
    0, 0, 0, 5, 25, 30, 35, 40,         // 3019 storm
    0, 1, 2, 3, 4, 5, 6, 7,             // 3027 shelter pawn defects
    0, 8, 13, 16,                       // 3035 shelter open files
    0, 3, 7, 9,                         // 3039 shelter missing pawns
    500, 550, 60, 5, 20,                // 3043 races, safe push, king distances
    4, 5, 6, 3, 4, 5, 2, 3, 4, 7, 8, 9, // 3048 reserved
    2, 2, 1,                            // 3060 rook file tropism
    16, 18, 20, 22,                     // 3063 rook open file
    2, 2, 2, 1, 1,                      // 3067 queen distance tropism
    2, 2, 1,                            // 3072 queen file tropism
    10, 10, 10, 12,                     // 3075 doubled, opening
    18, 18, 18, 20,                     // 3079 doubled, endgame
    8, 9, 10, 12,                       // 3083 isolated, opening
    18, 19, 20, 22,                     // 3087 isolated half-open, opening
    18, 19, 20, 22,                     // 3091 isolated, endgame
    6, 7, 8, 10,                        // 3095 backward, opening
    12, 14, 16, 18,                     // 3099 backward half-open, opening
    8, 9, 10, 12,                       // 3103 backward, endgame
    3, 3, 2, 4, 1, 2,                   // 3107 mobility
    128,                                // 3113 shelter without enemy queen
    50, 45, 40, 30, 15,                 // 3114 bishop pair
    26, 77, 154, 256,                   // 3119 rank weights
    0, 0,                               // 3123 breakthrough
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 3125 pins, opening
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 3137 pins, endgame
    128, 128, 128, 128, 128,            // 3149 opposite bishops, blockade
    25,                                 // 3154 blocked centre pawn
    128, 128, 128, 128, 128, 128,       // 3155 one pawn
    128, 128, 128, 128, 128, 128, 128,  // 3161 extra pawn
    128, 128, 128,                      // 3168 pawn race
    128, 128, 128, 128,                 // 3171 rook and pawn against rook
    128, 128, 128, 128, 128, 128, 128, 128, // 3175 pawnless piece endings
    128, 128, 128, 128, 128, 128, 128, 128,
    128, 128, 128, 128, 128, 128, 128, 128, 128, // 3191 rook against pawns
    9, 14,                              // 3200 ending bounds
    30, 60, 100, 110, 120,              // 3202 minor piece against pawns
    5, 10, 15, 20,                      // 3207 rook against minors with passers
    13, 15, 17, 19, 20, 21,             // 3211 rook behind own passer
    11, 12, 13, 14, 14, 14,             // 3217 rook behind enemy passer
    1, 6, 30, 50, 0,                    // 3223 king support of a passer
    64, 10, 6, 4,                       // 3228 protected passer
    15, 15, 13, 11, 9, 7, 5, 3, 1, -1, -3, -5, -7, -9, // 3232 rook by pawns
    1, 2, 3, 4, 4,                      // 3246 queen checks
    85, 204,                            // 3251 knight low mobility
    85, 204,                            // 3253 bishop low mobility
    20, 80, 40, 30, 20,                 // 3255 one runaway passer
    30, 160, 80, 60, 30,                // 3260 several runaway passers
    120, 115, 110, 105,                 // 3265 trapped minor, ranks 1 and 8
    110, 80, 70, 60,                    //      ranks 2 and 7
    100, 70, 20, 15,                    //      ranks 3 and 6
    90, 60, 15, 0,                      //      ranks 4 and 5
};
static_assert(sizeof BuiltInTunedLines / sizeof BuiltInTunedLines[0] ==
                  EVAL_PARAMETER_COUNT - FIRST_TUNED_LINE + 1,
              "one built-in value per line");

constexpr std::array<int32_t, EVAL_PARAMETER_COUNT> BuiltInWeights() {
  std::array<int32_t, EVAL_PARAMETER_COUNT> weights{};
  for (int line = FIRST_TUNED_LINE; line <= EVAL_PARAMETER_COUNT; line++)
    weights[line - 1] = BuiltInTunedLines[line - FIRST_TUNED_LINE];
  return weights;
}

} // namespace

// Built at compile time, so the weights are in force before any code runs.
std::array<int32_t, EVAL_PARAMETER_COUNT> EvalParameters = BuiltInWeights();

ImbalanceGrid ImbalancePawnGain;
ImbalanceGrid ImbalancePawnLoss;
int32_t ImbalancePawnTable[2][3][3][3][9][2][3][3][3][9];
