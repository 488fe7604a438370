// Placeholder until batch generation lands.
#include "localedef/driver/batch.h"

void generate_locales(const char*, const char*, const char*, const char*, const char*, bool,
                      bool, bool) {}
