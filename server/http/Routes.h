// Which page answers which request: the table of paths and methods.
#pragma once

#include "Site.h"

namespace orvex::server::http {

// A GET answers a HEAD too (the session leaves out the body). Sets the
// request's slot from its query ("?slot=N").
HttpResponse route(HttpRequest& request, Site& site);

}  // namespace orvex::server::http
