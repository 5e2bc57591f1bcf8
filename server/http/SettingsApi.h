// /api/settings: the control page's settings as JSON (GET) and one change of
// one of them (POST, a form: channel, field, value and the password where one
// is needed). A change runs as an SCPI command line through the executor, so
// it gets the range check and the error a socket client gets.
#pragma once

#include "Site.h"

namespace orvex::server::http {

HttpResponse settingsState(const Site& site, std::uint8_t slot);
HttpResponse changeSetting(const HttpRequest& request, const Site& site);

}  // namespace orvex::server::http
