// Placeholder until the pipeline lands.
#include "localedef/driver/pipeline.h"

void create_locale(const std::string&, const std::string&, const std::string&,
                   const std::string&, bool, bool, bool, bool) {}
