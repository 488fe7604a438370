// LC_COLLATE printer of the query mode: the mapped collation database
// written back as an LC_COLLATE section.
#pragma once

struct QueryContext;

// The whole LC_COLLATE category. Collating elements are numbered on from
// the context's counter, so that a second print names new ones.
void print_collate(QueryContext& q, const char* operand);
