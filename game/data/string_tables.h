#pragma once
// The game's string tables: every file under "Strings/" is one language ("Strings/zh" holds the
// Chinese texts), so adding a language is adding a file. Which one a player sees: the saved choice,
// else the system's language, else English.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "uikit/strings.h"

namespace engine {
class Resources;
}

namespace game::data {

inline constexpr const char* kStringsFolder = "Strings";
inline constexpr const char* kFallbackLanguage = "en";

// By language tag. Throws ContentError (file and field) for a malformed table or two files that
// claim one language.
using StringTables = std::map<std::string, std::shared_ptr<const uikit::StringTable>, std::less<>>;
StringTables loadStringTables(const std::filesystem::path& assets);

// The tag of the table that serves a locale name ("zh_CN.UTF-8", "pt-BR", "C"): the exact tag, then
// its language alone; empty when no table does.
std::string matchLanguage(const StringTables& tables, std::string_view locale);
// The system's locale as the C library and the browser report it: LANGUAGE's first entry, LC_ALL,
// LC_MESSAGES, LANG, the first that names a language ("C" names none); the browser build's LANG is
// the browser's language.
std::string systemLocale();
// The language to show: `saved` when a table has it, else the system's, else English (or the first
// table when there is no English one).
std::string chooseLanguage(const StringTables& tables, std::string_view saved, std::string_view locale);

}  // namespace game::data
