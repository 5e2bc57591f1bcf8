// Channel output settings: amplification, polarity, offset, offset range,
// desired amplitude and operation mode. Lower-case keys read both channels,
// upper-case keys set one.
#include <cstdio>

#include "../Entry.h"
#include "../Report.h"
#include "Commands.h"
#include "Limits.h"
#include "OperMode.h"
#include "Orvex.h"

namespace orvex::console {

namespace {

// The limits that the set commands test are the numbers their prompts and
// messages show.
constexpr int kAmplificationLimit = static_cast<int>(limits::kAmplification.highest);
constexpr int kOffsetLimit = static_cast<int>(limits::kOffset.highest);
constexpr int kOffsetRangeLimit = static_cast<int>(limits::kOffsetRange.highest);
constexpr double kAmplitudeLimit = limits::kAmplitude.highest;

// Zero is positive; any other value, including a byte above 1 read from the module, prints as
// negative.
const char* polarityName(int polarity) { return polarity != 0 ? "negative" : "positive"; }

// Reads of one channel's value, widened so that one table holds them all.
template <class T, std::int32_t(ORVEX_CALL* Get)(std::uint8_t, T*)>
std::int32_t getWide(std::uint8_t channel, double* value) {
  // Reads into the getter's own type T (float or byte) and widens into *value only on success, so
  // a failed read leaves it untouched. This lets float and byte getters share the single get
  // signature of ReadCommand.
  T raw{};
  const std::int32_t status = Get(channel, &raw);
  if (status == 0) *value = raw;
  return status;
}

// One read command per lower-case key. When perChannel is false, get runs once with channel 0 and
// print's second argument stays 0. The label names the call in a failure report.
struct ReadCommand {
  int key;
  const char* heading;
  bool perChannel;
  const char* label;
  std::int32_t (*get)(std::uint8_t, double*);
  // print takes both channels as doubles; the byte settings are turned back into int for their
  // names.
  void (*print)(double x, double y);
};

// Searched by find on the current key; a key not listed here makes readChannelSetting return
// without output.
constexpr ReadCommand kReads[] = {
    {'a', "Getting channel amplification:\n", true, "Orvex_GetAmplification",
     getWide<float, Orvex_GetAmplification>,
     [](double x, double y) { std::printf("Ch X: %.4f,\tCh Y: %.4f\n", x, y); }},
    {'s', "Getting channel polarity:\n", true, "Orvex_GetPolarity",
     getWide<std::uint8_t, Orvex_GetPolarity>,
     [](double x, double y) {
       std::printf("Ch X: %s,\tCh Y: %s\n", polarityName(static_cast<int>(x)),
                   polarityName(static_cast<int>(y)));
     }},
    {'t', "Getting channel offset:\n", true, "Orvex_GetOffset", getWide<float, Orvex_GetOffset>,
     [](double x, double y) { std::printf("Ch X: %+.4fV,\tCh Y: %+.4fV\n", x, y); }},
    {'r', "Getting offset range:\n", false, "Orvex_GetOffsetRange",
     [](std::uint8_t, double* value) {
       // The offset range belongs to no channel, so this adapter ignores the channel argument.
       float range = 0;
       const std::int32_t status = Orvex_GetOffsetRange(&range);
       if (status == 0) *value = range;
       return status;
     },
     [](double range, double) { std::printf("Offset Range: %.2fV\n", range); }},
    {'g', "Getting desired channel amplitude:\n", true, "Orvex_GetAmplitude",
     getWide<float, Orvex_GetAmplitude>,
     [](double x, double y) { std::printf("Ch X: %.3fV,\tCh Y: %.3fV\n", x, y); }},
    {'e', "Getting operation mode:\n", true, "Orvex_GetOperMode",
     getWide<std::uint8_t, Orvex_GetOperMode>,
     [](double x, double y) {
       // printOperMode writes straight to standard output, so the line is built in several calls;
       // the padded names keep Ch Y in one column.
       std::printf("Ch X: ");
       printOperMode(static_cast<int>(x), true);
       std::printf("\tCh Y: ");
       printOperMode(static_cast<int>(y), true);
       std::printf("\n");
     }},
};

// A set command. An integral entry (polarity, mode) is read with "%d" and
// passed as its low byte; the others are real numbers.
struct SetCommand {
  int key;
  const char* heading;
  bool perChannel;
  // integral chooses readInteger over readReal; the integer then travels as a float through
  // accepts, set and confirm.
  bool integral;
  void (*prompt)();
  // Tested before set, so a rejected value never reaches the module; rangeMessage is printed
  // instead.
  bool (*accepts)(float value);
  void (*rangeMessage)();
  const char* label;
  std::int32_t (*set)(std::uint8_t channel, float value);
  // Called only in debug mode, with the channel's letter; commands without a channel ignore it.
  void (*confirm)(char channel, float value);
};

// Lists each mode from 0 up to kOperModeCount - 1 with its plain name, as "Enter the operation
// mode (0:output off, 1:maximum damping, 2:amplitude control): ".
void modePrompt() {
  std::printf("Enter the operation mode (");
  for (int mode = 0; mode < kOperModeCount; ++mode) {
    std::printf(mode == 0 ? "%d:" : ", %d:", mode);
    printOperMode(mode, false);
  }
  std::printf("): ");
}

// Searched by find on the current key, like kReads; each command takes its prompt, check, message,
// call and confirmation from its entry.
constexpr SetCommand kSets[] = {
    {'A', "Setting channel amplification:\n", true, false,
     [] { std::printf("Enter the new amplification (0-%d): ", kAmplificationLimit); },
     [](float v) { return limits::kAmplification.accepts(v); },
     [] {
       std::printf(
           "Wrong value specified! The amplification must not be negative and must be "
           "lower than %d.\n",
           kAmplificationLimit);
     },
     "Orvex_SetAmplification",
     [](std::uint8_t ch, float v) { return Orvex_SetAmplification(ch, v); },
     [](char ch, float v) { std::printf("Channel amplification set: Ch %c = %.4f\n", ch, v); }},
    {'S', "Setting channel polarity:\n", true, true,
     [] { std::printf("Enter the channel polarity (positive=0, negative=1): "); },
     [](float v) { return limits::kPolarity.accepts(v); },
     [] { std::printf("Wrong value specified!\n"); }, "Orvex_SetPolarity",
     [](std::uint8_t ch, float v) { return Orvex_SetPolarity(ch, static_cast<std::uint8_t>(v)); },
     [](char ch, float v) {
       std::printf("Channel polarity set: Ch %c = %s\n", ch, polarityName(static_cast<int>(v)));
     }},
    {'T', "Setting channel offset:\n", true, false,
     [] { std::printf("Enter the channel offset in V: "); },
     [](float v) { return limits::kOffset.accepts(v); },
     [] {
       std::printf("Wrong value specified! The offset must be in the range from %d to %d.\n",
                   static_cast<int>(limits::kOffset.lowest), kOffsetLimit);
     },
     "Orvex_SetOffset", [](std::uint8_t ch, float v) { return Orvex_SetOffset(ch, v); },
     [](char ch, float v) { std::printf("Channel offset set: Ch %c = %.4fV\n", ch, v); }},
    {'R', "Setting offset range:\n", false, false,
     [] { std::printf("Enter the offset range in V: "); },
     [](float v) { return limits::kOffsetRange.accepts(v); },
     [] {
       std::printf(
           "Wrong value specified! The offset range must be positive and not greater "
           "than %d.\n",
           kOffsetRangeLimit);
     },
     "Orvex_SetOffsetRange", [](std::uint8_t, float v) { return Orvex_SetOffsetRange(v); },
     [](char, float v) { std::printf("Offset range set: %.2fV\n", v); }},
    {'G', "Setting desired channel amplitude:\n", true, false,
     [] { std::printf("Enter the new desired amplitude (0-%.3fV): ", kAmplitudeLimit); },
     [](float v) { return limits::kAmplitude.accepts(v); },
     [] {
       std::printf(
           "Wrong value specified! The amplitude must not be negative and must be lower "
           "than %.3fV.\n",
           kAmplitudeLimit);
     },
     "Orvex_SetAmplitude", [](std::uint8_t ch, float v) { return Orvex_SetAmplitude(ch, v); },
     [](char ch, float v) {
       std::printf("Desired channel amplitude set: Ch %c = %.3fV\n", ch, v);
     }},
    {'E', "Setting operation mode:\n", true, true, modePrompt,
     [](float v) { return limits::kOperMode.accepts(v); },
     [] {
       std::printf(
           "Wrong value specified! The mode must not be negative and must be lower "
           "than %d.\n",
           kOperModeCount);
     },
     "Orvex_SetOperMode",
     [](std::uint8_t ch, float v) { return Orvex_SetOperMode(ch, static_cast<std::uint8_t>(v)); },
     [](char ch, float v) {
       std::printf("Operation mode set: Ch %c: ", ch);
       printOperMode(static_cast<int>(v), false);
       std::printf("\n");
     }},
};

// Linear search for the first entry whose key matches, or nullptr; a later entry with the same key
// is never found.
template <class Command, std::size_t N>
const Command* find(const Command (&table)[N], int key) {
  for (const Command& c : table) {
    if (c.key == key) return &c;
  }
  return nullptr;
}

}  // namespace

void readChannelSetting(Context& ctx) {
  const ReadCommand* command = find(kReads, ctx.currentKey);
  if (command == nullptr) return;
  printDebug(ctx, command->heading);
  double x = 0;
  double y = 0;
  // Channel 0 is read first, and a failure there skips channel 1. Either failure is reported under
  // the same label and nothing is printed.
  if (command->get(0, &x) != 0 || (command->perChannel && command->get(1, &y) != 0)) {
    return reportFailure(ctx, command->label);
  }
  command->print(x, y);
}

void setChannelSetting(Context& ctx) {
  const SetCommand* command = find(kSets, ctx.currentKey);
  if (command == nullptr) return;
  printDebug(ctx, command->heading);
  std::uint8_t channel = 0;
  // For the offset range, channel stays 0 and no channel is asked for; when EnterChannel returns
  // false the command ends without a message.
  if (command->perChannel && !EnterChannel(ctx.term, channel)) return;
  command->prompt();
  // Polarity and mode are whole numbers; their low byte reaches the module.
  float value = 0;
  int integral = 0;
  // Only one of value and integral is filled, depending on the command.
  const EntryResult entry =
      command->integral ? readInteger(ctx.term, integral) : readReal(ctx.term, value);
  // At the end of input the command stops before any check or call.
  if (entry == EntryResult::End) return endEntryLine();
  if (command->integral) {
    // Example: a polarity entry of 1 becomes 1.0f, is checked against kPolarity and reaches
    // Orvex_SetPolarity as the byte 1.
    value = static_cast<float>(integral);
  }
  if (!command->accepts(value)) return command->rangeMessage();
  if (command->set(channel, value) != 0) return reportFailure(ctx, command->label);
  // Confirms the entered value, not one read back from the module.
  if (ctx.modes.debug) command->confirm(channelLetter(channel), value);
}

}  // namespace orvex::console
