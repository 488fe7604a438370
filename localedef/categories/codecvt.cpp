// Placeholder until the codeset database writer lands.
#include "localedef/def/def.h"

void Def::write_codecvt(std::string) {}
