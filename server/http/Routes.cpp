/*
 * Maps a request to its handler: route strips the query, reads the slot from it, and finds the
 * kRoutes entry whose path and method match, treating HEAD as GET. A path in the table asked with
 * another method gets 405; otherwise the page's static assets are served by exact path, and
 * anything else is 404. Handlers return an HttpResponse, which the session writes.
 */
#include "Routes.h"

#include "Assets.h"
#include "FormFields.h"
#include "Limits.h"
#include "LxiIdentification.h"
#include "Metrics.h"
#include "SettingsApi.h"
#include "WelcomePage.h"

namespace orvex::server::http {

namespace {

using Handler = HttpResponse (*)(const HttpRequest&, Site&);

struct Route {
  const char* method;
  const char* path;
  Handler handler;
};

HttpResponse html(std::string body) { return {200, "text/html; charset=utf-8", std::move(body)}; }

HttpResponse serveAsset(std::string_view path) {
  const Asset* asset = findAsset(path);
  // Marked as not an event stream and as cacheable, so the session sends it with max-age=3600.
  return {200, std::string(asset->contentType), std::string(asset->data), false, true};
}

constexpr Route kRoutes[] = {
    {"GET", "/", [](const HttpRequest& r, Site& s) { return html(welcomePage(s, r.local)); }},
    {"GET", "/control", [](const HttpRequest&, Site&) { return serveAsset("/control.html"); }},
    {"GET", "/api/settings",
     [](const HttpRequest& r, Site& s) { return settingsState(s, r.slot); }},
    {"POST", "/api/settings", [](const HttpRequest& r, Site& s) { return changeSetting(r, s); }},
    {"GET", "/events",
     [](const HttpRequest&, Site&) {
       // An empty answer whose fourth field marks it as an event stream; the session writes the
       // headers and then hands the connection to the slot's sampler.
       return HttpResponse{200, "text/event-stream", "", true};
     }},
    {"GET", "/metrics",
     [](const HttpRequest& r, Site& s) {
       const bool open = wantsOpenMetrics(r.accept);
       return HttpResponse{200, metricsContentType(open), metricsText(s, open)};
     }},
    {"GET", "/lxi/identification",
     [](const HttpRequest& r, Site& s) {
       const auto document = lxiIdentification(s, r.local);
       if (!document) {
         return HttpResponse{503, "text/plain; charset=utf-8",
                             "The module does not answer *IDN?.\n"};
       }
       return HttpResponse{200, "text/xml; charset=utf-8", *document};
     }},
};

// The query's slot: a whole number from 0 to 255.
std::optional<std::uint8_t> querySlot(const std::string& target, std::uint8_t fallback) {
  const std::size_t mark = target.find('?');
  // No query, or a query without a slot field, gives the fallback, which route passes as the start
  // slot.
  if (mark == std::string::npos) return fallback;
  const auto fields = parseForm(std::string_view(target).substr(mark + 1));
  // A query that is not a valid form fails the request instead of falling back.
  if (!fields) return std::nullopt;
  const std::string* text = findField(*fields, "slot");
  if (text == nullptr) return fallback;
  const auto number = parseFormNumber(*text);
  // Also refuses fractions: 2.5 fails the whole-number test, while 2 and 2.0 pass.
  if (!number || !limits::kSlot.accepts(*number) || *number != static_cast<int>(*number)) {
    return std::nullopt;
  }
  return static_cast<std::uint8_t>(*number);
}

}  // namespace

HttpResponse route(HttpRequest& request, Site& site) {
  // find gives npos when there is no '?', and substr then keeps the whole target.
  const std::string path = request.target.substr(0, request.target.find('?'));
  const auto slot = querySlot(request.target, site.startSlot);
  if (!slot) {
    return {400, "text/plain; charset=utf-8", "The slot is a whole number from 0 to 255.\n"};
  }
  request.slot = *slot;
  // HEAD runs the GET handler, and the session drops the body when writing.
  const std::string method = request.method == "HEAD" ? "GET" : request.method;
  bool known = false;
  for (const Route& r : kRoutes) {
    if (path != r.path) continue;
    known = true;
    // A path matched with the wrong method keeps looking; once the loop ends, a known path answers
    // 405.
    if (method == r.method) return r.handler(request, site);
  }
  // The page's files, by exact path: nothing else of the system is reachable.
  if (!known && path != "/control.html" && findAsset(path) != nullptr) {
    if (method == "GET") return serveAsset(path);
    known = true;
  }
  if (known) return {405, "text/plain; charset=utf-8", "Method not allowed.\n"};
  return {404, "text/plain; charset=utf-8", "Not found.\n"};
}

}  // namespace orvex::server::http
