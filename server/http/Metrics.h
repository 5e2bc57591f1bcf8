// /metrics: the module's readings and the server's own counters in the
// Prometheus text format, or in OpenMetrics when the scraper asks for it.
#pragma once

#include <string>

#include "Client.h"
#include "Site.h"

namespace orvex::server::http {

// Whether an Accept header asks for OpenMetrics.
bool wantsOpenMetrics(std::string_view accept);

// The page; each reading is asked of the module once.
std::string metricsText(const Site& site, bool openMetrics);

// The Content-Type of the page.
const char* metricsContentType(bool openMetrics);

}  // namespace orvex::server::http
