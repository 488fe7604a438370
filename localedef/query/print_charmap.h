// --charmap: the codeset database written back as a charmap source.
#pragma once

struct QueryContext;

void print_charmap(QueryContext& q);
