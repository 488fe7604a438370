// Placeholder until the LC_MONETARY compiler lands: the section is dropped line by line.
#include "localedef/def/def.h"

void Def::process_monetary() {}
void Def::write_monetary(std::string) {}
