/*
 * Turns a parsed join request into RetroArch's arguments, writes any netplay password to a file in
 * the base folder, and hands the settled arguments to the platform's StartRetroArch. A relay join
 * whose fields would read ambiguously is refused first, so a refused join leaves no password file
 * behind.
 */
#include "retroarch_launch.h"

#include "file_system.h"
#include "join_checks.h"
#include "log.h"
#include "path_rules.h"
#include "text_convert.h"

std::optional<std::wstring> WriteNetplayPasswordFile(const std::wstring& baseFolder,
                                                     const std::string& password) {
  // NetplayPasswordFragment gives nothing for a password it cannot put in the file, and then no
  // file is written.
  const std::optional<std::string> fragment = NetplayPasswordFragment(password);
  if (!fragment) {
    WriteLog("Password not written: it holds a quote or a line break");
    return std::nullopt;
  }
  std::wstring path = JoinPath(baseFolder, kPasswordFileName);
  if (!WriteWholeFile(path, *fragment)) {
    WriteLog("Failed to write netplay-pass.cfg");
    return std::nullopt;
  }
  WriteLog("Wrote temporary netplay-pass.cfg with password.");
  return path;
}

int LaunchRetroArch(const std::wstring& retroarchPath, const std::wstring& baseFolder,
                    const JoinRequest& request, const std::wstring& corePath,
                    const std::wstring& gamePath) {
  RetroArchArgs args;
  args.retroarchPath = retroarchPath;
  args.relayMode = !request.relay.empty();
  args.host = Utf8ToWide(request.host);
  args.relay = Utf8ToWide(request.relay);
  args.port = Utf8ToWide(request.port);
  args.session = Utf8ToWide(request.session);
  args.nickname = Utf8ToWide(request.nickname);
  args.corePath = corePath;
  args.gamePath = gamePath;
  // Refused before the password file is written: this join starts nothing.
  if (RelaySessionValueIsAmbiguous(args)) {
    WriteLog("Relay join refused: relay, port or session holds '|'");
    return 1;
  }
  if (!request.password.empty()) {
    // A file that could not be written leaves passwordFilePath empty, and the join still goes on
    // to StartRetroArch.
    args.passwordFilePath = WriteNetplayPasswordFile(baseFolder, request.password).value_or(L"");
  }
  return StartRetroArch(args);
}
