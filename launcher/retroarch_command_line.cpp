#include "retroarch_command_line.h"

#include "arg_quote.h"

namespace {

// A relay join with a session connects with one value, relay|port|session, which every
// RetroArch since 1.10 reads; --mitm-session is unknown before 1.17 and ends RetroArch.
bool ConnectsThroughRelaySession(const RetroArchArgs& args) {
  return args.relayMode && !args.session.empty();
}

}  // namespace

bool RelaySessionValueIsAmbiguous(const RetroArchArgs& args) {
  if (!ConnectsThroughRelaySession(args)) return false;
  for (const std::wstring* value : {&args.relay, &args.port, &args.session}) {
    if (value->find(L'|') != std::wstring::npos) return true;
  }
  return false;
}

std::vector<RetroArchArgument> BuildRetroArchArguments(const RetroArchArgs& args) {
  std::vector<RetroArchArgument> arguments{{ArgumentKind::Program, args.retroarchPath}};
  const auto option = [&](const wchar_t* name, std::wstring value, ArgumentKind kind = ArgumentKind::Value) {
    arguments.push_back({ArgumentKind::Value, name});
    arguments.push_back({kind, std::move(value)});
  };
  if (ConnectsThroughRelaySession(args)) {
    // --port stays: RetroArch takes the port from the value and the option agrees with it.
    option(L"--connect", args.relay + L'|' + args.port + L'|' + args.session);
  } else if (args.relayMode) {
    option(L"--connect", args.relay);
  } else if (!args.host.empty()) {
    option(L"--connect", args.host);
  }
  option(L"--port", args.port);
  option(L"--nick", args.nickname);
  if (!args.passwordFilePath.empty()) option(L"--appendconfig", args.passwordFilePath, ArgumentKind::Path);
  if (!args.corePath.empty()) option(L"--libretro", args.corePath, ArgumentKind::Path);
  arguments.push_back({ArgumentKind::Path, args.gamePath});
  return arguments;
}

std::wstring BuildRetroArchCommandLine(const RetroArchArgs& args) {
  std::wstring line;
  for (const RetroArchArgument& argument : BuildRetroArchArguments(args)) {
    switch (argument.kind) {
      case ArgumentKind::Program:
        // The program name is read up to the next quote with no escapes, so it goes in as it stands.
        line += L'"' + argument.text + L'"';
        break;
      case ArgumentKind::Path:
        // A backslash before its closing quote would escape that quote: the full rules.
        line += L' ' + QuoteWindowsArg(argument.text);
        break;
      case ArgumentKind::Value:
        line += L' ' + QuoteWindowsArgIfNeeded(argument.text);
        break;
    }
  }
  return line;
}

std::wstring BuildRetroArchShellLine(const RetroArchArgs& args) {
  std::wstring line;
  for (const RetroArchArgument& argument : BuildRetroArchArguments(args)) {
    if (argument.kind != ArgumentKind::Program) line += L' ';
    line += QuotePosixShellArgIfNeeded(argument.text);
  }
  return line;
}
