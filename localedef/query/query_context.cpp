// The query run's context, made and dropped where the charmaps it holds are complete.
#include "localedef/query/query_context.h"

#include "localedef/charmap/charmap.h"
#include "vxlocale/database.h"

// Out of line: the members' types are complete only here.
QueryContext::QueryContext() = default;
QueryContext::~QueryContext() = default;
