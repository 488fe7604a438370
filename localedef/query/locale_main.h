// The query personality of localedef (started with --locale-mode).
#pragma once

struct QueryContext;

// Returns 0, or 4 when an operand was neither a category nor a keyword;
// errors throw loc_exception. argv[0] names the program in messages. Runs
// on a context of its own.
int locale_main(int argc, char** argv);
// The same on `context`, which tests then inspect; it should be new.
int locale_main(QueryContext& context, int argc, char** argv);
