// Texts in replies: every byte a client's line reader might stumble over is
// replaced, so that a reply is always one line of printable ASCII.
#pragma once

#include <string>
#include <string_view>

namespace orvex::server {

// A string response: in double quotes, an inner double quote doubled.
std::string quoted(std::string_view text);

// A field of an arbitrary response (*IDN?): no ',', ';' or quotes; blanks
// around it removed.
std::string plainField(std::string_view text);

// Text from a fixed-size buffer that need not hold a terminator.
std::string bufferText(const char* buffer, std::size_t size);

}  // namespace orvex::server
