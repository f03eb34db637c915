#include "frontend/frontend.h"
#include "search/search.h"

int UciMode = 0;
int FritzMode = 0;
int ForceMode = 0;
int PostMode = 1;
int PonderEnabled = 0;
int UciPonder = 0;

int DepthLimit = 998;
int FixedMoveTime = 0;

// AggressivityFactor and CowardiceFactor: with the settings (settings_file.cpp).

// Search limits (centiseconds); a clock given once stays in force until replaced.
int OwnTime = NO_CLOCK;
int OpponentTime = 0;
int OwnIncrement = 0;
int BaseTime = DEFAULT_BASE_TIME;
int MovesPerControl = 0;
int NodeLimit = 0;
Move SearchMoves[MAX_SEARCH_MOVES];
int SearchMovesCount = 0;

int MultiPV = 1;
int OwnBook = 1;
