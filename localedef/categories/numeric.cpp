// Placeholder until the LC_NUMERIC compiler lands: the section is dropped line by line.
#include "localedef/def/def.h"

void Def::process_numeric() {}
void Def::write_numeric(std::string) {}
