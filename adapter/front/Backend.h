// What the adapter front needs from whatever carries its transfers: the
// simulated bus, or a real I2C bus. Slots are ZPB slots 0..255; every
// operation reports an Outcome whose texts the front passes on unchanged.
// The front calls nothing but open before open succeeded, and keeps the
// transaction rules itself (HeldQuery.h): a backend is asked for an answer
// only with a request it accepted as a query.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "Outcome.h"

namespace tarvish {

class Backend {
 public:
  virtual ~Backend() = default;

  // Makes the bus usable; called by Tarvish_Open until it succeeds once.
  virtual Outcome open() = 0;

  // On success, answers tells whether a module acknowledges in the slot.
  virtual Outcome present(std::uint8_t slot, bool& answers) = 0;

  // data is never empty. final true: a transaction of its own (a setting).
  // final false: a query's request, which the backend only checks; the front
  // holds it and hands it to the receive that reads the answer.
  virtual Outcome send(std::uint8_t slot, std::span<const std::uint8_t> data, bool final) = 0;

  // Sends request, a query send accepted, and reads the answer into all of
  // buffer (never empty), or leaves buffer untouched on failure.
  virtual Outcome receive(std::uint8_t slot, std::span<const std::uint8_t> request,
                          std::span<std::uint8_t> buffer) = 0;

  // The same for a text: writes a NUL-terminated text of at most
  // buffer.size() bytes (never empty), or leaves buffer untouched on failure.
  virtual Outcome receiveString(std::uint8_t slot, std::span<const std::uint8_t> request,
                                std::span<char> buffer) = 0;

  // Empties the communication buffers.
  virtual Outcome flush() = 0;

  // The most bytes one send or receive can carry; a longer one is a bad
  // argument. A text receive reads at most this many and keeps what fits.
  virtual std::size_t maxTransferBytes() const { return std::numeric_limits<std::size_t>::max(); }
};

}  // namespace tarvish
