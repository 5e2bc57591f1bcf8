/*
 * Builds the welcome page as one HTML string on each request. It first refreshes site.modules from
 * the crate. It then writes one section per slot, start slot first, with the slot's presence and
 * identity read by queries. After that come the addresses: each SCPI endpoint's resource strings
 * and each web endpoint's URL, with wildcard listeners shown by the address the request came in
 * on. Module and address text passes through escapeMarkup.
 */
#include "WelcomePage.h"

#include <cstdio>

#include "Crate.h"
#include "Queries.h"
#include "TextEscapes.h"

namespace orvex::server::http {

namespace {

std::string row(const char* name, const std::string& value) {
  return std::string("<tr><th>") + name + "</th><td>" + escapeMarkup(value) + "</td></tr>\n";
}

std::string duration(double seconds) {
  // The value is truncated to whole seconds, and days are not wrapped: 90061 s gives "1 d
  // 01:01:01".
  const auto whole = static_cast<unsigned long long>(seconds);
  char text[64];
  std::snprintf(text, sizeof text, "%llu d %02llu:%02llu:%02llu", whole / 86400, whole / 3600 % 24,
                whole / 60 % 60, whole % 60);
  return text;
}

std::string moduleSection(std::uint8_t slot, bool start) {
  Client client;
  client.slot = slot;
  const std::string id = "slot-" + std::to_string(slot);
  std::string section = "<section><h2>Slot " + std::to_string(slot) +
                        (start ? " (where connections start)" : "") + "</h2><table id=\"" + id +
                        "\" class=\"identity\">\n";
  const auto present = ask(client, "SYSTem:MODule:PRESent?");
  // An answer of "1" means present, any other answer absent, and no answer unknown.
  section += row("Module", !present ? "unknown" : *present == "1" ? "present" : "absent");
  // The control page link appears only when the module identifies itself.
  if (const auto identity = askIdentity(client)) {
    section += row("Maker", identity->maker);
    section += row("Model", identity->model);
    section += row("Serial number", identity->serial);
    section += row("Firmware (version and date)", identity->firmware);
    section += row("Description", identity->description);
    section += "<tr><th>Control</th><td><a href=\"/control?slot=" + std::to_string(slot) +
               "\">settings and live readings</a></td></tr>\n";
  } else {
    section += row("Identification", "the module does not answer");
  }
  return section + "</table></section>\n";
}

}  // namespace

std::string welcomePage(Site& site, const asio::ip::address& local) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Orvex module</title><link rel=\"stylesheet\" href=\"/style.css\"></head>\n"
      "<body><header><h1>Orvex module</h1><nav><a href=\"/\">Welcome</a> "
      "<a href=\"/control\">Control</a> <a href=\"/lxi/identification\">Identification</a> "
      "<a href=\"/metrics\">Metrics</a></nav></header><main>\n";

  // The crate is looked at afresh whenever this page opens.
  site.modules = findModules();
  // The start slot is shown even when the crate search did not list it. The loop skips it so it
  // never appears twice.
  page += moduleSection(site.startSlot, true);
  for (const std::uint8_t slot : site.modules) {
    if (slot != site.startSlot) page += moduleSection(slot, false);
  }

  page +=
      "<section><h2>Addresses</h2><table id=\"addresses\">\n"
      "<tr><th>SCPI (VISA resources" +
      std::string(site.vxi11Cores.empty()
                      ? ": raw TCP, terminations \\n"
                      : ": ::SOCKET raw TCP, terminations \\n; ::INSTR VXI-11, no terminations") +
      ")</th><td></td></tr>\n";
  for (const asio::ip::tcp::endpoint& scpi : site.scpi.endpoints()) {
    for (const std::string& resource :
         scpiResources(site, shownAddress(scpi.address(), local), scpi.port())) {
      page += "<tr><td><code class=\"resource\">" + escapeMarkup(resource) +
              "</code></td><td><button type=\"button\" class=\"copy\" data-copy=\"" +
              escapeMarkup(resource) + "\">Copy</button></td></tr>\n";
    }
  }
  page += "<tr><th>Web pages</th><td></td></tr>\n";
  for (const asio::ip::tcp::endpoint& web : site.endpoints) {
    const std::string url =
        "http://" + hostAndPort(shownAddress(web.address(), local), web.port()) + "/";
    page += "<tr><td><a href=\"" + escapeMarkup(url) + "\">" + escapeMarkup(url) +
            "</a></td><td></td></tr>\n";
  }
  page += "</table></section>\n";

  // Uptime counts from the site's construction on the steady clock, so wall-clock changes do not
  // move it.
  const auto up = std::chrono::duration<double>(std::chrono::steady_clock::now() - site.started);
  page += "<section><h2>Server</h2><table id=\"server\">\n";
  page += row("Version", "Orvex-Server " ORVEX_SERVER_VERSION);
  page += row("Uptime", duration(up.count()));
  page += row("Changes on the control page", site.readOnly() ? "none (read-only beyond loopback)"
                                             : site.needsPassword() ? "with the password"
                                                                    : "allowed (loopback)");
  page += "</table></section>\n</main><script src=\"/copy.js\"></script></body></html>\n";
  return page;
}

}  // namespace orvex::server::http
