// Filter commands: show the LPF, HPF and amplitude LPF (FLT) of both
// channels; set Beta or Tau of one channel.
#include <cmath>
#include <cstdio>

#include "../Entry.h"
#include "../Report.h"
#include "Commands.h"
#include "Limits.h"
#include "Orvex.h"

namespace orvex::console {

namespace {

// The damping the module derives Alpha for after a set of Beta; the set
// confirmation shows the filter for it.
const float kConfirmationDamping = static_cast<float>(std::sqrt(3.0) * 0.5);

// The entry of a filter's parameter: its prompt, its inclusive range and the
// message for a value outside it (both texts take the range).
struct ParameterEntry {
  const char* prompt;
  // A reference to a limits constant, so the bounds that are shown, tested and printed come from
  // one place.
  const limits::Range& range;
  const char* rangeMessage;
};

// LPF and FLT: a pair of Alpha and Beta per channel.
struct PairFilter {
  // showKey and setKey select the entry in showFilter and setFilter.
  int showKey;
  int setKey;
  const char* showHeading;
  const char* setHeading;
  // Reads one channel's Alpha and Beta, the pair that frequency and damping turn into the values
  // shown.
  std::int32_t(ORVEX_CALL* get)(std::uint8_t, std::uint16_t*, std::uint8_t*);
  const char* getLabel;
  std::int32_t(ORVEX_CALL* set)(std::uint8_t, std::uint8_t);
  const char* setLabel;
  float(ORVEX_CALL* frequency)(std::uint16_t, std::uint8_t);
  float(ORVEX_CALL* damping)(std::uint16_t, std::uint8_t);
  // Derives an Alpha from a Beta and a damping; used only for the debug confirmation after a set.
  std::uint16_t(ORVEX_CALL* alpha)(std::uint8_t, float);
  // Takes eight values (frequency, damping, Alpha and Beta for X, then the same for Y) in the
  // order showPair passes them.
  const char* showLine;
  ParameterEntry entry;
  const char* confirmation;
};

constexpr PairFilter kPairFilters[] = {
    {'l',
     'L',
     "Getting LPF frequency:\n",
     "Setting LPF frequency:\n",
     Orvex_GetLPF,
     "Orvex_GetLPF",
     Orvex_SetLPF,
     "Orvex_SetLPF",
     Orvex_GetLPF_Frequency,
     Orvex_GetLPF_Damping,
     Orvex_GetLPF_Alpha,
     "Ch X LPF: %.3fHz, Damping=%.2f (Alpha=%d, Beta=%d),\t"
     "Ch Y LPF: %.3fHz, Damping=%.2f (Alpha=%d, Beta=%d)\n",
     {"Enter the LPF Beta parameter (%d-%d): ", limits::kFilterBeta,
      "Wrong value specified! The LPF Beta parameter must be in the range from %d to %d.\n"},
     "LPF frequency set: Ch %c LPF: %.3fHz, Damping=%.2f (Alpha=%d, Beta=%d)\n"},
    {'f',
     'F',
     "Getting amplitude LPF frequency:\n",
     "Setting amplitude LPF frequency:\n",
     Orvex_GetFLT,
     "Orvex_GetFLT",
     Orvex_SetFLT,
     "Orvex_SetFLT",
     Orvex_GetFLT_Frequency,
     Orvex_GetFLT_Damping,
     Orvex_GetFLT_Alpha,
     "Ch X FLT: %.3fHz, Damping=%.2f (Alpha=%d, Beta=%d),\t"
     "Ch Y FLT: %.3fHz, Damping=%.2f (Alpha=%d, Beta=%d)\n",
     {"Enter the amplitude LPF Beta parameter (%d-%d): ", limits::kFilterBeta,
      "Wrong value specified! The amplitude LPF Beta parameter must be in the range from %d to "
      "%d.\n"},
     "FLT frequency set: Ch %c FLT: %.3fHz, Damping=%.2f (Alpha=%d, Beta=%d)\n"},
};

// HPF has a single tau parameter per channel and is handled outside kPairFilters.
constexpr ParameterEntry kTauEntry = {
    "Enter the HPF tau parameter (%d-%d): ", limits::kHpfTau,
    "Wrong value specified! The HPF tau parameter must be in the range from %d to %d.\n"};

// Asks for the channel and the parameter; false when the command ends here.
bool enterParameter(Context& ctx, const ParameterEntry& entry, std::uint8_t& channel,
                    std::uint8_t& parameter) {
  // The channel is asked for first, so a failed channel entry shows no parameter prompt.
  if (!EnterChannel(ctx.term, channel)) return false;
  // The bounds are turned into int once and used for both the prompt and the range message, each
  // of which takes two %d.
  const int lowest = static_cast<int>(entry.range.lowest);
  const int highest = static_cast<int>(entry.range.highest);
  std::printf(entry.prompt, lowest, highest);
  int value = 0;
  // At the end of input nothing is set and the caller stops.
  if (readInteger(ctx.term, value) == EntryResult::End) {
    endEntryLine();
    return false;
  }
  // The value is tested as an int before it is narrowed to a byte, so the range check sees the
  // whole entry.
  if (!entry.range.accepts(value)) {
    std::printf(entry.rangeMessage, lowest, highest);
    return false;
  }
  parameter = static_cast<std::uint8_t>(value);
  return true;
}

void showPair(Context& ctx, const PairFilter& f) {
  printDebug(ctx, f.showHeading);
  std::uint16_t alpha[2] = {0, 0};
  std::uint8_t beta[2] = {0, 0};
  // Both channels are read before anything is printed; a failure on either is reported and no
  // partial line is printed.
  for (std::uint8_t channel = 0; channel < 2; ++channel) {
    if (f.get(channel, &alpha[channel], &beta[channel]) != 0) {
      return reportFailure(ctx, f.getLabel);
    }
  }
  std::printf(f.showLine, f.frequency(alpha[0], beta[0]), f.damping(alpha[0], beta[0]), alpha[0],
              beta[0], f.frequency(alpha[1], beta[1]), f.damping(alpha[1], beta[1]), alpha[1],
              beta[1]);
}

void setPair(Context& ctx, const PairFilter& f) {
  printDebug(ctx, f.setHeading);
  std::uint8_t channel = 0;
  std::uint8_t beta = 0;
  if (!enterParameter(ctx, f.entry, channel, beta)) return;
  if (f.set(channel, beta) != 0) return reportFailure(ctx, f.setLabel);
  // Outside debug mode a successful set is silent.
  if (!ctx.modes.debug) return;
  // The confirmation does not read the module back. It rebuilds Alpha from the entered Beta and
  // kConfirmationDamping (about 0.866), then shows the frequency and damping of that pair.
  const std::uint16_t alpha = f.alpha(beta, kConfirmationDamping);
  std::printf(f.confirmation, channelLetter(channel), f.frequency(alpha, beta),
              f.damping(alpha, beta), alpha, beta);
}

void showHpf(Context& ctx) {
  printDebug(ctx, "Getting HPF frequency:\n");
  std::uint8_t tau[2] = {0, 0};
  for (std::uint8_t channel = 0; channel < 2; ++channel) {
    if (Orvex_GetHPF_Tau(channel, &tau[channel]) != 0) {
      return reportFailure(ctx, "Orvex_GetHPF_Tau");
    }
  }
  // The HPF frequency depends on tau alone, so no second parameter is read.
  std::printf("Ch X HPF: %.3fHz (Tau=%d),\tCh Y HPF: %.3fHz (Tau=%d)\n",
              Orvex_GetHPF_Frequency(tau[0]), tau[0], Orvex_GetHPF_Frequency(tau[1]), tau[1]);
}

void setHpf(Context& ctx) {
  printDebug(ctx, "Setting HPF frequency:\n");
  std::uint8_t channel = 0;
  std::uint8_t tau = 0;
  if (!enterParameter(ctx, kTauEntry, channel, tau)) return;
  if (Orvex_SetHPF_Tau(channel, tau) != 0) return reportFailure(ctx, "Orvex_SetHPF_Tau");
  if (ctx.modes.debug) {
    // Like the pair filters, shows the frequency of the entered tau without reading it back.
    std::printf("HPF frequency set: Ch %c HPF: %.3fHz (Tau=%d)\n", channelLetter(channel),
                Orvex_GetHPF_Frequency(tau), tau);
  }
}

}  // namespace

void showFilter(Context& ctx) {
  // 'h' and 'H' are tested before the pair table; a key matching nothing leaves the command
  // silent.
  if (ctx.currentKey == 'h') return showHpf(ctx);
  for (const PairFilter& f : kPairFilters) {
    if (f.showKey == ctx.currentKey) return showPair(ctx, f);
  }
}

void setFilter(Context& ctx) {
  if (ctx.currentKey == 'H') return setHpf(ctx);
  for (const PairFilter& f : kPairFilters) {
    if (f.setKey == ctx.currentKey) return setPair(ctx, f);
  }
}

}  // namespace orvex::console
