// The pages' files, embedded into the program at build time (the list is in
// server/http/CMakeLists.txt), so that the program serves them with nothing
// beside it and the pages need no internet.
#pragma once

#include <string_view>

namespace orvex::server::http {

struct Asset {
  std::string_view path;  // "/control.js"
  std::string_view contentType;
  std::string_view data;
};

const Asset* findAsset(std::string_view path);

}  // namespace orvex::server::http
