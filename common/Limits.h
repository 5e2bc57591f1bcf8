// The ranges that the programs accept for the values they send to the module:
// the console tests its entries against them, the server its parameters. One
// definition, so that both programs always agree.
#pragma once

namespace orvex::limits {

enum class Bound { Inclusive, Exclusive };

struct Range {
  double lowest;
  Bound lowBound;
  double highest;
  Bound highBound;

  // A value that compares neither below nor above the range is accepted.
  constexpr bool accepts(double v) const {
    const bool below = lowBound == Bound::Inclusive ? v < lowest : v <= lowest;
    const bool above = highBound == Bound::Inclusive ? v > highest : v >= highest;
    return !(below || above);
  }
};

inline constexpr Range kAmplification{0, Bound::Inclusive, 256, Bound::Exclusive};
inline constexpr Range kPolarity{0, Bound::Inclusive, 1, Bound::Inclusive};
inline constexpr Range kOffset{-10, Bound::Inclusive, 10, Bound::Inclusive};
inline constexpr Range kOffsetRange{0, Bound::Exclusive, 10, Bound::Inclusive};
inline constexpr Range kAmplitude{0, Bound::Inclusive, 5, Bound::Exclusive};
// Operation modes 0 (output off), 1 (maximum damping), 2 (amplitude control).
inline constexpr int kOperModeCount = 3;
inline constexpr Range kOperMode{0, Bound::Inclusive, kOperModeCount, Bound::Exclusive};
// Beta of the LPF and of the amplitude LPF (FLT); Tau of the HPF.
inline constexpr Range kFilterBeta{2, Bound::Inclusive, 24, Bound::Inclusive};
inline constexpr Range kHpfTau{1, Bound::Inclusive, 20, Bound::Inclusive};
// ZPB slot numbers.
inline constexpr int kSlotCount = 256;
inline constexpr Range kSlot{0, Bound::Inclusive, kSlotCount, Bound::Exclusive};

}  // namespace orvex::limits
