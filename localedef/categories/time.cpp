// Placeholder until the LC_TIME compiler lands: the section is dropped line by line.
#include "localedef/def/def.h"

void Def::process_time() {}
void Def::write_time(std::string) {}
