#include "Routes.h"

#include "Assets.h"
#include "LxiIdentification.h"
#include "Metrics.h"
#include "SettingsApi.h"
#include "WelcomePage.h"

namespace orvex::server::http {

namespace {

using Handler = HttpResponse (*)(const HttpRequest&, const Site&);

struct Route {
  const char* method;
  const char* path;
  Handler handler;
};

HttpResponse html(std::string body) { return {200, "text/html; charset=utf-8", std::move(body)}; }

HttpResponse serveAsset(std::string_view path) {
  const Asset* asset = findAsset(path);
  return {200, std::string(asset->contentType), std::string(asset->data), false, true};
}

constexpr Route kRoutes[] = {
    {"GET", "/", [](const HttpRequest& r, const Site& s) {
       Client client;
       return html(welcomePage(client, s, r.local));
     }},
    {"GET", "/control", [](const HttpRequest&, const Site&) { return serveAsset("/control.html"); }},
    {"GET", "/api/settings", [](const HttpRequest&, const Site& s) { return settingsState(s); }},
    {"POST", "/api/settings", changeSetting},
    {"GET", "/events", [](const HttpRequest&, const Site&) {
       return HttpResponse{200, "text/event-stream", "", true};
     }},
    {"GET", "/metrics", [](const HttpRequest& r, const Site& s) {
       Client client;
       const bool open = wantsOpenMetrics(r.accept);
       return HttpResponse{200, metricsContentType(open), metricsText(client, s, open)};
     }},
    {"GET", "/lxi/identification", [](const HttpRequest& r, const Site& s) {
       Client client;
       const auto document = lxiIdentification(client, s, r.local);
       if (!document) {
         return HttpResponse{503, "text/plain; charset=utf-8", "The module does not answer *IDN?.\n"};
       }
       return HttpResponse{200, "text/xml; charset=utf-8", *document};
     }},
};

}  // namespace

HttpResponse route(const HttpRequest& request, const Site& site) {
  // The path alone: a query string changes nothing here.
  const std::string path = request.target.substr(0, request.target.find('?'));
  const std::string method = request.method == "HEAD" ? "GET" : request.method;
  bool known = false;
  for (const Route& r : kRoutes) {
    if (path != r.path) continue;
    known = true;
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
