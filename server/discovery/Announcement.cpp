/*
 * Splits an *IDN? reply at commas into exactly four fields. Builds the instance name from the
 * model and serial, cut to 63 bytes, plus the LXI TXT entries.
 */
#include "Announcement.h"

namespace orvex::server::discovery {

namespace {

// The longest label DNS allows.
constexpr std::size_t kMostName = 63;

}  // namespace

std::optional<Announcement> announcementFor(std::string_view identity) {
  std::vector<std::string> fields;
  // An empty reply yields one empty field. A trailing comma adds an empty field, so "a,b,c," has
  // four.
  while (true) {
    const std::size_t comma = identity.find(',');
    fields.emplace_back(identity.substr(0, comma));
    if (comma == std::string_view::npos) break;
    identity.remove_prefix(comma + 1);
  }
  if (fields.size() != 4) return std::nullopt;
  Announcement announcement;
  announcement.name = fields[1] + " " + fields[2];
  if (announcement.name.size() > kMostName) announcement.name.resize(kMostName);
  announcement.txt = {"txtvers=1", "Manufacturer=" + fields[0], "Model=" + fields[1],
                      "SerialNumber=" + fields[2], "FirmwareVersion=" + fields[3]};
  return announcement;
}

}  // namespace orvex::server::discovery
