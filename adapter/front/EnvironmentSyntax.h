// What every reader of environment variables shares: the lookup, the number and list
// syntax of the values, and the walk over a table of variables.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvish {

// The value of an environment variable, or null when it is not set.
using Lookup = std::function<const char*(const char* name)>;

// Receives each problem met while the variables are read and the adapter is put
// together, for one line on standard error.
using Report = std::function<void(const std::string& problem)>;

// A variable's value in quotes, for its error message.
std::string quote(std::string_view value);

// Decimal, or hexadecimal after 0x or 0X; the whole text must be the number.
std::optional<std::uint64_t> parseUnsigned(std::string_view text);

// The items between commas; "" gives one empty item.
std::vector<std::string_view> splitList(std::string_view text);

// One variable and its reader, which returns "" when it took the whole
// value, else what is wrong with it (and then changes nothing).
template <class Settings>
struct VariableReader {
  const char* variable;
  std::string (*read)(std::string_view value, Settings& settings);
};

// A reader that takes the whole value as the text of a field.
template <class Settings, std::string Settings::*field>
std::string readText(std::string_view value, Settings& settings) {
  settings.*field = value;
  return {};
}

// Reads each item of a comma-separated list into a fresh collection with
// readItem, and takes that collection into `into` when every item was read;
// else what is wrong with the first item that was not.
template <class Collection>
std::string readItems(std::string_view value, Collection& into,
                      std::string (*readItem)(std::string_view item, Collection& items)) {
  Collection items;
  for (std::string_view item : splitList(value)) {
    if (std::string problem = readItem(item, items); !problem.empty()) return problem;
  }
  into = std::move(items);
  return {};
}

// Settings as read from every variable of table that is set and not empty. Each
// malformed one adds a line to problems, naming the variable, and is ignored.
template <class Settings, std::size_t N>
Settings readVariableTable(const VariableReader<Settings> (&table)[N], const Lookup& lookup,
                           std::vector<std::string>& problems) {
  Settings settings;
  for (const VariableReader<Settings>& reader : table) {
    const char* value = lookup(reader.variable);
    if (value == nullptr || *value == '\0') continue;
    if (std::string problem = reader.read(value, settings); !problem.empty()) {
      problems.push_back(std::string(reader.variable) + ": " + problem + "; ignored");
    }
  }
  return settings;
}

}  // namespace tarvish
