/*
 * Reads and writes the kept-settings file. loadState walks the file line by line, points a cursor
 * at the sectionless settings or at the latest "[slot N]" section, and checks each "CC=HEX" line
 * against the codes and byte counts of the power-on settings. It stops at the first bad line and
 * reports it with the file name and line number. saveState writes the settings to a file beside
 * the target and renames it over the target.
 */
#include "StateFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "EnvironmentSyntax.h"
#include "Hex.h"

namespace tarvish::sim {

namespace {

// The slot of a section line "[slot N]".
std::optional<std::uint8_t> sectionSlot(std::string_view line) {
  constexpr std::string_view kStart = "[slot ";
  if (!line.starts_with(kStart) || !line.ends_with(']')) return std::nullopt;
  // "[slot 7]" yields the text between the prefix and the closing bracket, "7"; values above 255
  // are refused.
  const auto slot = parseUnsigned(line.substr(kStart.size(), line.size() - kStart.size() - 1));
  if (!slot || *slot > 255) return std::nullopt;
  return static_cast<std::uint8_t>(*slot);
}

// Reads one "CC=HEX" line into settings; else what is wrong with it.
std::string readSetting(const std::string& line, const Settings& known, Settings& settings) {
  // The first two characters must be exactly one hex byte, and the value starts after an '=' at
  // index 2; "1F=0A0B" gives code 0x1F and bytes 0A 0B.
  const auto code = parseHexBytes(std::string_view(line).substr(0, 2));
  const auto bytes =
      line.size() > 3 && line[2] == '=' ? parseHexBytes(line.substr(3)) : std::nullopt;
  if (!code || code->size() != 1 || !bytes) return "expected CC=HEX, found '" + line + "'";
  const auto setting = known.find((*code)[0]);
  if (setting == known.end()) return "command code " + hexCode((*code)[0]) + " is not a setting";
  // The answer must have as many bytes as the power-on value for that code.
  if (bytes->size() != setting->second.size()) {
    return "command code " + hexCode((*code)[0]) + " holds " +
           std::to_string(setting->second.size()) + " bytes";
  }
  // A later line for the same code overwrites an earlier one.
  settings[(*code)[0]] = *bytes;
  return {};
}

}  // namespace

std::optional<KeptSettings> loadState(const std::string& path, std::string& problem) {
  std::error_code missing;
  // The error_code overload reports false rather than throwing, so a path that cannot be checked
  // counts as missing.
  if (!std::filesystem::exists(path, missing)) return std::nullopt;
  std::ifstream in(path);
  if (!in) {
    problem = "cannot read '" + path + "'";
    return std::nullopt;
  }
  const Settings known = powerOnSettings();
  KeptSettings kept;
  // Setting lines before any section header go to the sectionless settings.
  Settings* section = &kept.single;
  std::string line;
  // The count includes comment and blank lines, so the reported number matches the line in an
  // editor.
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    const std::string where = "'" + path + "' line " + std::to_string(number) + ": ";
    if (line[0] == '[') {
      const std::optional<std::uint8_t> slot = sectionSlot(line);
      if (!slot) {
        problem = where + "expected [slot N] with N 0..255, found '";
        problem += line;
        problem += '\'';
        return std::nullopt;
      }
      if (kept.bySlot.contains(*slot)) {
        problem = where + "slot " + std::to_string(*slot) + " has a section already";
        return std::nullopt;
      }
      // Pointers to std::map elements stay valid when later sections are inserted.
      section = &kept.bySlot[*slot];
      continue;
    }
    if (std::string wrong = readSetting(line, known, *section); !wrong.empty()) {
      problem = where + wrong;
      return std::nullopt;
    }
  }
  // bad() means a read error; ordinary end of file only sets eof and fail.
  if (in.bad()) {
    problem = "cannot read '" + path + "'";
    return std::nullopt;
  }
  return kept;
}

std::string saveState(const std::string& path, const std::map<std::uint8_t, Settings>& modules) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << "# Orvex simulated module settings: command code=answer bytes\n";
    for (const auto& [slot, settings] : modules) {
      // A section header is written only for several modules, so a single module's file restores
      // into any slot.
      if (modules.size() > 1) out << "[slot " << unsigned{slot} << "]\n";
      for (const auto& [code, bytes] : settings) {
        out << hexBytes(std::span(&code, 1), "") << '=' << hexBytes(bytes, "") << '\n';
      }
    }
    out.flush();
    // Flushing first makes write errors show in the stream state. On failure the target file is
    // left unchanged.
    if (!out) return "cannot write '" + temporary + "'";
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) return "cannot rename '" + temporary + "' to '" + path + "': " + error.message();
  return {};
}

}  // namespace tarvish::sim
