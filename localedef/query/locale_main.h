// The query personality of localedef (started with --locale-mode).
#pragma once

// Returns 0, or 4 when an operand was neither a category nor a keyword;
// errors throw loc_exception. argv[0] names the program in messages.
int locale_main(int argc, char** argv);
