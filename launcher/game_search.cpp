/*
 * Finds the first file with exactly this name below a folder, ending the walk at it.
 */
#include "game_search.h"

#include "path_rules.h"
#include "text_convert.h"

bool FindFileRecursive(const std::wstring& folder, const std::string& name, std::wstring& result) {
  // Converted once, so each entry compares as wide text.
  const std::wstring wanted = Utf8ToWide(name);
  return WalkGameFiles(folder, [&](const GameFileEntry& file) {
    if (file.name != wanted) return false;
    result = JoinPath(file.folder, file.name);
    return true;
  });
}
