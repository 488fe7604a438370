// The compiler's run state, and what it installs for the code below it.
#include "localedef/driver/compile_session.h"

#include "localedef/compiler/def.h"

CompileSession::CompileSession() : files_(&disk_), use_files_(*files_) {}

CompileSession::CompileSession(OutputFiles& files) : files_(&files), use_files_(files) {}

CompileSession::~CompileSession() = default;

void CompileSession::keep(std::unique_ptr<Def> def) { kept_def_ = std::move(def); }

Def* CompileSession::release_kept_def() { return kept_def_.release(); }
