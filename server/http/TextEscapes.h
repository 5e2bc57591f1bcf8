// Text placed into the pages' formats: HTML and XML text and attributes, and
// JSON strings. Whatever the module or a client sent cannot break out.
#pragma once

#include <string>
#include <string_view>

namespace orvex::server::http {

// &, <, >, " and ' as character references; fits XML as well.
std::string escapeMarkup(std::string_view text);

// A JSON string literal, with its quotes.
std::string jsonString(std::string_view text);

}  // namespace orvex::server::http
