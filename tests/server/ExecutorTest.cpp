// The command handling over the recording adapter double: each line makes
// exactly the library calls that the matching device export makes, replies
// as the table says, and leaves the errors it should.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AdapterDouble.h"
#include "Executor.h"
#include "Orvex.h"
#include "SlotSelection.h"
#include "Tarvish.h"

namespace orvex::server {
namespace {

using test::adapter;
using test::Call;
using test::Fn;

// The calls a direct use of the device library makes.
std::vector<Call> callsOf(const std::function<void()>& use) {
  // The adapter double is shared by every test, so it is reset before the library is used
  // directly; the calls returned are the reference the server's handling is measured against.
  adapter().reset();
  use();
  return adapter().calls();
}

// A new connection in slot 0, with the adapter's slot taken as 0 too, so
// that no test starts after another test's slot selection.
Client freshClient() {
  assumeSelected(0);
  return Client{};
}

// Pops until the queue is empty, keeping codes in the order pop returns them. The client is left
// with no errors.
std::vector<int> drainErrors(Client& client) {
  std::vector<int> codes;
  while (client.errors.count() != 0) codes.push_back(client.errors.pop().code);
  return codes;
}

struct SettingCase {
  const char* line;
  std::function<void()> reference;
};

// Lets gtest name a failing parameter by its command line instead of printing the struct's bytes.
void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.line; }

class Settings : public ::testing::TestWithParam<SettingCase> {};

// The reference calls are recorded first, then the double is reset again so that only the line's
// own calls are compared. A setting produces no reply and queues no error.
TEST_P(Settings, MakeTheCallsOfTheLibraryFunctionAndNoReply) {
  const SettingCase& c = GetParam();
  const std::vector<Call> expected = callsOf(c.reference);
  adapter().reset();
  Client client = freshClient();
  EXPECT_EQ(executeLine(client, c.line), std::nullopt);
  EXPECT_EQ(adapter().calls(), expected);
  EXPECT_EQ(drainErrors(client), std::vector<int>{});
}

// The expected arguments show the conversions. GAIN MAX is 65535/256, about 255.996. "250 MV" is
// 0.25 V and "100mv" is 0.1. FLT:BETA 2.4 arrives as 2. MODE CONT, damping and OFF map to 2, 1 and
// 0. A bare CHAN header addresses channel 1 (index 0). *RST switches both channels off. The last
// case makes no library call at all.
INSTANTIATE_TEST_SUITE_P(
    Table, Settings,
    ::testing::Values(SettingCase{"CHAN1:GAIN 1.5", [] { Orvex_SetAmplification(0, 1.5F); }},
                      SettingCase{"chan2:gain 255.9", [] { Orvex_SetAmplification(1, 255.9F); }},
                      SettingCase{"CHANnel2:GAIN MAX",
                                  [] { Orvex_SetAmplification(1, 65535.0F / 256); }},
                      SettingCase{"CHAN:GAIN min", [] { Orvex_SetAmplification(0, 0); }},
                      SettingCase{"CHAN2:GAIN 1.25E1", [] { Orvex_SetAmplification(1, 12.5F); }},
                      SettingCase{"CHAN1:GAIN +.5", [] { Orvex_SetAmplification(0, 0.5F); }},
                      SettingCase{"CHAN1:POL NEG", [] { Orvex_SetPolarity(0, 1); }},
                      SettingCase{"CHAN2:POLARITY positive", [] { Orvex_SetPolarity(1, 0); }},
                      SettingCase{"CHAN1:OFFS -10", [] { Orvex_SetOffset(0, -10); }},
                      SettingCase{"CHAN1:OFFS 250 MV", [] { Orvex_SetOffset(0, 0.25F); }},
                      SettingCase{"CHAN2:OFFSET -1.5V", [] { Orvex_SetOffset(1, -1.5F); }},
                      SettingCase{"CHAN1:AMPL 4.999", [] { Orvex_SetAmplitude(0, 4.999F); }},
                      SettingCase{"CHAN1:AMPL MAX", [] { Orvex_SetAmplitude(0, 4.999F); }},
                      SettingCase{"CHAN2:AMPL 100mv", [] { Orvex_SetAmplitude(1, 0.1F); }},
                      SettingCase{"CHAN1:MODE CONT", [] { Orvex_SetOperMode(0, 2); }},
                      SettingCase{"CHAN2:MODE damping", [] { Orvex_SetOperMode(1, 1); }},
                      SettingCase{"CHAN2:MODE OFF", [] { Orvex_SetOperMode(1, 0); }},
                      SettingCase{"CHAN1:LPF:BETA 24", [] { Orvex_SetLPF(0, 24); }},
                      SettingCase{"CHAN2:LPF:BETA MIN", [] { Orvex_SetLPF(1, 2); }},
                      SettingCase{"CHAN1:FLT:BETA 2.4", [] { Orvex_SetFLT(0, 2); }},
                      SettingCase{"CHAN2:HPF:TAU 20", [] { Orvex_SetHPF_Tau(1, 20); }},
                      SettingCase{"CHAN1:HPF:TAU 1", [] { Orvex_SetHPF_Tau(0, 1); }},
                      SettingCase{"OFFS:RANG 10", [] { Orvex_SetOffsetRange(10); }},
                      SettingCase{"OFFSET:RANGE MIN", [] { Orvex_SetOffsetRange(0.01F); }},
                      SettingCase{"SYST:SLOT 255", [] { Tarvish_SetSlot(255, 1, 0); }},
                      SettingCase{"*RST",
                                  [] {
                                    Orvex_SetOperMode(0, 0);
                                    Orvex_SetOperMode(1, 0);
                                  }},
                      // Relative headers continue below the previous command's node.
                      SettingCase{"CHAN2:GAIN 2;OFFS 1;:CHAN1:MODE CONT",
                                  [] {
                                    Orvex_SetAmplification(1, 2);
                                    Orvex_SetOffset(1, 1);
                                    Orvex_SetOperMode(0, 2);
                                  }},
                      SettingCase{"*CLS;*ESE 255;*SRE 16;*OPC;*WAI", [] {}}));

struct ErrorCase {
  std::string line;
  std::vector<int> errors;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.line); }

class BadCommands : public ::testing::TestWithParam<ErrorCase> {};

// Any refused line must make no library call and give no reply; the queued codes are compared in
// order.
TEST_P(BadCommands, QueueTheirErrorsAndSendNothingToTheModule) {
  const ErrorCase& c = GetParam();
  adapter().reset();
  Client client = freshClient();
  EXPECT_EQ(executeLine(client, c.line), std::nullopt);
  EXPECT_EQ(adapter().calls(), std::vector<Call>{});
  EXPECT_EQ(drainErrors(client), c.errors);
}

// The codes are the standard SCPI ones: -222 data out of range, -114 header suffix out of range,
// -113 undefined header, -102 syntax error, -109 missing parameter, -108 parameter not allowed,
// -131 invalid suffix, -141 invalid character data, -100 command error, each from its case below.
// Empty commands between semicolons each count as a syntax error, so ";" gives two and "300;;999"
// gives three errors. The NUL case passes an explicit length of 13 so the embedded zero byte
// reaches the parser.
INSTANTIATE_TEST_SUITE_P(
    Table, BadCommands,
    ::testing::Values(
        // Limits, from the console's table.
        ErrorCase{"CHAN1:GAIN 256", {-222}}, ErrorCase{"CHAN1:GAIN -0.001", {-222}},
        ErrorCase{"CHAN1:GAIN 255.999999", {-222}},  // rounds to 256 as a float
        ErrorCase{"CHAN1:OFFS 10.001", {-222}}, ErrorCase{"CHAN1:OFFS -10001 MV", {-222}},
        ErrorCase{"OFFS:RANG 0", {-222}}, ErrorCase{"OFFS:RANG 10.5", {-222}},
        ErrorCase{"CHAN2:AMPL 5", {-222}}, ErrorCase{"CHAN2:AMPL -1", {-222}},
        ErrorCase{"CHAN1:LPF:BETA 1", {-222}}, ErrorCase{"CHAN1:FLT:BETA 25", {-222}},
        ErrorCase{"CHAN1:HPF:TAU 0", {-222}}, ErrorCase{"CHAN1:HPF:TAU 21", {-222}},
        ErrorCase{"SYST:SLOT 256", {-222}}, ErrorCase{"SYST:SLOT -1", {-222}},
        ErrorCase{"*ESE 256", {-222}}, ErrorCase{"CHAN1:GAIN 1E39", {-222}},
        ErrorCase{"CHAN1:GAIN 1E999999", {-222}},
        // Headers.
        ErrorCase{"CHAN3:GAIN 1", {-114}}, ErrorCase{"CHAN0:GAIN?", {-114}},
        ErrorCase{"CHAN99999:GAIN?", {-114}}, ErrorCase{"CHAN1:GAINS 1", {-113}},
        ErrorCase{"SYST1:ERR?", {-113}}, ErrorCase{"*IDN", {-113}}, ErrorCase{"*FOO?", {-113}},
        ErrorCase{"MEAS:SUPP", {-113}}, ErrorCase{"CHAN1::GAIN?", {-102}},
        ErrorCase{"CHAN1:GA-IN?", {-102}}, ErrorCase{"1CHAN:GAIN?", {-102}},
        ErrorCase{"CHAN1:GAIN 300;;CHAN1:GAIN 999", {-222, -102, -222}},
        // Parameters.
        ErrorCase{"CHAN1:GAIN", {-109}}, ErrorCase{"CHAN1:GAIN 1,2", {-108}},
        ErrorCase{"CHAN1:GAIN? 1", {-108}}, ErrorCase{"*RST 1", {-108}},
        ErrorCase{"CHAN1:GAIN 1V", {-131}}, ErrorCase{"CHAN1:OFFS 1 KV", {-131}},
        ErrorCase{"CHAN1:GAIN NAN", {-141}}, ErrorCase{"CHAN1:GAIN INF", {-141}},
        ErrorCase{"CHAN1:POL UP", {-141}}, ErrorCase{"CHAN1:MODE 2", {-141}},
        ErrorCase{"CHAN1:GAIN 1.2.3", {-102}}, ErrorCase{"CHAN1:GAIN 1E", {-102}},
        ErrorCase{"CHAN1:GAIN .", {-102}}, ErrorCase{"CHAN1:GAIN \"1\"", {-102}},
        ErrorCase{"CHAN1:GAIN \"1", {-102}}, ErrorCase{"CHAN1:GAIN 1,", {-102}},
        // Bytes that are no part of the syntax.
        ErrorCase{std::string("CHAN1:GAIN\0 1", 13), {-100}}, ErrorCase{"CHAN1:GAIN \x01", {-100}},
        ErrorCase{"\xff\xfe", {-100}}, ErrorCase{";", {-102, -102}}, ErrorCase{"*CLS;", {-102}}));

// A query's reply, for lines whose calls the double answers with zeros.
TEST(Queries, JoinTheRepliesOfOneLineWithSemicolons) {
  // *OPC? gives 1, SYST:VERS? gives 1999.0, the empty queue counts 0, and *ESE? reads back the 36
  // just set, while *SRE? stays 0.
  adapter().reset();
  Client client = freshClient();
  EXPECT_EQ(executeLine(client, "*OPC?;SYST:VERS?;SYST:ERR:COUN?;*ESE 36;*ESE?;*SRE?"),
            "1;1999.0;0;36;0");
  // With the double answering zeros, gain reads 0.0, mode OFF and polarity POS.
  EXPECT_EQ(executeLine(client, "CHAN1:GAIN?;CHAN2:MODE?;CHAN1:POL?"), "0.0;OFF;POS");
}

TEST(Queries, ReadingsWithoutAValueReplyNotANumber) {
  adapter().reset();
  // The module's markers for "no reading": 0x8000 for a supply, 0xFFFF for
  // the temperature.
  adapter().reply({0x00, 0x80});
  // Replies are queued in call order: the two supplies, then the temperature. 9.91E+37 is the SCPI
  // not-a-number value; the two supplies are joined by a comma inside one reply.
  adapter().reply({0x00, 0x80});
  adapter().reply({0xFF, 0xFF});
  Client client = freshClient();
  EXPECT_EQ(executeLine(client, "MEAS:SUPP?;TEMP?"), "9.91E+37,9.91E+37;9.91E+37");
}

// Twenty undefined headers overflow a queue of sixteen. The first fifteen errors stay and the
// sixteenth place is taken by -350, queue overflow. The count query reports 16, and once the queue
// is drained SYST:ERR? gives no error.
TEST(ErrorQueue, KeepsSixteenAndMarksTheOverflow) {
  adapter().reset();
  Client client = freshClient();
  for (int i = 0; i < 20; ++i) executeLine(client, "FOO");
  std::vector<int> expected(15, -113);
  expected.push_back(-350);
  EXPECT_EQ(executeLine(client, "SYST:ERR:COUN?"), "16");
  EXPECT_EQ(drainErrors(client), expected);
  EXPECT_EQ(executeLine(client, "SYST:ERR?"), "0,\"No error\"");
}

TEST(StatusModel, ErrorClassesSetTheirEventBits) {
  adapter().reset();
  Client client = freshClient();
  // *ESE 60 enables bits 2..5 (4+8+16+32) and *SRE 32 enables the event summary bit; before any
  // error both registers read 0.
  EXPECT_EQ(executeLine(client, "*ESE 60;*SRE 32;*STB?;*ESR?"), "0;0");
  executeLine(client, "FOO");                      // command error, bit 5
  executeLine(client, "CHAN1:GAIN 999");           // execution error, bit 4
  // 100 = 64 + 32 + 4: service request, event summary and error queue not empty.
  EXPECT_EQ(executeLine(client, "*STB?"), "100");  // error queued, summary, service
  // 48 is the command error (32) plus the execution error (16). Reading *ESR? clears it, so the
  // second read gives 0.
  EXPECT_EQ(executeLine(client, "*ESR?;*ESR?"), "48;0");
  executeLine(client, "*OPC");
  // *OPC sets bit 0 at once.
  EXPECT_EQ(executeLine(client, "*ESR?"), "1");
  // *CLS clears both the event register and the error queue.
  EXPECT_EQ(executeLine(client, "*CLS;*STB?;SYST:ERR?"), "0;0,\"No error\"");
}

TEST(Failures, ReportTheExportAndFlushAndDropTheReply) {
  adapter().reset();
  // The second library call fails with -5. The amplification query's reply is dropped, so only
  // *OPC? answers, and the last call made is a flush.
  adapter().failCall(2, -5);  // the receive of the amplification query
  Client client = freshClient();
  EXPECT_EQ(executeLine(client, "CHAN2:GAIN?;*OPC?"), "1");
  const std::vector<Call>& calls = adapter().calls();
  ASSERT_GE(calls.size(), 3U);
  EXPECT_EQ(calls.back().fn, Fn::FlushLpt);
  const ErrorEntry e = client.errors.pop();
  EXPECT_EQ(e.code, -240);
  // -240 is the SCPI hardware error, and its text names the failing export.
  EXPECT_EQ(e.text.rfind("Hardware error;Orvex_GetAmplification: ", 0), 0U) << e.text;
}

TEST(Failures, TheSelfTestRepliesOneAndQueuesTheFailure) {
  adapter().reset();
  // The very first library call fails. The self-test still replies 1 and leaves -240 in the queue.
  adapter().failCall(1, -1);
  Client client = freshClient();
  EXPECT_EQ(executeLine(client, "*TST?"), "1");
  EXPECT_EQ(client.errors.pop().code, -240);
}

}  // namespace
}  // namespace orvex::server
