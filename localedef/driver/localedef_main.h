// The compiler personality of localedef: its entry point.
#pragma once

class CompileSession;

// Returns 0, or 4 when the output asked for was not produced (warnings
// without -c, a locale of the creation list not created).
int localedef_main(CompileSession& session, int argc, char** argv);
