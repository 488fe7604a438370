// Placeholder until the LC_COLLATE compiler lands: the section is dropped line by line.
#include "localedef/def/def.h"

void Def::process_collate() {}
void Def::write_collate(std::string) {}
