// Placeholder until the LC_CTYPE compiler lands: the section is dropped line by line.
#include "localedef/def/def.h"

void Def::process_ctype() {}
void Def::write_ctype(std::string) {}
void Def::auto_fill() {}
