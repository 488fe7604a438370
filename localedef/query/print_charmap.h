// --charmap: the codeset database written back as a charmap source.
#pragma once

void print_charmap();
