// The one line that tells why a run ended on an exception other than
// loc_exception (whose diagnostic is printed before it is thrown).
#pragma once

// Call only inside a catch block: reports the exception being handled.
void report_current_exception();
