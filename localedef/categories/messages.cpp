// Placeholder until the LC_MESSAGES compiler lands: the section is dropped line by line.
#include "localedef/def/def.h"

void Def::process_messages() {}
void Def::write_messages(std::string) {}
