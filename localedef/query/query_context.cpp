#include "localedef/query/query_context.h"

#include <cstdio>

#include "localedef/charmap/charmap.h"
#include "vxlocale/database.h"

QueryContext::QueryContext() = default;
QueryContext::~QueryContext() = default;

namespace {
// The one context of the process until the next new_query_context.
std::unique_ptr<QueryContext> owned = std::make_unique<QueryContext>();
}  // namespace

QueryContext* query_detail::current = owned.get();

QueryContext& new_query_context() {
    // Output of the old context's printers goes first.
    std::fflush(stdout);
    std::unique_ptr<QueryContext> fresh = std::make_unique<QueryContext>();
    query_detail::current = fresh.get();
    owned = std::move(fresh);
    return *query_detail::current;
}
