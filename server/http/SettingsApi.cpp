/*
 * Serves the settings API in two parts. settingsState builds one JSON object holding the slots,
 * the change rule, every field and readout with its limits or choices, and their present values,
 * each read by a query through a Client on the requested slot. changeSetting checks a posted form
 * in a fixed order before any command runs: media type, form, read-only rule, password, field,
 * channel, then value. Every refusal has the same shape: ok false, a message, and the SCPI error
 * text or null.
 */
#include "SettingsApi.h"

#include <cmath>
#include <cstdio>

#include "ControlFields.h"
#include "Executor.h"
#include "FormFields.h"
#include "Queries.h"
#include "TextEscapes.h"

namespace orvex::server::http {

namespace {

// The channels as the page names them: X is CHANnel1, Y CHANnel2.
constexpr const char* kChannels[] = {"X", "Y"};

// Matches the page's channel name exactly, case included: "X" gives 0, "Y" gives 1, and "x" or "Z"
// give nothing, which changeSetting answers with 400.
std::optional<unsigned> channelIndex(std::string_view name) {
  for (unsigned i = 0; i < 2; ++i) {
    if (name == kChannels[i]) return i;
  }
  return std::nullopt;
}

// Compares in a time that does not depend on where the texts differ.
bool samePassword(std::string_view given, std::string_view expected) {
  // A length mismatch marks the texts unequal from the start, yet the loop still visits every byte
  // of the given text. The time therefore follows the given length and not the first differing
  // position. Each byte's XOR is ORed in, so one differing bit anywhere leaves difference nonzero.
  unsigned char difference = given.size() == expected.size() ? 0 : 1;
  for (std::size_t i = 0; i < given.size(); ++i) {
    difference |= static_cast<unsigned char>(given[i] ^ expected[i % expected.size()]);
  }
  return difference == 0;
}

std::string jsonNumberText(double value) {
  char text[32];
  // %.17g prints enough digits for the double to read back as the same value, so the page's bounds
  // equal the server's: 0.1 prints as 0.10000000000000001, and 5 as 5.
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string fieldJson(const ControlField& f) {
  std::string json = "{\"id\":" + jsonString(f.id) + ",\"label\":" + jsonString(f.label) +
                     ",\"unit\":" + jsonString(f.unit) +
                     ",\"perChannel\":" + (f.perChannel ? "true" : "false") +
                     ",\"message\":" + jsonString(rangeMessage(f));
  // A field has either a numeric range or a list of choices. A range carries both bounds, whether
  // each is inclusive, and whether only whole numbers are allowed. A choice list carries value and
  // label pairs, where the value is the mnemonic sent to the module.
  if (f.range != nullptr) {
    json += ",\"lowest\":" + jsonNumberText(f.range->lowest) + ",\"lowInclusive\":" +
            (f.range->lowBound == limits::Bound::Inclusive ? "true" : "false") +
            ",\"highest\":" + jsonNumberText(f.range->highest) + ",\"highInclusive\":" +
            (f.range->highBound == limits::Bound::Inclusive ? "true" : "false") +
            ",\"whole\":" + (f.whole ? "true" : "false");
  } else {
    json += ",\"choices\":[";
    for (std::size_t i = 0; i < f.choices.size(); ++i) {
      json += (i != 0 ? "," : "") + std::string("{\"value\":") + jsonString(f.choices[i].mnemonic) +
              ",\"label\":" + jsonString(f.choices[i].label) + "}";
    }
    json += "]";
  }
  return json + "}";
}

std::string valueJson(Client& client, const char* header, unsigned channel) {
  // A missing reply becomes JSON null instead of failing the whole response, and a reply is sent
  // as a JSON string, not as a number.
  const auto reply = ask(client, headerFor(header, channel) + "?");
  return reply ? jsonString(*reply) : "null";
}

HttpResponse json(unsigned status, const std::string& body) {
  return {status, "application/json", body};
}

HttpResponse refused(unsigned status, const std::string& message,
                     const std::string& scpiError = {}) {
  return json(status, "{\"ok\":false,\"message\":" + jsonString(message) + ",\"scpiError\":" +
                          (scpiError.empty() ? "null" : jsonString(scpiError)) + "}");
}

}  // namespace

HttpResponse settingsState(const Site& site, std::uint8_t slot) {
  Client client;
  client.slot = slot;
  std::string body = "{\"slot\":" + std::to_string(slot) + ",\"slots\":[";
  for (std::size_t i = 0; i < site.modules.size(); ++i) {
    body += (i != 0 ? "," : "") + std::to_string(site.modules[i]);
  }
  body += std::string("],\"readOnly\":") + (site.readOnly() ? "true" : "false") +
          ",\"needsPassword\":" + (site.needsPassword() ? "true" : "false") + ",\"fields\":[";
  bool first = true;
  for (const ControlField& f : controlFields()) {
    body += (first ? "" : ",") + fieldJson(f);
    first = false;
  }
  body += "],\"readouts\":[";
  first = true;
  for (const ControlReadout& r : controlReadouts()) {
    body += (first ? "" : ",") + std::string("{\"id\":") + jsonString(r.id) +
            ",\"label\":" + jsonString(r.label) + ",\"unit\":" + jsonString(r.unit) + "}";
    first = false;
  }
  body += "],\"values\":{";
  // Channel 0 goes under "X" and 1 under "Y", each with the per-channel fields' values and then
  // every readout's. The fields that are not per channel go once under "module", read with channel
  // 0.
  for (unsigned channel = 0; channel < 2; ++channel) {
    body += std::string(channel != 0 ? "," : "") + "\"" + kChannels[channel] + "\":{";
    first = true;
    for (const ControlField& f : controlFields()) {
      if (!f.perChannel) continue;
      body +=
          (first ? "\"" : ",\"") + std::string(f.id) + "\":" + valueJson(client, f.header, channel);
      first = false;
    }
    for (const ControlReadout& r : controlReadouts()) {
      body += ",\"" + std::string(r.id) + "\":" + valueJson(client, r.header, channel);
    }
    body += "}";
  }
  body += ",\"module\":{";
  first = true;
  for (const ControlField& f : controlFields()) {
    if (f.perChannel) continue;
    body += (first ? "\"" : ",\"") + std::string(f.id) + "\":" + valueJson(client, f.header, 0);
    first = false;
  }
  body += "}}}";
  return json(200, body);
}

HttpResponse changeSetting(const HttpRequest& request, const Site& site) {
  // rfind at position 0 is a prefix test, so a type with parameters such as "; charset=utf-8" is
  // still accepted.
  if (request.contentType.rfind("application/x-www-form-urlencoded", 0) != 0) {
    return refused(415, "A change is sent as a form (application/x-www-form-urlencoded).");
  }
  const auto form = parseForm(request.body);
  if (!form) return refused(400, "The form is malformed.");
  // The form is parsed first, so a malformed body gets 400 even where changes are refused.
  // Read-only and password refusals both get 403.
  if (site.readOnly()) {
    return refused(403, "Read-only: the server listens beyond loopback without a password file.");
  }
  if (site.needsPassword()) {
    const std::string* given = findField(*form, "password");
    if (given == nullptr || !samePassword(*given, *site.password)) {
      return refused(403, "Wrong or missing password: changes from the network need it.");
    }
  }
  const std::string* id = findField(*form, "field");
  const std::string* value = findField(*form, "value");
  const ControlField* field = id != nullptr ? findControlField(*id) : nullptr;
  if (field == nullptr || value == nullptr) return refused(400, "No such setting.");
  unsigned channel = 0;
  if (field->perChannel) {
    const std::string* name = findField(*form, "channel");
    const auto index = name != nullptr ? channelIndex(*name) : std::nullopt;
    if (!index) return refused(400, "The channel is X or Y.");
    channel = *index;
  }

  // Only a plain number or one of the listed mnemonics goes into the
  // command line: nothing a form holds can add a command of its own.
  if (field->range != nullptr) {
    const auto number = parseFormNumber(*value);
    if (!number) return refused(400, "Not a number: " + *value);
    // The command would round a fraction; the page takes whole numbers only.
    if (field->whole && std::floor(*number) != *number) {
      return refused(422, rangeMessage(*field));
    }
  } else {
    bool listed = false;
    for (const FieldChoice& choice : field->choices) listed = listed || *value == choice.mnemonic;
    if (!listed) return refused(400, rangeMessage(*field));
  }

  Client client;
  client.slot = request.slot;
  executeLine(client, headerFor(field->header, channel) + " " + *value);
  if (client.errors.count() != 0) {
    // The first error, as SYSTem:ERRor? gives it to a socket client.
    const std::string error = executeLine(client, "SYSTem:ERRor?").value_or("");
    // -222 is the SCPI data-out-of-range error, so it is answered like the whole-number refusal:
    // 422 with the field's range message, plus the error text. Any other error gives 502.
    if (error.rfind("-222,", 0) == 0) return refused(422, rangeMessage(*field), error);
    return refused(502, "The module did not take the change.", error);
  }
  // The value is read back, so the page shows what the module now holds and not what was sent.
  return json(200, "{\"ok\":true,\"value\":" + valueJson(client, field->header, channel) + "}");
}

}  // namespace orvex::server::http
