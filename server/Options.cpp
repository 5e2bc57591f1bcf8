#include "Options.h"

#include <charconv>
#include <string_view>
#include <system_error>

#include "Net.h"

namespace orvex::server {

namespace {

constexpr unsigned kMostClients = 1000;

template <class Number>
bool parseNumber(std::string_view text, Number& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Only the whole text counts, so "80x" and "" both fail. A value beyond Number's range also
  // fails, and an unsigned Number rejects a sign.
  return ec == std::errc{} && end == text.data() + text.size() && !text.empty();
}

// The console's switches: '-' or '/' and D (debug) or Q (quiet), either case.
bool applyModeSwitch(std::string_view arg, OutputModes& modes) {
  // "-d" and "/Q" count as switches, but "-dq" and "--d" do not.
  if (arg.size() != 2 || (arg[0] != '-' && arg[0] != '/')) return false;
  if (arg[1] == 'd' || arg[1] == 'D') {
    modes.debug = true;
  } else if (arg[1] == 'q' || arg[1] == 'Q') {
    modes.quiet = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::optional<ListenAddress> parseListenAddress(const std::string& text) {
  // The last ':' splits host from port, so the colons inside brackets stay in the host:
  // "[::1]:5025" gives "::1" and 5025.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  std::string host = text.substr(0, colon);
  // A bracketed host must parse as IPv6 and is stored without its brackets.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
    error_code ec;
    asio::ip::make_address_v6(host, ec);
    if (ec) return std::nullopt;
  } else {
    // localhost becomes 127.0.0.1. An unbracketed name or IPv6 address fails the IPv4 check.
    if (host == "localhost") host = "127.0.0.1";
    error_code ec;
    asio::ip::make_address_v4(host, ec);
    if (ec) return std::nullopt;
  }
  ListenAddress address{host, 0};
  if (!parseNumber(std::string_view(text).substr(colon + 1), address.port)) return std::nullopt;
  return address;
}

ParsedOptions parseOptions(int argc, const char* const* argv) {
  ParsedOptions parsed;
  Options options;
  for (int i = 1; i < argc; ++i) {
    // A null argv entry is read as empty text, which matches nothing and is reported as an invalid
    // argument.
    const std::string_view arg = argv[i] != nullptr ? argv[i] : "";
    // The option's value: "--name VALUE" or "--name=VALUE".
    auto value = [&](std::string_view name) -> std::optional<std::string> {
      // The separate form consumes the next argument by advancing i. As the last argument it does
      // not match, so a bare "--listen" ends as an invalid argument.
      if (arg == name && i + 1 < argc) return std::string(argv[++i]);
      if (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
          arg[name.size()] == '=') {
        return std::string(arg.substr(name.size() + 1));
      }
      return std::nullopt;
    };
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--trace") {
      options.trace = true;
    } else if (arg == "--no-vxi11") {
      options.vxi11 = false;
    } else if (arg == "--no-advertise") {
      options.advertise = false;
    } else if (const auto port = value("--vxi11-port")) {
      if (!parseNumber(std::string_view(*port), options.vxi11Port)) {
        parsed.error = "invalid VXI-11 port '" + *port + "' (0 to 65535)";
        return parsed;
      }
    } else if (applyModeSwitch(arg, options.modes)) {
      continue;
    } else if (const auto listen = value("--listen")) {
      const auto address = parseListenAddress(*listen);
      if (!address) {
        parsed.error = "invalid listen address '" + *listen +
                       "' (HOST:PORT with a numeric IPv4 address, [IPv6] or localhost, and a "
                       "port from 0 to 65535)";
        return parsed;
      }
      // Each --listen adds one address, and the default is added only when none was given.
      options.listen.push_back(*address);
    } else if (arg == "--no-http") {
      // --http and --no-http override each other, so the later one wins.
      options.http.reset();
    } else if (const auto http = value("--http")) {
      options.http = parseListenAddress(*http);
      if (!options.http) {
        parsed.error = "invalid HTTP address '" + *http +
                       "' (HOST:PORT with a numeric IPv4 address, [IPv6] or localhost, and a "
                       "port from 0 to 65535)";
        return parsed;
      }
    } else if (const auto file = value("--http-password-file")) {
      options.httpPasswordFile = *file;
    } else if (const auto count = value("--max-clients")) {
      // The count must parse and lie between 1 and kMostClients.
      if (!parseNumber(std::string_view(*count), options.maxClients) || options.maxClients < 1 ||
          options.maxClients > kMostClients) {
        parsed.error = "invalid client count '" + *count + "' (1 to 1000)";
        return parsed;
      }
    } else if (const auto slot = value("--slot")) {
      unsigned number = 0;
      // The slot is read as unsigned and range-checked before narrowing, so "256" is an error
      // instead of wrapping to 0.
      if (!parseNumber(std::string_view(*slot), number) || number > 255) {
        parsed.error = "invalid slot '" + *slot + "' (0 to 255)";
        return parsed;
      }
      options.slot = static_cast<std::uint8_t>(number);
    } else {
      parsed.error = "invalid argument '" + std::string(arg) + "'";
      return parsed;
    }
  }
  // With -d and -q together, debug wins and quiet is cleared, whatever their order.
  if (options.modes.debug) options.modes.quiet = false;
  if (options.listen.empty()) options.listen.push_back({"127.0.0.1", 5025});
  parsed.options = options;
  return parsed;
}

const char* usageText() {
  return "Usage: Orvex-Server [--listen HOST:PORT]... [--max-clients N] [--slot N] [--trace]\n"
         "                    [--no-vxi11] [--vxi11-port PORT] [--no-advertise]\n"
         "                    [--http HOST:PORT | --no-http] [--http-password-file FILE]\n"
         "                    [-d | -q]\n"
         "\n"
         "Serves the Orvex module as an SCPI instrument over raw TCP and VXI-11.\n"
         "\n"
         "  --listen HOST:PORT  listen on this address (repeatable); HOST is a numeric\n"
         "                      IPv4 address, an IPv6 address in brackets ([::1]) or\n"
         "                      localhost; port 0 picks a free port. Default\n"
         "                      127.0.0.1:5025\n"
         "  --max-clients N     at most N clients at once, raw-socket connections and\n"
         "                      VXI-11 links together (default 8)\n"
         "  --slot N            the slot (0 to 255) every connection starts in; each\n"
         "                      connection changes its own with SYST:SLOT. Default:\n"
         "                      the adapter's slot at start\n"
         "  --no-vxi11          no VXI-11 (TCPIP::host::INSTR) and no portmapper\n"
         "  --vxi11-port PORT   the VXI-11 core channel's port on every listen host\n"
         "                      (default 0: a free port, found through port 111)\n"
         "  --no-advertise      do not advertise the server over mDNS / DNS-SD\n"
         "  --http HOST:PORT    serve the web pages, /lxi/identification and /metrics\n"
         "                      here (default 127.0.0.1:8080)\n"
         "  --no-http           serve no web pages\n"
         "  --http-password-file FILE\n"
         "                      the password (the file's first line) that the control\n"
         "                      page asks for when HTTP listens beyond loopback;\n"
         "                      without it the page is read-only there\n"
         "  --trace             log every command line and reply on standard error\n"
         "  -d                  debug mode: show the start-up steps\n"
         "  -q                  quiet mode: leave out the start-up messages\n"
         "  --help              show this text\n"
         "  --version           show the version\n"
         "\n"
         "Each address listened on is printed as 'Listening on HOST:PORT' on standard\n"
         "output, the VXI-11 core channel's as 'VXI-11 core channel on HOST:PORT', the\n"
         "web pages' as 'HTTP on http://HOST:PORT/'; the log goes to standard error.\n";
}

}  // namespace orvex::server
