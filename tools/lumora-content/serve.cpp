/*
 * Runs the development server in the foreground: arguments are parsed into options and fault
 * rules, the folder and listening address are checked, then the server runs until a stop signal
 * arrives. Checks come before the server is built, so a bad command line opens no socket. The exit
 * code is 2 for a usage error, 1 when the folder, address or start fails, and 0 after a requested
 * stop.
 */
#include "tools/lumora-content/serve.h"

#include <arpa/inet.h>
#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "platform/devserver/dev_server.h"

namespace lumora::content_tool {

bool IsLoopbackAddress(const std::string& address) {
  in_addr v4{};
  if (::inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return ::inet_pton(AF_INET6, address.c_str(), &v6) == 1 &&
         std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
}

namespace {

constexpr const char* kUsage =
    "usage: lumora-content serve DIR [--port N] [--bind ADDR] [--fault PATTERN:key=value,...] "
    "[--counter-db FILE] [--request-timeout MS] [--max-connections N]\n";

// A whole decimal number in [min, max].
bool ParseCount(const std::string& text, long min, long max, long& out) {
  char* end = nullptr;
  // strtol reports overflow only through errno and does not clear it on success, so an old value
  // would reject a good number. Empty text needs its own test below, because there `end` already
  // points at the terminator.
  errno = 0;
  out = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && errno == 0 && out >= min && out <= max;
}

int Usage(const std::string& why) {
  std::cerr << "lumora-content serve: " << why << "\n" << kUsage;
  return 2;
}

}  // namespace

int Serve(const std::vector<std::string>& args) {
  platform::DevServer::Options options;
  std::vector<platform::FaultRule> faults;
  bool bindGiven = false;
  bool haveRoot = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--port" || a == "--bind" || a == "--fault" || a == "--counter-db" ||
        a == "--request-timeout" || a == "--max-connections") {
      if (!hasValue) return Usage(a + " needs a value");
      // Advancing `i` here consumes the value, so the loop does not see it again as an option or
      // folder, even when it starts with a dash.
      const std::string& value = args[++i];
      long number = 0;
      if (a == "--port") {
        if (!ParseCount(value, 0, 65535, number)) return Usage("not a port: " + value);
        options.port = static_cast<int>(number);
      } else if (a == "--request-timeout") {
        if (!ParseCount(value, 1, 3600000, number)) return Usage("not a time in ms: " + value);
        // One number sets all three timeouts; they cannot be given separately.
        options.requestTimeout = options.idleTimeout = options.sendTimeout =
            std::chrono::milliseconds(number);
      } else if (a == "--max-connections") {
        if (!ParseCount(value, 1, 10000, number)) return Usage("not a count: " + value);
        options.maxConnections = static_cast<std::size_t>(number);
      } else if (a == "--bind") {
        options.bind = value;
        bindGiven = true;
      } else if (a == "--fault") {
        platform::FaultRule rule;
        std::string error;
        // A malformed rule ends the command with the parser's own message. Good rules pile up in
        // the order given, since --fault may be repeated.
        if (!platform::ParseFaultRule(value, rule, error)) return Usage(error);
        faults.push_back(std::move(rule));
      } else {
        // Only --counter-db is left at this point. An option added to the list above without its
        // own branch would end up here.
        options.counterDatabase = value;
      }
    } else if (!a.empty() && a[0] == '-') {
      return Usage("unknown option " + a);
    } else if (haveRoot) {
      return Usage("one folder only");
    } else {
      options.root = a;
      haveRoot = true;
    }
  }
  if (!haveRoot) return Usage("no folder given");
  std::error_code ec;
  if (!std::filesystem::is_directory(options.root, ec)) {
    std::cerr << "lumora-content serve: " << options.root.string() << " is not a folder\n";
    return 1;
  }
  // An address beyond this machine has to be asked for with --bind, and then only draws a warning.
  // A default that is not loopback is refused.
  if (!IsLoopbackAddress(options.bind)) {
    if (!bindGiven) {
      std::cerr << "lumora-content serve: refusing to listen on " << options.bind << "\n";
      return 1;
    }
    std::cerr << "warning: listening on " << options.bind
              << ": other machines can reach this server\n";
  }

  // The signals are taken by sigwait below; every thread (the server's too) inherits the mask.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  // Blocking must come before the server starts its threads: a thread with the old mask could take
  // the signal by its default action, ending the process before Stop() runs.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  platform::DevServer server(options);
  server.SetFaults(std::move(faults));
  std::string error;
  if (!server.Start(error)) {
    std::cerr << "lumora-content serve: " << error << "\n";
    return 1;
  }
  const bool v6 = options.bind.find(':') != std::string::npos;
  std::cout << "serving " << options.root.string() << " at http://"
            << (v6 ? "[" + options.bind + "]" : options.bind) << ":" << server.port() << "/"
            << std::endl;
  int signal = 0;
  // The main thread sleeps here until either blocked signal is pending, then stops the server in
  // ordinary code, free of the limits of a signal handler.
  sigwait(&stop, &signal);
  server.Stop();
  std::cout << "stopped" << std::endl;
  return 0;
}

}  // namespace lumora::content_tool
