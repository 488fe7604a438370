// Everything of the vxlocale runtime.
#pragma once

#include "vxlocale/codeset.h"
#include "vxlocale/collate.h"
#include "vxlocale/ctype.h"
#include "vxlocale/database.h"
#include "vxlocale/error.h"
#include "vxlocale/facets.h"
#include "vxlocale/locale.h"
#include "vxlocale/names.h"
#include "vxlocale/values.h"
