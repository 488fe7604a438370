#include "localedef/query/query_context.h"

#include "localedef/charmap/charmap.h"
#include "vxlocale/database.h"

// Out of line: the members' types are complete only here.
QueryContext::QueryContext() = default;
QueryContext::~QueryContext() = default;
