#pragma once
// Small file helpers shared by the writers: whole-file reads, and writes that land atomically
// (a temporary beside the target, then a rename) so an interrupted run leaves no torn file.
#include <filesystem>
#include <optional>
#include <string>

namespace assetgen {

std::optional<std::string> readAll(const std::filesystem::path& file);

// The temporary a writer fills before `commitTemporary` renames it onto `file`.
std::string temporaryFor(const std::filesystem::path& file);
// Returns an error message, empty on success.
std::string commitTemporary(const std::filesystem::path& file);
std::string writeAtomically(const std::filesystem::path& file, const std::string& content);

}  // namespace assetgen
