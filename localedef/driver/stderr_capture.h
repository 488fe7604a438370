// What the process writes on its standard error while a step runs, held
// back in place of being shown.
#pragma once

#include <functional>
#include <string>

// Runs `step` with the standard error going to a scratch file, then gives
// back what it wrote in `captured`. False (the step not run) when no
// scratch file or descriptor can be had. Exceptions of the step go on once
// the standard error is back.
bool capture_stderr(const std::function<void()>& step, std::string& captured);
