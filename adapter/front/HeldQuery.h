// The transaction rules of a query, the same over every backend: a send with
// final 0 is a query's request, held until the receive that reads its answer.
// One query is held at a time; a receive needs one, sent to the slot it
// reads from, and ends it, answered or not; a receive with final 0 cannot
// read an answer; a setting or a flush abandons it. Breaking a rule is
// refused here, before anything reaches a backend, with the same status and
// texts whatever carries the transfers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Outcome.h"

namespace tarvish {

class HeldQuery {
 public:
  // Holding a one-byte request (every query of the module) never allocates.
  HeldQuery();

  // Whether a send with final 0 may hold its request: refused while another
  // query waits for its answer.
  Outcome mayHold() const;
  // Keeps request (never empty) for the receive in slot that reads its answer.
  void hold(std::uint8_t slot, std::span<const std::uint8_t> request);
  // A setting or a flush: the held query, if any, is abandoned.
  void drop() { slot_.reset(); }
  // A receive in slot ends the held query. When the rules allow the receive,
  // request is the held request, valid until the next hold; else the refusal.
  Outcome take(std::uint8_t slot, bool final, std::span<const std::uint8_t>& request);

 private:
  std::optional<std::uint8_t> slot_;  // the slot of the held query, none when nothing is held
  std::vector<std::uint8_t> request_;
};

}  // namespace tarvish
