/*
 * Keeps a list of file paths, oldest first, against which a requested path is compared as a
 * string. The constructor loads it from the record as written there; remember() adds to it and
 * rewrites the record, and check() only looks. Both pass their paths through
 * normalise_local_path(), so that two spellings of one path match. mutex_ guards paths_, while the
 * record is read and written without holding it.
 */
#include "bridge/picked_files.h"

#include <glib.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/files.h"

namespace zentrova::bridge {

// Works on the text alone, so the file need not exist: with the working directory /home/u,
// "a/../b.txt" becomes "/home/u/b.txt". Symbolic links are not resolved, so a link and its target
// are separate entries.
Result<std::string> normalise_local_path(std::string_view path) {
  if (path.empty()) return error(ErrorCode::kInvalidArgs, "The path is empty");
  if (path.find('\0') != std::string_view::npos)
    return error(ErrorCode::kInvalidArgs,
                 "The path contains a NUL character, which no file name can hold");
  std::error_code code;
  std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), code);
  if (code)
    return error(ErrorCode::kIo,
                 "Cannot resolve the path " + std::string(path) + ": " + code.message());
  return absolute.lexically_normal().string();
}

PickedFiles::PickedFiles(std::filesystem::path record) : record_(std::move(record)) {
  auto content = platform::read_whole_file(record_);
  if (!content) {
    g_warning("picked files: %s", content.error().c_str());
    return;
  }
  // No content, as opposed to a failed read, leaves the list empty without a warning.
  if (!content.value()) return;
  // With exceptions off, broken JSON gives a discarded value, which is not an array either, so the
  // next test covers both cases.
  auto parsed = nlohmann::json::parse(*content.value(), nullptr, false);
  if (!parsed.is_array()) {
    g_warning("picked files: ignored the unreadable list %s", record_.c_str());
    return;
  }
  // Entries other than strings are skipped. Of 10003 loaded paths, the trimming below drops the
  // first 3, the oldest.
  for (const auto& item : parsed)
    if (item.is_string()) paths_.push_back(item.get<std::string>());
  while (paths_.size() > kMaxEntries) paths_.pop_front();
}

void PickedFiles::remember(const std::vector<std::string>& paths) {
  {
    std::lock_guard lock(mutex_);
    for (const std::string& path : paths) {
      auto normal = normalise_local_path(path);
      if (!normal) continue;
      // Picked again: it moves to the newest end, so it is the last to be forgotten.
      auto known = std::find(paths_.begin(), paths_.end(), normal.value());
      if (known != paths_.end()) paths_.erase(known);
      paths_.push_back(std::move(normal).value());
    }
    while (paths_.size() > kMaxEntries) paths_.pop_front();
  }
  // Must stay outside the block above: save() locks the same mutex, which is not recursive, and
  // would deadlock.
  save();
}

Result<std::string> PickedFiles::check(std::string_view path) const {
  auto normal = normalise_local_path(path);
  if (!normal) return normal;
  {
    std::lock_guard lock(mutex_);
    if (std::find(paths_.begin(), paths_.end(), normal.value()) == paths_.end())
      return error(
          ErrorCode::kNotPicked,
          "Access denied: " + normal.value() +
              " was not chosen in the file dialog; only files the user picked can be read or "
              "opened");
  }
  // A picked file that is gone since passes here: the read or the launch reports the system's
  // own text for it. Anything but a regular file (a folder, a device, a pipe) is refused.
  std::error_code code;
  // status() follows symbolic links, so a picked link that leads to a folder is refused too.
  auto status = std::filesystem::status(normal.value(), code);
  if (!code && !std::filesystem::is_regular_file(status))
    return error(ErrorCode::kNotPicked,
                 "Cannot open " + normal.value() + ": it is not a regular file");
  return normal;
}

// Copies the list under the lock and writes it after, so check() does not wait for the disk. A
// failed write is only logged; the list in memory stays in force for this run.
void PickedFiles::save() const {
  nlohmann::json list = nlohmann::json::array();
  {
    std::lock_guard lock(mutex_);
    for (const std::string& path : paths_) list.push_back(path);
  }
  auto written = platform::write_file_atomically(
      record_, list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  if (!written) g_warning("picked files: %s", written.error().c_str());
}

}  // namespace zentrova::bridge
