// Which page answers which request: the table of paths and methods.
#pragma once

#include "Site.h"

namespace orvex::server::http {

// A GET answers a HEAD too (the session leaves out the body).
HttpResponse route(const HttpRequest& request, const Site& site);

}  // namespace orvex::server::http
