// The transaction rules of a query as one table of call sequences, run over
// both backends: the simulated module, and the i2c-dev bus on the fake
// device holding it. Every step gives the same status and texts on both.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "I2cDevRig.h"
#include "Outcome.h"
#include "SimRig.h"

namespace tarvish::i2cdev::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// For Op::Slot, Step::count carries the slot number rather than a byte count.
enum class Op { Send, Receive, ReceiveString, Flush, Slot };

// The defaults describe success. io stays kNoInputOutput except for injected failures, whose I/O
// text is "Simulated I/O error".
struct Expect {
  std::int32_t status = 0;
  std::string message;  // the error text of a failure, whole
  std::string io = kNoInputOutput;
};

const Expect kOk{};

// A refusal carries no I/O error text.
Expect refused(std::string message) { return {kRefused, std::move(message)}; }

const Expect kNoQuery = refused("No query pending: send the bare command code with final 0 first");

// final follows the library's flag as the table uses it: a send with final 0 opens a query and
// with final 1 makes a setting. A receive with final 1 takes the answer, and with final 0 is
// refused and ends the query.
struct Step {
  Op op;
  Bytes bytes;         // what a send carries; what a receive must deliver
  std::int32_t count;  // a receive's count or maxLength; the slot of Op::Slot
  std::int32_t final;
  Expect expect;
};

Step send(Bytes bytes, std::int32_t final, Expect expect = kOk) {
  const auto count = static_cast<std::int32_t>(bytes.size());
  return {Op::Send, std::move(bytes), count, final, std::move(expect)};
}
// An empty answer means the received bytes are not compared, only the status.
Step receive(std::int32_t count, std::int32_t final, Expect expect, Bytes answer = {}) {
  return {Op::Receive, std::move(answer), count, final, std::move(expect)};
}
// Text receives always use final 1. The expected text is stored without its terminator and
// compared as a C string.
Step receiveText(std::int32_t max, Expect expect, std::string text = {}) {
  return {Op::ReceiveString, Bytes(text.begin(), text.end()), max, 1, std::move(expect)};
}
// Flushes and slot changes built here expect success; a failing flush is written out as a Step in
// full.
Step flush() { return {Op::Flush, {}, 0, 0, kOk}; }
Step slot(std::int32_t s) { return {Op::Slot, {}, s, 0, kOk}; }

struct Sequence {
  const char* what;
  std::vector<Step> steps;
  std::vector<FailRule> failures;
};

// The text names the held query, code 0x17 in slot 0, so it fits only sequences whose first query
// is 0x17 sent in slot 0.
const Expect kSecondQuery = refused(
    "A query is already waiting for its answer (command code 0x17 to slot 0): receive it "
    "with final 1, or flush, before the next query");

// Each sequence starts from a fresh rig and a fresh open. A failure rule names the function and
// which of its calls fails, e.g. Receive call 1. In "a setting drops the query", the setting 0x17
// 0x01 both ends the pending 0x00 query and changes what the later 0x17 query reads back: 0x01.
const std::vector<Sequence> kSequences = {
    {"a query and its answer", {send({0x17}, 0), receive(1, 1, kOk, {0x00})}},
    {"queries one after another",
     {send({0x00}, 0), receive(2, 1, kOk, {0x47, 0x96}), send({0x03}, 0),
      receive(2, 1, kOk, {0x05, 0x01})}},
    {"a text query", {send({0x04}, 0), receiveText(16, kOk, "Nov 27 2026")}},
    {"a receive needs a query", {receive(2, 1, kNoQuery)}},
    {"a receive with final 0 and no query", {receive(2, 0, kNoQuery)}},
    {"a text receive needs a query", {receiveText(16, kNoQuery)}},
    {"a second query is refused and the first still answers",
     {send({0x17}, 0), send({0x18}, 0, kSecondQuery), receive(1, 1, kOk, {0x00})}},
    {"a second query is refused whatever it asks",
     {send({0x17}, 0), send({0x1D}, 0, kSecondQuery), send({0x15, 0x00}, 0, kSecondQuery)}},
    {"a flush clears the way for the next query",
     {send({0x17}, 0), send({0x18}, 0, kSecondQuery), flush(), send({0x18}, 0),
      receive(1, 1, kOk, {0x00})}},
    {"a receive with final 0 ends the query",
     {send({0x00}, 0),
      receive(2, 0,
              refused("Receive with final 0: the answer to command code 0x00 ends the "
                      "transaction")),
      receive(2, 1, kNoQuery)}},
    {"one receive per query", {send({0x00}, 0), receive(2, 1, kOk), receive(2, 1, kNoQuery)}},
    {"one text receive per query",
     {send({0x04}, 0), receiveText(16, kOk, "Nov 27 2026"), receiveText(16, kNoQuery)}},
    {"a flush drops the query", {send({0x00}, 0), flush(), receive(2, 1, kNoQuery)}},
    {"a setting drops the query",
     {send({0x00}, 0), send({0x17, 0x01}, 1), receive(2, 1, kNoQuery), send({0x17}, 0),
      receive(1, 1, kOk, {0x01})}},
    {"a receive for another slot is refused and ends the query",
     {send({0x17}, 0), slot(3),
      receive(1, 1, refused("No query pending for slot 3: command code 0x17 was sent to slot 0")),
      slot(0), receive(1, 1, kNoQuery)}},
    {"a text receive for another slot is refused",
     {send({0x04}, 0), slot(200),
      receiveText(16, refused("No query pending for slot 200: command code 0x04 was sent to slot "
                              "0"))}},
    {"a query sent, the slot changed and back, still answers",
     {send({0x17}, 0), slot(3), slot(0), receive(1, 1, kOk, {0x00})}},
    {"an injected failure of a receive ends the query",
     {send({0x00}, 0),
      receive(2, 1,
              {kDefaultInjectedStatus, "Injected failure of Tarvish_Receive (call 1)",
               "Simulated I/O error"}),
      receive(2, 1, kNoQuery)},
     {{AdapterFunction::Receive, 1, kDefaultInjectedStatus}}},
    {"an injected failure of a query's send holds nothing",
     {send({0x00}, 0,
           {kDefaultInjectedStatus, "Injected failure of Tarvish_Send (call 1)",
            "Simulated I/O error"}),
      receive(2, 1, kNoQuery), send({0x00}, 0), receive(2, 1, kOk, {0x47, 0x96})},
     {{AdapterFunction::Send, 1, kDefaultInjectedStatus}}},
    {"an injected failure of a flush leaves the query held",
     {send({0x17}, 0),
      {Op::Flush,
       {},
       0,
       0,
       {kDefaultInjectedStatus, "Injected failure of Tarvish_Flush_LPT (call 1)",
        "Simulated I/O error"}},
      send({0x18}, 0, kSecondQuery),
      receive(1, 1, kOk, {0x00})},
     {{AdapterFunction::Flush_LPT, 1, kDefaultInjectedStatus}}},
};

// Runs one step; on failure the receive buffer must be untouched. False when
// the status is not the one expected, which ends the sequence.
bool run(Adapter& adapter, const Step& step) {
  // 0xAA is a sentinel: a failing step must leave all 32 bytes as they were. Every count in the
  // table fits in 32.
  Bytes buffer(32, 0xAA);
  std::int32_t status = 0;
  switch (step.op) {
    case Op::Send:
      status = adapter.send(1, step.bytes.data(), step.count, step.final);
      break;
    case Op::Receive:
      status = adapter.receive(1, buffer.data(), step.count, step.final);
      break;
    case Op::ReceiveString:
      status =
          adapter.receiveString(1, reinterpret_cast<char*>(buffer.data()), step.count, step.final);
      break;
    case Op::Flush:
      status = adapter.flush();
      break;
    case Op::Slot:
      status = adapter.setSlot(static_cast<std::uint8_t>(step.count), 1, 0);
      break;
  }
  EXPECT_EQ(status, step.expect.status) << adapter.errorMessage();
  // A wrong status stops the sequence, since later steps depend on the state the step should have
  // left.
  if (status != step.expect.status) return false;
  if (status != 0) {
    EXPECT_EQ(adapter.errorMessage(), step.expect.message);
    EXPECT_EQ(adapter.ioErrorMessage(), step.expect.io);
    EXPECT_EQ(buffer, Bytes(32, 0xAA));
    return true;
  }
  if (step.op == Op::Receive && !step.bytes.empty()) {
    // Only the first count bytes are compared; the rest of the buffer is not checked on success.
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + step.count), step.bytes);
  }
  if (step.op == Op::ReceiveString) {
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data())),
              std::string(step.bytes.begin(), step.bytes.end()));
  }
  return true;
}

// An ASSERT failure returns only from this helper, so the test goes on to the other backend and
// the next sequence.
void runOver(Adapter& adapter, const Sequence& sequence) {
  ASSERT_EQ(adapter.open(), 0);
  for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1));
    if (!run(adapter, sequence.steps[i])) return;
  }
}

// Each backend gets its own rig for each sequence, with the same failure rules: the simulated rig
// through its second argument, the i2c-dev rig through RigSetup.
TEST(TransactionRules, BothBackendsFollowEverySequenceAlike) {
  for (const Sequence& sequence : kSequences) {
    SCOPED_TRACE(sequence.what);
    {
      SCOPED_TRACE("simulated module");
      sim::test::Rig rig({}, {.failures = sequence.failures});
      runOver(rig.adapter, sequence);
    }
    {
      SCOPED_TRACE("i2c-dev on the fake device");
      I2cRig rig({.failures = sequence.failures});
      runOver(rig.adapter, sequence);
    }
  }
}

}  // namespace
}  // namespace tarvish::i2cdev::test
