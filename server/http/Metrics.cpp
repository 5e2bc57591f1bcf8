/*
 * Builds the /metrics page on each scrape: for every scraped slot it asks the module whether it is
 * present and, if so, runs the readings table through the executor, then adds the server's
 * counters. Samples collect in a Page, grouped by family index, and Page::text writes each
 * family's TYPE, optional UNIT and HELP lines before its samples in the order they were added. The
 * same samples serve both formats; only the family headers and the closing line differ.
 */
#include "Metrics.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "ControlFields.h"
#include "Counters.h"
#include "NumberFormat.h"
#include "Queries.h"

namespace orvex::server::http {

namespace {

enum class Kind { Gauge, Counter };

struct Family {
  const char* name;  // counters with their _total
  Kind kind;
  const char* unit;  // the name's unit suffix, or ""
  const char* help;
};

// Indexes kFamilies: its order is the order families appear on the page, and kFamilyCount sizes
// both the table and the Page's sample lists.
enum FamilyIndex : std::size_t {
  kPresent,
  kSupply,
  kTemperature,
  kMeasured,
  kDesired,
  kMode,
  kModuleUptime,
  kServerUptime,
  kCommands,
  kErrors,
  kConnections,
  kOpenConnections,
  kAdapterFailures,
  kWatchers,
  kFamilyCount
};

// clang-format off
constexpr Family kFamilies[kFamilyCount] = {
    {"orvex_module_present", Kind::Gauge, "", "Whether a module answers in the slot (1) or not (0)."},
    {"orvex_module_supply_volts", Kind::Gauge, "volts", "The module's supply voltages."},
    {"orvex_module_temperature_celsius", Kind::Gauge, "celsius", "The module's temperature."},
    {"orvex_channel_amplitude_measured_volts", Kind::Gauge, "volts", "The measured amplitude of a channel."},
    {"orvex_channel_amplitude_desired_volts", Kind::Gauge, "volts", "The desired amplitude of a channel."},
    {"orvex_channel_operation_mode", Kind::Gauge, "",
     "A channel's operation mode: 0 output off, 1 maximum damping, 2 amplitude control."},
    {"orvex_module_uptime_seconds", Kind::Gauge, "seconds", "The module's time since power-on."},
    {"orvex_server_uptime_seconds", Kind::Gauge, "seconds", "The server's time since it started."},
    {"orvex_server_commands_total", Kind::Counter, "", "SCPI commands run, from every client and these pages."},
    {"orvex_server_errors_total", Kind::Counter, "", "SCPI errors reported, by the class of their code."},
    {"orvex_server_connections_total", Kind::Counter, "", "SCPI connections and VXI-11 links accepted."},
    {"orvex_server_connections", Kind::Gauge, "", "SCPI connections and VXI-11 links open now."},
    {"orvex_server_adapter_failures_total", Kind::Counter, "", "Failed calls of the adapter library."},
    {"orvex_http_watchers", Kind::Gauge, "", "Pages and event streams watching the live readings."},
};

// A module reading: its family, its query, which field of the reply, and
// the sample's labels besides the slot. Rows with the same query share one
// reading of the module.
struct ModuleReading {
  FamilyIndex family;
  const char* query;
  // Zero-based index into the reply's comma-separated fields.
  std::size_t field;
  const char* labels;
};
constexpr ModuleReading kModuleReadings[] = {
    {kSupply, "MEASure:SUPPly?", 0, "supply=\"5V\""},
    {kSupply, "MEASure:SUPPly?", 1, "supply=\"3.3V\""},
    {kTemperature, "MEASure:TEMPerature?", 0, ""},
    {kMeasured, "CHANnel1:AMPLitude:MEASured?", 0, "channel=\"X\""},
    {kMeasured, "CHANnel2:AMPLitude:MEASured?", 0, "channel=\"Y\""},
    {kDesired, "CHANnel1:AMPLitude?", 0, "channel=\"X\""},
    {kDesired, "CHANnel2:AMPLitude?", 0, "channel=\"Y\""},
    {kMode, "CHANnel1:MODE?", 0, "channel=\"X\""},
    {kMode, "CHANnel2:MODE?", 0, "channel=\"Y\""},
    {kModuleUptime, "MEASure:UPTime?", 0, ""},
};
// clang-format on

// A mode's mnemonic as its number, from the control page's choices.
std::optional<double> modeNumber(const std::string& reply) {
  // The n-th choice becomes the number n, which the family's help text relies on for its 0, 1 and
  // 2.
  const ControlField* mode = findControlField("mode");
  for (std::size_t i = 0; i < mode->choices.size(); ++i) {
    if (reply == mode->choices[i].mnemonic) return static_cast<double>(i);
  }
  // A reply matching no mnemonic is tried as a plain number.
  return readingNumber(reply);
}

std::string number(double value) { return formatReal(value); }

class Page {
 public:
  void add(FamilyIndex family, const std::string& labels, const std::string& value) {
    // Stored as the sample line without its name: "{labels} value", or just the value when there
    // are no labels.
    samples_[family].push_back(labels.empty() ? value : "{" + labels + "} " + value);
  }

  std::string text(bool openMetrics) const {
    std::string page;
    for (std::size_t i = 0; i < kFamilyCount; ++i) {
      const Family& f = kFamilies[i];
      std::string familyName = f.name;
      // OpenMetrics names a counter family without its _total (six characters), while the sample
      // lines below keep the full name.
      if (openMetrics && f.kind == Kind::Counter) familyName.resize(familyName.size() - 6);
      page += "# TYPE " + familyName + (f.kind == Kind::Counter ? " counter\n" : " gauge\n");
      // UNIT lines are written for OpenMetrics only, and only for families whose name carries a
      // unit.
      if (openMetrics && *f.unit != '\0') page += "# UNIT " + familyName + " " + f.unit + "\n";
      page += "# HELP " + familyName + " " + f.help + "\n";
      for (const std::string& sample : samples_[i]) {
        page += f.name;
        // A sample starting with '{' has labels and follows the name directly; e.g. kPresent with
        // slot="3" gives orvex_module_present{slot="3"} 1, while server uptime gives
        // orvex_server_uptime_seconds 12.5.
        page += sample.front() == '{' ? sample : " " + sample;
        page += '\n';
      }
    }
    // OpenMetrics requires the page to end with this marker.
    if (openMetrics) page += "# EOF\n";
    return page;
  }

 private:
  std::vector<std::string> samples_[kFamilyCount];
};

// The slots a scrape reads: those with a module when last looked for, and
// the slot connections start in.
std::vector<std::uint8_t> scrapedSlots(const Site& site) {
  std::vector<std::uint8_t> slots = site.modules;
  if (std::find(slots.begin(), slots.end(), site.startSlot) == slots.end()) {
    // upper_bound keeps the list ascending, provided site.modules is: modules 1 and 4 with start
    // slot 2 give 1, 2, 4.
    slots.insert(std::upper_bound(slots.begin(), slots.end(), site.startSlot), site.startSlot);
  }
  return slots;
}

void addModule(Page& page, std::uint8_t slot) {
  Client client;
  client.slot = slot;
  const std::string slotLabel = "slot=\"" + std::to_string(slot) + "\"";
  const auto present = ask(client, "SYSTem:MODule:PRESent?");
  // Anything but exactly "1", a failed query included, counts as absent; the slot then gets only
  // its 0 sample.
  const bool found = present && *present == "1";
  page.add(kPresent, slotLabel, found ? "1" : "0");
  if (!found) return;
  std::map<std::string, std::optional<std::vector<std::string>>> replies;
  for (const ModuleReading& reading : kModuleReadings) {
    // Replies are cached per query for this slot, so the two supply rows share one MEASure:SUPPly?
    // and a failed query is not asked again.
    auto known = replies.find(reading.query);
    if (known == replies.end()) {
      const auto reply = ask(client, reading.query);
      known =
          replies.emplace(reading.query, reply ? std::optional(replyFields(*reply)) : std::nullopt)
              .first;
    }
    const auto& fields = known->second;
    // A failed query, or a reply with too few fields, leaves that sample out instead of writing a
    // value.
    if (!fields || reading.field >= fields->size()) continue;
    const std::string& text = (*fields)[reading.field];
    const auto value = reading.family == kMode ? modeNumber(text) : readingNumber(text);
    if (!value) continue;  // no reading: no sample
    const std::string labels =
        *reading.labels == '\0' ? slotLabel : slotLabel + "," + reading.labels;
    page.add(reading.family, labels, number(*value));
  }
}

}  // namespace

bool wantsOpenMetrics(std::string_view accept) {
  // Any mention in the header counts, whatever its q-value or its place in the list.
  return accept.find("application/openmetrics-text") != std::string_view::npos;
}

const char* metricsContentType(bool openMetrics) {
  return openMetrics ? "application/openmetrics-text; version=1.0.0; charset=utf-8"
                     : "text/plain; version=0.0.4; charset=utf-8";
}

std::string metricsText(const Site& site, bool openMetrics) {
  Page page;
  // Modules are added slot by slot in ascending order, so within each family the module samples
  // follow slot order.
  for (const std::uint8_t slot : scrapedSlots(site)) addModule(page, slot);

  const Counters& totals = counters();
  // Measured on the steady clock against site.started, so changes to the wall clock do not move
  // it.
  const auto up = std::chrono::duration<double>(std::chrono::steady_clock::now() - site.started);
  page.add(kServerUptime, "", number(up.count()));
  page.add(kCommands, "", std::to_string(totals.commands));
  // One sample per error class, zeros included, so every class's series is there from the first
  // scrape.
  for (std::size_t i = 0; i < kErrorClassCount; ++i) {
    page.add(kErrors, std::string("class=\"") + errorClassName(static_cast<ErrorClass>(i)) + "\"",
             std::to_string(totals.errors[i]));
  }
  page.add(kConnections, "", std::to_string(totals.connections));
  page.add(kOpenConnections, "", std::to_string(site.scpi.connectionCount()));
  page.add(kAdapterFailures, "", std::to_string(totals.adapterFailures));
  page.add(kWatchers, "", std::to_string(site.watchers()));
  return page.text(openMetrics);
}

}  // namespace orvex::server::http
