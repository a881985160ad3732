#pragma once

// The host key-value store: one JSON object per named file in the app's per-user data folder,
// held in memory, written back atomically (by a short debounce or on request).

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/result.h"

namespace zentrova::components {

class KvStore {
 public:
  using Json = nlohmann::json;

  /// A store kept in `file`. With `auto_save`, changes are written that long after the last
  /// change (a background thread does the writing); without it only save() writes.
  KvStore(std::filesystem::path file, std::optional<std::chrono::milliseconds> auto_save);
  KvStore(const KvStore&) = delete;
  KvStore& operator=(const KvStore&) = delete;
  KvStore(KvStore&&) = delete;
  KvStore& operator=(KvStore&&) = delete;
  /// Writes pending changes, then stops the auto-save thread.
  ~KvStore();

  /// Reads the file. A missing file is an empty store. A file that is not a JSON object is moved
  /// aside (a log line names both paths) and the store starts empty, so the app still opens.
  /// Unsaved changes are dropped. An unreadable file (no permission) is an error.
  Result<void> reload();
  /// Writes the current content now (temporary file, flush, rename).
  Result<void> save();
  void set_auto_save(std::optional<std::chrono::milliseconds> auto_save);

  [[nodiscard]] std::optional<Json> get(std::string_view key) const;
  void set(std::string_view key, Json value);
  [[nodiscard]] bool has(std::string_view key) const;
  /// Removes `key`; returns whether it was there.
  bool erase(std::string_view key);
  void clear();
  [[nodiscard]] std::vector<std::string> keys() const;
  [[nodiscard]] std::vector<Json> values() const;
  [[nodiscard]] std::vector<std::pair<std::string, Json>> entries() const;
  [[nodiscard]] size_t length() const;

  [[nodiscard]] const std::filesystem::path& file() const { return file_; }

 private:
  void changed();  // called with mutex_ held
  void auto_save_loop();

  const std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  Json data_ = Json::object();
  uint64_t generation_ = 0;        // bumped on every change
  uint64_t saved_generation_ = 0;  // generation last written (or read)
  std::optional<std::chrono::milliseconds> auto_save_;
  std::optional<std::chrono::steady_clock::time_point> save_due_;
  bool stopping_ = false;
  std::mutex write_mutex_;  // one writer at a time, newest snapshot last
  std::thread saver_;
};

/// Whether `name` may name a store file: one plain file name of at most 255 bytes (no folders, no
/// control characters, none of the host's own file names), so a page can never reach a file
/// outside the data folder nor one the host keeps in it.
Result<void> check_store_name(std::string_view name);

/// The stores of this process by file name, all in one data folder. Main thread only.
class StoreRegistry {
 public:
  explicit StoreRegistry(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {}

  /// The store of that name, loaded from its file on first use; a later load only updates the
  /// auto-save setting.
  Result<std::shared_ptr<KvStore>> load(std::string_view name,
                                        std::optional<std::chrono::milliseconds> auto_save);
  /// The store of that name, loading it with the default auto-save when needed.
  Result<std::shared_ptr<KvStore>> get(std::string_view name);

  static constexpr std::chrono::milliseconds kDefaultAutoSave{100};

 private:
  std::filesystem::path data_dir_;
  std::map<std::string, std::shared_ptr<KvStore>, std::less<>> stores_;
};

}  // namespace zentrova::components
