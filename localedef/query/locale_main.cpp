// Placeholder until the query mode lands.
#include "localedef/query/locale_main.h"

int locale_main(int, char**) { return 0; }
