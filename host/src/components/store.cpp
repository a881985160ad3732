/*
 * Keeps named JSON key-value stores in memory and writes each one to its file, either on request
 * or a set delay after the last change. Every change raises a generation counter, and a save
 * records the generation it wrote, so a difference between the two means unsaved data. A saver
 * thread per store waits for the due time and calls save(), and the destructor writes whatever is
 * left. The registry hands out one shared store per name and reads its file on first use.
 */
#include "components/store.h"

#include <glib.h>

#include "bridge/picked_files.h"
#include "platform/files.h"

namespace zentrova::components {

KvStore::KvStore(std::filesystem::path file, std::optional<std::chrono::milliseconds> auto_save)
    : file_(std::move(file)), auto_save_(auto_save), saver_([this] { auto_save_loop(); }) {}

// The lock is released before join() because the saver thread needs it to see stopping_ and leave.
// The dirty check comes after the join, when a save in progress has finished. save() locks mutex_
// itself, so it must be called without it.
KvStore::~KvStore() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  saver_.join();
  bool dirty = false;
  {
    std::lock_guard lock(mutex_);
    dirty = generation_ != saved_generation_;
  }
  if (dirty) {
    auto saved = save();
    if (!saved) g_warning("store: %s", saved.error().c_str());
  }
}

// A file that does not exist gives an empty store and no error. A file that cannot be read fails
// before data_ is touched. Unsaved changes in memory are dropped.
Result<void> KvStore::reload() {
  auto content = platform::read_whole_file(file_);
  if (!content)
    return error(ErrorCode::kIo,
                 "Could not read the store " + file_.string() + ": " + content.error());
  Json loaded = Json::object();
  if (content.value()) {
    // Invalid JSON yields a discarded value, which is not an object, so broken text and valid
    // non-objects such as a list take the same path.
    Json parsed = Json::parse(*content.value(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_object()) {
      loaded = std::move(parsed);
    } else {
      auto aside = platform::move_aside(file_, "corrupt");
      g_warning("store: %s does not hold a JSON object; %s and started an empty store",
                file_.c_str(),
                (aside ? "moved it to " + aside.value().string()
                       : "could not move it aside (" + aside.error() + ")")
                    .c_str());
    }
  }
  std::lock_guard lock(mutex_);
  data_ = std::move(loaded);
  // What was just loaded counts as saved. The counter still goes up, so a save() that took its
  // copy earlier cannot pass for a newer one.
  saved_generation_ = ++generation_;
  save_due_.reset();
  return {};
}

// write_mutex_ is taken first and held throughout, so writes reach the file in the order their
// copies were taken. mutex_ is held just for the copy, which lets readers and writers of the store
// go on during disk work.
Result<void> KvStore::save() {
  std::lock_guard writing(write_mutex_);
  std::string text;
  uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    text = data_.dump(2);
    generation = generation_;
  }
  text.push_back('\n');
  auto written = platform::write_file_atomically(file_, text);
  if (!written)
    return error(ErrorCode::kIo,
                 "Could not save the store " + file_.string() + ": " + written.error());
  std::lock_guard lock(mutex_);
  // With a copy of generation 5 and a change to 6 during the write, 5 is recorded and the store
  // stays dirty. After a failed write nothing is recorded, so the data remains unsaved for a later
  // try.
  if (generation > saved_generation_) saved_generation_ = generation;
  return {};
}

// Applies from the next change on; a save that is already due keeps its time.
void KvStore::set_auto_save(std::optional<std::chrono::milliseconds> auto_save) {
  std::lock_guard lock(mutex_);
  auto_save_ = auto_save;
}

// Call with mutex_ held, after data_ was modified. Without an auto-save delay the store merely
// becomes dirty until save() or the destructor runs.
void KvStore::changed() {
  ++generation_;
  if (auto_save_) {
    save_due_ = std::chrono::steady_clock::now() + *auto_save_;
    wake_.notify_all();
  }
}

void KvStore::auto_save_loop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // Nothing is due: sleep until a change or the destructor wakes the thread. The loop then tests
    // stopping_ and save_due_ again, which also covers spurious wake-ups.
    if (!save_due_) {
      wake_.wait(lock);
      continue;
    }
    // Debounce: every change moves the due time; write once it passes quietly.
    if (wake_.wait_until(lock, *save_due_) == std::cv_status::no_timeout) continue;
    // The due time may have been moved or cleared while the thread was getting the lock back, so a
    // timeout alone does not prove that the save is due.
    if (!save_due_ || std::chrono::steady_clock::now() < *save_due_) continue;
    // Cleared before unlocking, so a change made during the save sets a new due time that is not
    // lost.
    save_due_.reset();
    lock.unlock();
    auto saved = save();
    if (!saved) g_warning("store: %s", saved.error().c_str());
    lock.lock();
  }
}

// Returns a copy, which stays valid after the lock is released. A key holding null gives a Json
// null, unlike a missing key, which gives nullopt.
std::optional<KvStore::Json> KvStore::get(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = data_.find(key);
  if (it == data_.end()) return std::nullopt;
  return *it;
}

void KvStore::set(std::string_view key, Json value) {
  std::lock_guard lock(mutex_);
  data_[std::string(key)] = std::move(value);
  changed();
}

bool KvStore::has(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return data_.contains(key);
}

// Removing a missing key is not a change, so it neither marks the store dirty nor delays a pending
// save.
bool KvStore::erase(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto it = data_.find(key);
  if (it == data_.end()) return false;
  data_.erase(it);
  changed();
  return true;
}

void KvStore::clear() {
  std::lock_guard lock(mutex_);
  if (data_.empty()) return;
  data_ = Json::object();
  changed();
}

std::vector<std::string> KvStore::keys() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& item : data_.items()) out.push_back(item.key());
  return out;
}

std::vector<KvStore::Json> KvStore::values() const {
  std::lock_guard lock(mutex_);
  std::vector<Json> out;
  for (const auto& item : data_.items()) out.push_back(item.value());
  return out;
}

std::vector<std::pair<std::string, KvStore::Json>> KvStore::entries() const {
  std::lock_guard lock(mutex_);
  std::vector<std::pair<std::string, Json>> out;
  for (const auto& item : data_.items()) out.emplace_back(item.key(), item.value());
  return out;
}

size_t KvStore::length() const {
  std::lock_guard lock(mutex_);
  return data_.size();
}

// The name becomes a file name directly under the data folder, so separators and the two dot names
// are refused.
Result<void> check_store_name(std::string_view name) {
  auto refuse = [&](std::string_view why) {
    return error(ErrorCode::kInvalidArgs,
                 "Invalid store name \"" + std::string(name) + "\": " + std::string(why));
  };
  if (name.empty()) return refuse("it is empty");
  if (name == "." || name == "..") return refuse("it must be a file name");
  // The host keeps files of its own beside the stores: a page must not overwrite or remove them.
  if (platform::is_temporary_name(name) || bridge::is_reserved_data_file(name))
    return refuse("the name is kept for the host's own files");
  if (name.size() > 255) return refuse("it is longer than 255 bytes");
  // Unsigned bytes keep UTF-8 names valid: as signed values, bytes from 0x80 up would be negative
  // and count as control characters.
  for (unsigned char c : name) {
    if (c == '/' || c == '\\') return refuse("it must be a plain file name without folders");
    if (c < 0x20 || c == 0x7F) return refuse("it contains a control character");
  }
  return {};
}

Result<std::shared_ptr<KvStore>> StoreRegistry::load(
    std::string_view name, std::optional<std::chrono::milliseconds> auto_save) {
  auto valid = check_store_name(name);
  if (!valid) return valid.failure();
  // A store that is already loaded is not read again; its data stays and just the delay changes.
  if (auto it = stores_.find(name); it != stores_.end()) {
    it->second->set_auto_save(auto_save);
    return it->second;
  }
  auto store = std::make_shared<KvStore>(data_dir_ / std::string(name), auto_save);
  auto loaded = store->reload();
  // The store is entered in the map after a successful read, so a failed load can be tried again.
  if (!loaded) return loaded.failure();
  stores_.emplace(std::string(name), store);
  return store;
}

// An open store is returned with its delay unchanged; otherwise it is loaded with the default one.
Result<std::shared_ptr<KvStore>> StoreRegistry::get(std::string_view name) {
  if (auto it = stores_.find(name); it != stores_.end()) return it->second;
  return load(name, kDefaultAutoSave);
}

}  // namespace zentrova::components
