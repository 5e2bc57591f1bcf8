/*
 * Each row pairs a header pattern with an action that either calls the Orvex library for the
 * request's channel or changes only the connection's status and error queue. An action reads its
 * converted parameter from the Request and leaves a reply; each library status goes through
 * Request::ok, which keeps the first failed call's name, and most queries write the reply only
 * when every call succeeded. Rows without a target work on the module, whose slot the executor
 * selects first. commandTable() hands the rows out in table order.
 */
#include "ScpiCommandTable.h"

#include <cstdio>
#include <string>

#include "Mnemonic.h"
#include "NumberFormat.h"
#include "Orvex.h"
#include "ReplyText.h"
#include "SlotSelection.h"

namespace orvex::server {

namespace {

// The status masks *ESE and *SRE take.
constexpr limits::Range kRegisterMask{0, limits::Bound::Inclusive, 255, limits::Bound::Inclusive};
// The module's steps inside the open ends of the console's ranges: 1/256 of
// amplification, 1 mV of amplitude, 10 mV of offset range.
constexpr double kHighestAmplification = 65535.0 / 256;
// These are steps just inside open ends: the highest amplification 65535/256 is 255.99609375.
// openAbove and openBelow stop the compilation when a step lies outside its range.
constexpr double kHighestAmplitude = 4.999;
constexpr double kLowestOffsetRange = 0.01;

// Subtracted from the module's Kelvin reading: 300.15 K replies as 27.
constexpr double kZeroCelsius = 273.15;

// The values go to Orvex_SetPolarity and Orvex_SetOperMode as they stand, and choiceName maps a
// read value back to its mnemonic's short form.
constexpr Choice kPolarities[] = {{"POSitive", 0}, {"NEGative", 1}};
constexpr Choice kModes[] = {{"OFF", 0}, {"DAMPing", 1}, {"CONTrol", 2}};

std::string integer(unsigned long long value) { return std::to_string(value); }

// A value the module reports as negative has no reading.
std::string reading(float value) { return value < 0 ? std::string(kNoReading) : formatReal(value); }

// The short form of a choice's mnemonic, or the number for a value without
// one.
std::string choiceName(std::span<const Choice> choices, int value) {
  for (const Choice& c : choices) {
    if (c.value == value) return shortForm(c.mnemonic);
  }
  // A value with no row, such as 3 read as a polarity, replies as the plain number "3".
  return std::to_string(value);
}

// --- identification and the adapter ---

void identify(Request& r) {
  // Sizes of the library's fixed buffers; bufferText reads at most this many bytes even when no
  // terminator was written.
  char id[84] = "";
  std::uint32_t number = 0;
  std::uint16_t version = 0;
  char date[20] = "";
  // The || chain stops at the first failing call, which ok() records, and no reply is formed.
  if (!r.ok("Orvex_Prod_ID", Orvex_Prod_ID(id)) || !r.ok("Orvex_Prod_No", Orvex_Prod_No(&number)) ||
      !r.ok("Orvex_FW_Ver", Orvex_FW_Ver(&version)) ||
      !r.ok("Orvex_FW_Date", Orvex_FW_Date(date))) {
    return;
  }
  const std::string product = bufferText(id, sizeof id);
  char firmware[16] = "";
  // High byte, then low byte in two digits: 0x0103 gives "1-03 ", whose trailing blank comes right
  // before the date.
  std::snprintf(firmware, sizeof firmware, "%u-%02u ", version >> 8u, version & 0xFFu);
  // Only the product text before its first comma is kept and plainField blanks any other
  // separator, so the reply has exactly four comma-separated fields: maker, product, number, and
  // firmware with date.
  r.reply = "Orvex," + plainField(product.substr(0, product.find(','))) + "," + integer(number) +
            "," + firmware + plainField(bufferText(date, sizeof date));
}

void productIdentity(Request& r) {
  char id[84] = "";
  // The whole identity text, commas included, as a quoted string response.
  if (r.ok("Orvex_Prod_ID", Orvex_Prod_ID(id))) r.reply = quoted(bufferText(id, sizeof id));
}

void present(Request& r) {
  std::uint8_t found = 0;
  if (r.ok("Orvex_Check", Orvex_Check(&found))) r.reply = found != 0 ? "1" : "0";
}

// The self-test answers even when the adapter fails: that is a failed test.
void selfTest(Request& r) {
  std::uint8_t found = 0;
  // A failed call and an absent module both count as a failed test and reply "1".
  const bool passed = r.ok("Orvex_Check", Orvex_Check(&found)) && found != 0;
  r.reply = passed ? "0" : "1";
  // Keeps the reply even when Orvex_Check failed and ok() recorded that call.
  r.replyDespiteFailure = true;
}

void reset(Request& r) {
  // Both channels go to mode 0, OFF in kModes; after a failure on channel 0, channel 1 is left
  // unchanged.
  for (std::uint8_t channel = 0; channel < 2; ++channel) {
    if (!r.ok("Orvex_SetOperMode", Orvex_SetOperMode(channel, 0))) return;
  }
}

// The connection's slot changes even when its selection fails: the next
// command then selects it again.
void setSlot(Request& r) {
  r.client.slot = static_cast<std::uint8_t>(r.number);
  // reselectSlot rather than selectSlot, so the adapter is told even when the server believes it
  // already has this slot.
  r.ok("Tarvish_SetSlot", reselectSlot(r.client.slot));
}

// --- the connection's status model ---

void nextError(Request& r) {
  const ErrorEntry e = r.client.errors.pop();
  // Reply form code,"text", e.g. -222,"Data out of range".
  r.reply = std::to_string(e.code) + "," + quoted(e.text);
}

void clearStatus(Request& r) {
  r.client.errors.clear();
  r.client.status.clearEvents();
}

// Within the row's kRegisterMask range of 0 to 255 the value fits the byte.
std::uint8_t mask(const Request& r) { return static_cast<std::uint8_t>(r.number); }

// --- channel settings ---

// A per-channel reading in physical units.
template <class T>
void queryChannel(Request& r, const char* call, std::int32_t(ORVEX_CALL* get)(std::uint8_t, T*)) {
  T value{};
  if (r.ok(call, get(r.channel, &value))) r.reply = formatReal(value);
}

void queryChoice(Request& r, const char* call,
                 std::int32_t(ORVEX_CALL* get)(std::uint8_t, std::uint8_t*),
                 std::span<const Choice> c) {
  std::uint8_t value = 0;
  // The read byte becomes the choice's short form, or the bare number when no row has it.
  if (r.ok(call, get(r.channel, &value))) r.reply = choiceName(c, value);
}

// Conversions to the library's argument types; real narrows to float, while byte and choice cast
// without rounding.
float real(const Request& r) { return static_cast<float>(r.number); }
std::uint8_t byte(const Request& r) { return static_cast<std::uint8_t>(r.number); }
std::uint8_t choice(const Request& r) { return static_cast<std::uint8_t>(r.choice); }

// --- filters ---

// LPF and FLT: Beta set, Alpha and Beta read, frequency and damping
// converted from them by the library.
struct PairFilter {
  // Each call's name sits beside its function pointer so that ok() can name the call that failed.
  const char* getCall;
  std::int32_t(ORVEX_CALL* get)(std::uint8_t, std::uint16_t*, std::uint8_t*);
  const char* setCall;
  std::int32_t(ORVEX_CALL* set)(std::uint8_t, std::uint8_t);
  float(ORVEX_CALL* frequency)(std::uint16_t, std::uint8_t);
  float(ORVEX_CALL* damping)(std::uint16_t, std::uint8_t);
};

constexpr PairFilter kLpf{"Orvex_GetLPF", Orvex_GetLPF,           "Orvex_SetLPF",
                          Orvex_SetLPF,   Orvex_GetLPF_Frequency, Orvex_GetLPF_Damping};
constexpr PairFilter kFlt{"Orvex_GetFLT", Orvex_GetFLT,           "Orvex_SetFLT",
                          Orvex_SetFLT,   Orvex_GetFLT_Frequency, Orvex_GetFLT_Damping};

enum class PairValue { Alpha, Beta, Frequency, Damping };

// F refers to a constexpr object with static storage, so each filter gets its own instantiation.
template <const PairFilter& F>
void setBeta(Request& r) {
  r.ok(F.setCall, F.set(r.channel, byte(r)));
}

template <const PairFilter& F, PairValue V>
void queryPair(Request& r) {
  std::uint16_t alpha = 0;
  std::uint8_t beta = 0;
  // Every value is derived from this one read of the Alpha and Beta pair, so frequency and damping
  // match the pair the module reported.
  if (!r.ok(F.getCall, F.get(r.channel, &alpha, &beta))) return;
  // V is a template argument, so each instantiation takes a single branch.
  switch (V) {
    case PairValue::Alpha:
      r.reply = integer(alpha);
      break;
    case PairValue::Beta:
      r.reply = integer(beta);
      break;
    case PairValue::Frequency:
      r.reply = formatReal(F.frequency(alpha, beta));
      break;
    case PairValue::Damping:
      r.reply = formatReal(F.damping(alpha, beta));
      break;
  }
}

// --- housekeeping ---

void supplies(Request& r) {
  float five = 0;
  float three = 0;
  // Both supplies must read; when the 5 V call fails the 3 V call is never made.
  if (r.ok("Orvex_Get5V", Orvex_Get5V(&five)) && r.ok("Orvex_Get3V", Orvex_Get3V(&three))) {
    // Each field is formatted on its own, so one missing reading leaves the other field intact.
    r.reply = reading(five) + "," + reading(three);
  }
}

void temperature(Request& r) {
  float kelvin = 0;
  if (!r.ok("Orvex_GetTemp", Orvex_GetTemp(&kelvin))) return;
  // Checked in Kelvin before the conversion, since a negative value marks no reading and would
  // otherwise become an ordinary Celsius number.
  r.reply =
      kelvin < 0 ? std::string(kNoReading) : formatReal(static_cast<float>(kelvin - kZeroCelsius));
}

struct Clock {
  const char* call;
  std::int32_t(ORVEX_CALL* get)(float*);
};
// The order of this array is the order of the fields in the MEASure:CLOCk? reply.
constexpr Clock kClocks[] = {{"Orvex_GetClkCPU", Orvex_GetClkCPU},
                             {"Orvex_GetClkPer", Orvex_GetClkPer},
                             {"Orvex_GetClkADC", Orvex_GetClkADC},
                             {"Orvex_GetClkDAC", Orvex_GetClkDAC},
                             {"Orvex_GetClkFilt", Orvex_GetClkFilt}};

void clocks(Request& r) {
  std::string reply;
  for (const Clock& c : kClocks) {
    float hertz = 0;
    // Any failing clock discards the fields read so far, so the query replies nothing.
    if (!r.ok(c.call, c.get(&hertz))) return;
    // A comma goes before every field but the first, giving five fields.
    reply += (reply.empty() ? "" : ",") + formatReal(hertz);
  }
  r.reply = reply;
}

void uptime(Request& r) {
  double seconds = 0;
  if (r.ok("Orvex_GetUptime", Orvex_GetUptime(&seconds))) r.reply = formatReal(seconds);
}

using limits::kAmplification;
using limits::kAmplitude;
using limits::kFilterBeta;
using limits::kHpfTau;
using limits::kOffset;
using limits::kOffsetRange;
using limits::kSlot;
using limits::kSlotCount;
using P = Parameter;
using T = Target;

// clang-format off
constexpr Command kCommands[] = {
    // IEEE 488.2 common commands
    {"*IDN?", identify},
    {"*RST", reset},
    {"*TST?", selfTest},
    {.pattern = "*CLS", .action = clearStatus, .target = T::Connection},
    {.pattern = "*ESE", .action = [](Request& r) { r.client.status.setEventEnable(mask(r)); },
     .parameter = P::Integer, .bounds = closed(kRegisterMask), .target = T::Connection},
    {.pattern = "*ESE?", .action = [](Request& r) { r.reply = integer(r.client.status.eventEnable()); },
     .target = T::Connection},
    {.pattern = "*ESR?", .action = [](Request& r) { r.reply = integer(r.client.status.takeEvents()); },
     .target = T::Connection},
    {.pattern = "*SRE", .action = [](Request& r) { r.client.status.setServiceEnable(mask(r)); },
     .parameter = P::Integer, .bounds = closed(kRegisterMask), .target = T::Connection},
    {.pattern = "*SRE?", .action = [](Request& r) { r.reply = integer(r.client.status.serviceEnable()); },
     .target = T::Connection},
    {.pattern = "*STB?", .action = [](Request& r) {
       // The status byte is built with a flag telling whether the error queue holds entries.
       r.reply = integer(r.client.status.statusByte(r.client.errors.count() != 0));
     }, .target = T::Connection},
    {.pattern = "*OPC", .action = [](Request& r) { r.client.status.operationComplete(); },
     .target = T::Connection},
    {.pattern = "*OPC?", .action = [](Request& r) { r.reply = "1"; }, .target = T::Connection},
    {.pattern = "*WAI", .action = [](Request&) {}, .target = T::Connection},

    // SYSTem
    {.pattern = "SYSTem:ERRor[:NEXT]?", .action = nextError, .target = T::Connection},
    {.pattern = "SYSTem:ERRor:COUNt?",
     .action = [](Request& r) { r.reply = integer(r.client.errors.count()); },
     .target = T::Connection},
    {.pattern = "SYSTem:VERSion?", .action = [](Request& r) { r.reply = "1999.0"; },
     .target = T::Connection},
    // Selects the new slot at once, so that its failure is this command's.
    {.pattern = "SYSTem:SLOT", .action = setSlot, .parameter = P::Integer,
     .bounds = openAbove(kSlot, kSlotCount - 1), .target = T::Connection},
    {.pattern = "SYSTem:SLOT?", .action = [](Request& r) { r.reply = integer(r.client.slot); },
     .target = T::Connection},
    {"SYSTem:MODule:PRESent?", present},
    {"SYSTem:MODule:IDENtity?", productIdentity},

    // CHANnel<n>: output settings
    {"CHANnel#:GAIN", [](Request& r) {
       // Positional rows give pattern, action, parameter kind, bounds and choices in that order,
       // and work on the module.
       r.ok("Orvex_SetAmplification", Orvex_SetAmplification(r.channel, real(r)));
     }, P::Real, openAbove(kAmplification, kHighestAmplification)},
    {"CHANnel#:GAIN?", [](Request& r) {
       queryChannel(r, "Orvex_GetAmplification", Orvex_GetAmplification);
     }},
    {"CHANnel#:POLarity", [](Request& r) {
       r.ok("Orvex_SetPolarity", Orvex_SetPolarity(r.channel, choice(r)));
     }, P::Choice, {}, kPolarities},
    {"CHANnel#:POLarity?", [](Request& r) {
       queryChoice(r, "Orvex_GetPolarity", Orvex_GetPolarity, kPolarities);
     }},
    {"CHANnel#:OFFSet", [](Request& r) {
       r.ok("Orvex_SetOffset", Orvex_SetOffset(r.channel, real(r)));
     }, P::Volts, closed(kOffset)},
    {"CHANnel#:OFFSet?", [](Request& r) { queryChannel(r, "Orvex_GetOffset", Orvex_GetOffset); }},
    {"CHANnel#:AMPLitude", [](Request& r) {
       r.ok("Orvex_SetAmplitude", Orvex_SetAmplitude(r.channel, real(r)));
     }, P::Volts, openAbove(kAmplitude, kHighestAmplitude)},
    {"CHANnel#:AMPLitude?", [](Request& r) {
       queryChannel(r, "Orvex_GetAmplitude", Orvex_GetAmplitude);
     }},
    {"CHANnel#:AMPLitude:MEASured?", [](Request& r) {
       queryChannel(r, "Orvex_GetMeasAmplit", Orvex_GetMeasAmplit);
     }},
    {"CHANnel#:MODE", [](Request& r) {
       r.ok("Orvex_SetOperMode", Orvex_SetOperMode(r.channel, choice(r)));
     }, P::Choice, {}, kModes},
    {"CHANnel#:MODE?", [](Request& r) {
       queryChoice(r, "Orvex_GetOperMode", Orvex_GetOperMode, kModes);
     }},

    // CHANnel<n>: filters
    {"CHANnel#:LPF:BETA", setBeta<kLpf>, P::Integer, closed(kFilterBeta)},
    {"CHANnel#:LPF:BETA?", queryPair<kLpf, PairValue::Beta>},
    {"CHANnel#:LPF:ALPHa?", queryPair<kLpf, PairValue::Alpha>},
    {"CHANnel#:LPF:FREQuency?", queryPair<kLpf, PairValue::Frequency>},
    {"CHANnel#:LPF:DAMPing?", queryPair<kLpf, PairValue::Damping>},
    {"CHANnel#:FLT:BETA", setBeta<kFlt>, P::Integer, closed(kFilterBeta)},
    {"CHANnel#:FLT:BETA?", queryPair<kFlt, PairValue::Beta>},
    {"CHANnel#:FLT:ALPHa?", queryPair<kFlt, PairValue::Alpha>},
    {"CHANnel#:FLT:FREQuency?", queryPair<kFlt, PairValue::Frequency>},
    {"CHANnel#:FLT:DAMPing?", queryPair<kFlt, PairValue::Damping>},
    {"CHANnel#:HPF:TAU", [](Request& r) {
       r.ok("Orvex_SetHPF_Tau", Orvex_SetHPF_Tau(r.channel, byte(r)));
     }, P::Integer, closed(kHpfTau)},
    {"CHANnel#:HPF:TAU?", [](Request& r) {
       std::uint8_t tau = 0;
       if (r.ok("Orvex_GetHPF_Tau", Orvex_GetHPF_Tau(r.channel, &tau))) r.reply = integer(tau);
     }},
    {"CHANnel#:HPF:FREQuency?", [](Request& r) {
       std::uint8_t tau = 0;
       if (r.ok("Orvex_GetHPF_Tau", Orvex_GetHPF_Tau(r.channel, &tau))) {
         // The frequency is computed by the library from the read tau, without a second call to
         // the module.
         r.reply = formatReal(Orvex_GetHPF_Frequency(tau));
       }
     }},

    // The module
    {"OFFSet:RANGe", [](Request& r) {
       // Applies to the whole module and ignores the channel; the range is open below, with 0.01 V
       // as its MIN.
       r.ok("Orvex_SetOffsetRange", Orvex_SetOffsetRange(real(r)));
     }, P::Volts, openBelow(kOffsetRange, kLowestOffsetRange)},
    {"OFFSet:RANGe?", [](Request& r) {
       float range = 0;
       if (r.ok("Orvex_GetOffsetRange", Orvex_GetOffsetRange(&range))) r.reply = formatReal(range);
     }},
    {"MEASure:SUPPly?", supplies},
    {"MEASure:TEMPerature?", temperature},
    {"MEASure:CLOCk?", clocks},
    {"MEASure:UPTime?", uptime},
};
// clang-format on

}  // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const Command> commandTable() { return kCommands; }

}  // namespace orvex::server
