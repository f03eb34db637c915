// Front end: the program, its input, the command dialects, settings and output.
#ifndef QUILLRAND_FRONTEND_H
#define QUILLRAND_FRONTEND_H

#include <cstdio>

#include "board/board.h"

// ---- section: lead ----

// Protocol flags.
extern int UciMode;
extern int FritzMode;
extern int ForceMode;
extern int PostMode;
extern int PonderEnabled;
extern int UciPonder;

// Search limits written by the front end (times in centiseconds).
extern int DepthLimit;
extern int FixedMoveTime;

// added by eval-main: halves of the Aggressivity and Cowardice settings
// (0-150, default 50), percentages the king shelter applies to the king of the
// side the engine plays against and to its own king.
extern int AggressivityFactor;
extern int CowardiceFactor;

// Move text: "e2e4", "e7e8q", "0000". Buffers need 6 characters.
extern const char PromotionLetters[8];
char *MoveToText(char *buffer, Move m);
char *MoveToString(char *buffer, Move m);

// Builds every start-up table in the order the subsystems need them and sets
// up the initial position; main, the tools and the tests start with it.
void InitializeTables();

// Ends the program; frees the tables and closes the files first.
[[noreturn]] void ExitProgram(int status);

// ---- section: input, tokenizer, settings file, move text (helper fe-input) ----

// -- Standard input --
// Unread standard input, NUL-terminated; every reader takes whole lines from
// its front. Room for a "position ... moves ..." line of the longest game (at
// most six characters a move): a line of up to INPUT_BUFFER_SIZE - 2
// characters arrives whole, a longer one is dropped whole and the line after
// it is read normally.
const int INPUT_BUFFER_SIZE = 6 * MAX_GAME_PLIES + 4096;
const int READ_CHUNK_SIZE = 4096;
extern char InputBuffer[INPUT_BUFFER_SIZE];
extern char ReadChunk[READ_CHUNK_SIZE];
// 1 while the rest of an over-long line is being thrown away.
extern int InputDiscarding;
// Settled by the first InputAvailable call that has to look at the descriptor.
extern int InputProbed;
extern int InputHandle;
extern int InputIsPipe;
// 1 once a read found the end of standard input; it is never read again.
extern int InputEnded;

// Appends what one read of standard input brings and returns 1; 0 at the end
// of input, once a last line without newline was completed and handed over.
int ReadInput();
// Takes the first complete line of InputBuffer into line (size bytes): the
// newline dropped, its first carriage return made a blank; a line that does
// not fit is consumed and reads as the empty text. 0 when no line is complete.
int TakeInputLine(char *line, int size);
// The same copy of the first complete line, which stays in InputBuffer.
int PeekInputLine(char *line, int size);
// Waits for the next complete line and takes it; 1, or -1 at the end of
// input with the empty text in line.
int ReadInputLine(char *line, int size);
// Non-zero when a line is buffered or a read would not wait; never blocks.
int InputAvailable();

// -- Keyword matching and tokenizer --
const int LONG_TOKEN_COUNT = 64;   // tokens 0-63: keywords, numbers, names
const int LONG_TOKEN_SIZE = 512;
const int SHORT_TOKEN_SIZE = 16;   // the later tokens: the tails of move lists
// Every move of the longest game fits one "position" line.
const int TOKEN_COUNT = LONG_TOKEN_COUNT + MAX_GAME_PLIES;
extern char *Tokens[TOKEN_COUNT];
extern int TokenOffsets[TOKEN_COUNT];
void AllocTokens();
void FreeTokens();
// 1 when the shorter of keyword and text (leading blanks skipped) starts the
// other, letters compared without case.
int MatchKeyword(const char *keyword, const char *text);
// Cuts text at any of the separators into Tokens; the token count (at least 1).
int SplitLine(const char *text, const char *separators);
// atoi, saturating at the int range, so that both programs read alike.
int TextToInt(const char *text);

// -- Settings file --
extern const char SETTINGS_FILE_NAME[];
const int TB_PATH_SIZE = 1024;
const int DEFAULT_EGTB_HASH_SIZE = 0x100000;
const int DEFAULT_PERSONALITY = 100;
const int MAX_PERSONALITY = 300;
const int DEFAULT_RESIGN_VALUE = 800;
const int DEFAULT_RESIGN_TIMES = 3;
const int DEFAULT_BOOK_LEARNING_BOUND = 400;
const int DEFAULT_VARIETY_OF_PLAY = 10;
extern const char DEFAULT_TB_PATH[];
extern char tb_path[TB_PATH_SIZE];
extern int EGTBHashSize;
extern int ResignValue;
extern int ResignTimes;
extern int Aggressivity;   // AggressivityFactor is declared above
extern int Cowardice;      // CowardiceFactor is declared above
extern int Tropism;
extern int TropismFactor;
extern int VarietyOfPlay;
extern int BookLearningBound;
extern int BookLearningMode; // 0 kill, 1 discover
extern int UseBookLearning;
extern int UseBookWeights;
extern int UseLearning;
extern int UseLearningData;
extern int LogLearningIntoFile;
extern int Pondering;
extern int UseEGTB;
// The built-in values of the settings the settings file may change (table
// sizes, personality, resigning, book); start-up sets them before reading it.
void SetDefaultSettings();
void ReadIniFile();
void SetTablebasePath(const char *list);

// -- Move text --
// Moving piece letter and the four square characters ("Ng1f3"), "-" for no move.
char *MoveToStringWithPiece(char *buffer, Move m);
// 1 when text starts with file, rank, file, rank (files in either case).
int IsMoveText(const char *text);
// The move with the pieces that stand on the two squares; 0 when a square is
// off the board. Legality is the caller's test.
Move ParseMove(char fromFile, char fromRank, char toFile, char toRank, char promotion);
Move ParseMoveText(const char *text);

// ---- section: search output and search-time input (helper search-driver) ----

// -- Search limits (centiseconds), written by the commands, read by think --
extern int OwnTime;          // engine's clock; NO_CLOCK, or INFINITE_TIME for "go infinite"
extern int OpponentTime;
extern int OwnIncrement;
extern int BaseTime;         // base time of the control
extern int MovesPerControl;  // 0 = the whole game
extern int NodeLimit;        // 0 = none
const int MAX_SEARCH_MOVES = 512;
extern Move SearchMoves[MAX_SEARCH_MOVES];
extern int SearchMovesCount; // 0 = every root move
const int DEFAULT_BASE_TIME = 1000;
// Settings and UCI options the search reads.
extern int MultiPV;          // principal variations searched and reported, 1-1024
extern int OwnBook;          // the search may play book moves

// -- Search output lines --
// Node count of the last PrintInfo line.
extern int64_t LastInfoNodes;
const int INFO_NODE_STEP = 30000;       // unforced info lines at most this often
const int MULTIPV_QUIET_NODES = 50000;  // no multipv block while Nodes is below this
const int THINKING_QUIET_NODES = 100000;
const int STATUS_QUIET_NODES = 200000;
const int STATUS_NODE_STEP = 100000;    // nodes between UCI status lines
const int PV_WALK_LIMIT = 20;           // moves of a printed variation
void PrintInfo(int forced, int boundType, int withPv);
void PrintPV(int line);
void PrintUciStatus();
void PrintMultiPvInfo(int line, int boundType);
void PrintThinking(int forced);
// The thinking line whatever PostMode says ("%d %d %d %d" and the variation).
void PrintThinkingLine();
// Score of a thinking line: mate scores shown as +-(|s| + 67).
int ThinkingScore(int score);
void PrintBoard();

// -- Search-time input --
const int POLL_LINE_SIZE = 4608;
extern char PollLine[POLL_LINE_SIZE];
extern int UndoRequested;    // "undo" during an analysis search
extern int ExitRequested;    // "exit" during an analysis search
// "stop" or "?" arrived: a UCI search that ended by itself while infinite or
// pondering waits for this before it answers.
extern int StopReceived;
// Handles the lines waiting on standard input; never blocks.
void CheckInput();
// The saved legal move with m's squares and promotion, or 0.
Move MatchSavedMove(Move m);

// ---- section: commands, start-up, UCI (helper fe-commands) ----

// -- Start-up, main loop, exit --
// The line ProcessCommand interprets; as long as the longest line the input
// reader hands over.
extern char CommandLine[INPUT_BUFFER_SIZE];
extern const char BANNER[];
extern const char DEFAULT_BOOK_FILE[];
extern const char LEARN_FILE_NAME[];
extern int UciDebug;          // UCI "debug on/off"
// The whole start-up: defaults, banner, tables, settings file, hash tables,
// book, settings report, learning file, tablebases, new game.
void StartUp();
// The table builders of start-up; readWeights also loads "values.txt".
void BuildStartupTables(int readWeights);
void PrintSettingsReport();
// Registers the tablebases of tb_path when UseEGTB is on and reports them.
void RegisterTablebases();
// "egtbstat": the tablebase settings and what was found.
void CommandEgtbStat();
// Calendar seconds, the seed of the random generator.
int64_t CurrentTime();
// One line of standard input after the other into ProcessCommand; never returns.
[[noreturn]] void CommandLoop();

// -- Command interpreter --
// Interprets CommandLine: console, xboard and UCI commands in one chain.
void ProcessCommand();
// The keyword of the chain entry CommandLine reaches ("move" for a typed
// move), nullptr when none; runs nothing.
const char *MatchingCommand();
// value x factor, saturated to the int range (times given in seconds or minutes).
int ScaleTimeValue(int value, int factor);
// The seconds of "st", a fraction allowed, as centiseconds; a positive time
// is rounded up, so that only a time of 0 reads as no fixed time.
int SecondsToCentiseconds(const char *text);
// 1 while the game record may grow by another move.
int GameHasRoom();
// Entries of the chain kept in their own files; count is the token count.
void CommandMove();
void CommandHelp();
void CommandReset();
void CommandLevel(int count);
void CommandMoves();
void CommandLoadFen();
void CommandPerft(int count);
void CommandRemove();
void CommandEvaluate();
void CommandXboard();
void CommandCastlingFlags();
void CommandDemo();
const int HELP_PAUSE_LINE_SIZE = 512;
const int MAX_DEPTH_LIMIT = 998;  // DepthLimit when none is given
// The limits of one UCI "go" before its arguments are read: no clock, no
// increment, no depth, node or move-time limit.
void ClearSearchLimits();

// -- UCI --
// Announced ranges of the spin options.
const int MIN_HASH_OPTION = 0;
const int MAX_HASH_OPTION = 1024;
const int MIN_TB_CACHE_OPTION = 1;
const int MAX_TB_CACHE_OPTION = 128;
const int MIN_MULTIPV = 1;
const int MAX_MULTIPV = 1024;
void UciIdentify();      // "uci"
void UciSetOption(int count);  // "setoption" with count tokens
void UciPosition(int count);   // "position"
void UciGo(int count);   // "go" with count tokens
void UciPonderHit();     // "ponderhit" while no search runs
void UciNewGame();       // "ucinewgame"

// ---- section: analyze and edit modes, EPD and PGN listings (issue 11) ----

// -- xboard analyze and edit modes --
extern int Analyzing;                 // 1 while AnalyzeLoop runs
const int ANALYSIS_ITERATIONS = 100;  // the iteration limit of an analysis search
const int EDIT_HASH_AGE_STEP = 3;     // HashAge advances by this after an edit
// Searches and re-searches the position as the interface changes it; returns
// after "exit".
void AnalyzeLoop();
// Reads a position man by man from the input up to "."; castling rights come
// from kings and rooks on their start squares.
void EditBoard();

// -- EPD evaluation listing --
extern const char EPD_SAMPLE_FILE_NAME[];  // "out.epd", every tenth line
const int EPD_LINE_SIZE = 255;             // a longer line is read in pieces
const int EPD_SAMPLE_STEP = 10;
void EvaluateEpdFile(const char *path);

// -- PGN evaluation run --
extern const char PGN_SOURCE_FILE_NAME[];   // "c:\work\source.pgn" in the working directory
extern const char PGN_FEATURE_FILE_NAME[];  // "c:\work\my_eval.csv", appended to
const int PGN_TOKEN_SIZE = 16;   // a move of PGN_TOKEN_SIZE - 1 characters ends the program
const int PGN_TAG_SIZE = 32;     // characters kept of a tag name or value
const int PGN_MOVES_START = 5000;        // MoveList entry of the legal moves of a token
const int PGN_FIRST_SAMPLE_PLY = 10;     // no sample before this game ply
const int PGN_SCORE_LIMIT = 30000;       // no sample with a score beyond this
const int PGN_DRAWN_MATERIAL_LIMIT = 250; // a 0 score is kept only below this material term
const int PGN_PROGRESS_STEP = 101;       // games between progress lines
extern char PgnToken[PGN_TOKEN_SIZE];
extern int PgnResult;     // 1 White won, 2 Black won, 3 drawn, 0 otherwise
extern int PgnPlyCount;   // the PlyCount tag, 0 when absent
extern int PgnSkipGame;   // a move of the game was not understood
void PgnEval(const char *path);
void PgnEvaluateMove();
// Reader steps: 1 when the end of the file was reached.
int PgnSkipTo(FILE *file, int c);
int PgnSkipToMoves(FILE *file);
int PgnNextGame(FILE *file);
int PgnPeekChar(FILE *file);
int PgnSkipSpace(FILE *file);
int PgnSkipTagName(FILE *file);  // 4 at ']'
int PgnSkipToValue(FILE *file);  // 4 at ']'
int PgnReadTag(FILE *file);      // 2 another tag follows, 3 the last tag
int PgnSkipComment(FILE *file);
int PgnSkipVariation(FILE *file);
int PgnSkipNoise(FILE *file);
int PgnReadSanToken(FILE *file);
void PgnShiftSanToken();

// ---- end of sections ----

#endif
