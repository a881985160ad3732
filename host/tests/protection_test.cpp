// Data protection: round trip, tamper and foreign-key detection, the key-file fallback when no
// Secret Service answers, the real Secret Service (inside the test session's keyring), and a
// libcrypto that cannot be loaded.

#include "components/protection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/base64.h"

namespace zentrova::components {
namespace {

namespace fs = std::filesystem;
using platform::make_key_file_store;
using platform::make_secret_service_key_store;

// A KeyStore whose key lives in an optional shared with the test, so the test can look at it from
// outside or hand it to a second protector. With `broken` set, load and store both return an
// error, as when no Secret Service can be reached.
class MemoryKeyStore final : public KeyStore {
 public:
  explicit MemoryKeyStore(std::shared_ptr<std::optional<std::string>> key, bool broken = false)
      : key_(std::move(key)), broken_(broken) {}
  Result<std::optional<std::string>> load() override {
    if (broken_) return error("The name org.freedesktop.secrets was not provided");
    // An empty optional is a successful answer meaning that no key is stored yet, which differs
    // from the error above.
    return *key_;
  }
  Result<void> store(std::string_view key) override {
    if (broken_) return error("The name org.freedesktop.secrets was not provided");
    *key_ = std::string(key);
    return {};
  }
  [[nodiscard]] std::string describe() const override { return "memory"; }

 private:
  std::shared_ptr<std::optional<std::string>> key_;
  bool broken_;
};

// Each call makes a separate place for a key, empty at first. Two protectors read each other's
// values only when they are given the same one.
auto shared_key() {
  return std::make_shared<std::optional<std::string>>();
}

// The fallback store is broken on purpose: a protect that succeeds here must have put its key into
// `key`.
DataProtector memory_protector(std::shared_ptr<std::optional<std::string>> key) {
  return DataProtector(std::make_unique<MemoryKeyStore>(key),
                       std::make_unique<MemoryKeyStore>(shared_key(), true));
}

class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/zentrova-keys-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempDir() { fs::remove_all(path_); }
  [[nodiscard]] const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(Base64, EncodesAndDecodesTheStandardAlphabetWithPadding) {
  // The last pair tells the standard alphabet from the URL-safe one: FF FE FD splits into the
  // six-bit values 63, 63, 59, 61, which are "//79".
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"\xFF\xFE\xFD", "//79"}};
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(base64_encode(plain), encoded);
    EXPECT_EQ(base64_decode(encoded), plain);
  }
  // In turn: a length that is no multiple of 4, data after the padding, a single character that
  // cannot fill a byte, a character outside the alphabet, a space, and padding at the front.
  for (std::string bad : {"Zg=", "Zg=a", "Z===", "Zm9v!", "Zm 9", "=Zm9"})
    EXPECT_FALSE(base64_decode(bad).has_value()) << bad;
}

TEST(DataProtector, RoundTripsAndEveryValueIsDifferent) {
  auto key = shared_key();
  DataProtector protector = memory_protector(key);
  std::string record = R"({"accessToken":"eyJ…","refreshToken":"r","expiresAt":1700000000})";
  auto first = protector.protect(record);
  auto second = protector.protect(record);
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_NE(first.value(), second.value()) << "a fresh nonce every time";
  EXPECT_EQ(first.value().find("accessToken"), std::string::npos);
  EXPECT_EQ(protector.unprotect(first.value()).value(), record);
  // Empty text is a value like others: it is sealed and comes back as a success holding "", not as
  // an error.
  EXPECT_EQ(protector.unprotect(protector.protect("").value()).value(), "");
  // Another protector over the same stored key reads it too (next start of the app).
  DataProtector later = memory_protector(key);
  EXPECT_EQ(later.unprotect(second.value()).value(), record);
}

TEST(DataProtector, ChangedForeignOrMalformedValuesFailCleanly) {
  DataProtector protector = memory_protector(shared_key());
  std::string good = protector.protect("secret text").value();
  std::string raw = *base64_decode(good);

  // Checks the text as well as the failure, because each kind of bad value has its own message.
  auto expect_failure = [&](const std::string& value, const std::string& text_part) {
    auto result = protector.unprotect(value);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find(text_part), std::string::npos) << result.error();
  };
  // Byte 0 is the format version and byte 1 the key slot, so the changes start at byte 2. One
  // flipped bit anywhere behind that header, up to the last byte, has to be noticed.
  for (size_t at : {size_t{2}, size_t{14}, raw.size() / 2, raw.size() - 1}) {
    std::string changed = raw;
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    expect_failure(base64_encode(changed), "damaged");
  }
  // One byte less still looks like a protected value and fails as damaged; with ten bytes left it
  // is no longer taken for the format at all.
  expect_failure(base64_encode(raw.substr(0, raw.size() - 1)), "damaged");
  expect_failure(base64_encode(raw.substr(0, 10)), "not in the protected format");
  // A record stored as plain JSON is refused by its form, as braces and quotes are not in the
  // Base64 alphabet.
  expect_failure("{\"accessToken\":\"plain\"}", "not Base64");
  std::string other_version = raw;
  other_version[0] = 9;
  expect_failure(base64_encode(other_version), "not in the protected format");
  // The same value under another user's (another store's) key.
  DataProtector foreign = memory_protector(shared_key());
  // The foreign protector needs a key of its own first. Without one, unprotect would report that
  // the key is not available instead of naming another key.
  ASSERT_TRUE(foreign.protect("makes its own key").ok());
  auto by_foreign = foreign.unprotect(good);
  ASSERT_FALSE(by_foreign.ok());
  EXPECT_NE(by_foreign.error().find("another key"), std::string::npos) << by_foreign.error();
}

TEST(DataProtector, FallsBackToAUserOnlyKeyFileWhenNoSecretServiceAnswers) {
  TempDir dir;
  fs::path key_file = dir.path() / "config" / "keys" / "data-protection.key";
  // Each call builds a new protector with a broken, empty keyring, so the key file is the one
  // thing that two of them share.
  auto make = [&] {
    return DataProtector(std::make_unique<MemoryKeyStore>(shared_key(), true),
                         make_key_file_store(key_file));
  };
  DataProtector protector = make();
  auto sealed = protector.protect("tokens");
  ASSERT_TRUE(sealed.ok()) << sealed.error();
  struct stat info {};
  ASSERT_EQ(::stat(key_file.c_str(), &info), 0);
  // The mask drops the file type bits from st_mode and leaves the permissions: read and write for
  // the owner on the file, and below 0700 for its folder.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(key_file.parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(make().unprotect(sealed.value()).value(), "tokens");

  // A value made with the key file stays readable once a Secret Service answers again.
  auto keyring = shared_key();
  // This keyring works but is empty, so the old value can be opened only with the key from the
  // file. Reading it must not depend on which store new values would use.
  DataProtector with_keyring(std::make_unique<MemoryKeyStore>(keyring),
                             make_key_file_store(key_file));
  EXPECT_EQ(with_keyring.unprotect(sealed.value()).value(), "tokens");
  EXPECT_TRUE(with_keyring.protect("x").ok());
  EXPECT_TRUE(keyring->has_value()) << "new values use the Secret Service again";

  // A key file that others can read is not trusted.
  fs::permissions(key_file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // A new protector has to load the key file again and so meets the group-read bit set above.
  auto refused = make().unprotect(sealed.value());
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("only this user can read"), std::string::npos) << refused.error();
}

// Reading must not create a key: a new one could not open the value anyway.
TEST(DataProtector, UnprotectWithoutAStoredKeyFailsAndCreatesNone) {
  // Values made by another installation, under each of the two keys; this one has no key yet.
  DataProtector keyring_maker = memory_protector(shared_key());
  TempDir maker_dir;
  DataProtector file_maker(std::make_unique<MemoryKeyStore>(shared_key(), true),
                           make_key_file_store(maker_dir.path() / "k.key"));
  // The first value is sealed under the keyring's key. The second is sealed under the key file's,
  // because that maker's keyring is broken.
  const std::string values[] = {keyring_maker.protect("a").value(),
                                file_maker.protect("b").value()};

  TempDir dir;
  fs::path key_file = dir.path() / "keys" / "data-protection.key";
  auto keyring = shared_key();
  DataProtector protector(std::make_unique<MemoryKeyStore>(keyring), make_key_file_store(key_file));
  for (const std::string& value : values) {
    auto opened = protector.unprotect(value);
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.error().find("not available"), std::string::npos) << opened.error();
  }
  EXPECT_FALSE(keyring->has_value()) << "no key was made in the keyring";
  EXPECT_FALSE(fs::exists(key_file)) << "no key file was made";
  EXPECT_FALSE(fs::exists(key_file.parent_path())) << "not even its folder";
}

TEST(DataProtector, UnreachableSessionBusUsesTheKeyFile) {
  // A session bus address that leads nowhere: libsecret fails, the fallback takes over.
  const char* real = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  std::string saved = real ? real : "";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zentrova-test-bus", 1);
  // The destructor puts the address back even when an ASSERT leaves the test early. `had` keeps a
  // variable that was unset apart from one that was set but empty.
  struct Restore {
    std::string value;
    bool had;
    ~Restore() {
      if (had) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", value.c_str(), 1);
      } else {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
      }
    }
  } restore{saved, real != nullptr};
  TempDir dir;
  DataProtector protector(make_secret_service_key_store("com.miravel.zentrova.Test", "unreachable"),
                          make_key_file_store(dir.path() / "k.key"));
  auto sealed = protector.protect("tokens");
  ASSERT_TRUE(sealed.ok()) << sealed.error();
  // The file's existence shows that the key went to the fallback.
  EXPECT_TRUE(fs::exists(dir.path() / "k.key"));
  EXPECT_EQ(protector.unprotect(sealed.value()).value(), "tokens");
}

TEST(DataProtector, KeepsItsKeyInTheSecretService) {
  // scripts/test-session starts a keyring daemon on the private session bus and says so here.
  if (!std::getenv("ZENTROVA_TEST_KEYRING"))
    GTEST_SKIP() << "needs the test session's keyring (scripts/test-session)";
  TempDir dir;
  // The process id keeps test runs going on at the same time from sharing one keyring entry.
  std::string purpose = "test-" + std::to_string(::getpid());
  auto make = [&] {
    return DataProtector(make_secret_service_key_store("com.miravel.zentrova.Test", purpose),
                         make_key_file_store(dir.path() / "k.key"));
  };
  auto sealed = make().protect("tokens in the keyring");
  ASSERT_TRUE(sealed.ok()) << sealed.error();
  EXPECT_FALSE(fs::exists(dir.path() / "k.key")) << "the fallback was not needed";
  // This is a second protector, so the key it uses has to come out of the keyring and not out of
  // the first one's memory.
  EXPECT_EQ(make().unprotect(sealed.value()).value(), "tokens in the keyring");
  auto store = make_secret_service_key_store("com.miravel.zentrova.Test", purpose);
  auto key = store->load();
  ASSERT_TRUE(key.ok()) << key.error();
  ASSERT_TRUE(key.value().has_value());
  // The store returns the key itself, 32 bytes, and not a text encoding of it.
  EXPECT_EQ(key.value()->size(), 32u);
}

// libcrypto is loaded with the first use: when it cannot be used, protecting and reading both fail
// with a text that names the library and says why, and no key is made meanwhile.
TEST(DataProtector, ALibcryptoThatCannotBeUsedFailsInWords) {
  DataProtector working = memory_protector(shared_key());
  // Sealed while libcrypto works, so that the read below gets a valid value and has just the
  // library to fail on.
  const std::string sealed = working.protect("tokens").value();
  struct Case {
    std::string library;
    std::string says;
  };
  for (const Case& c : {Case{"libzentrova-no-such-crypto.so.3", "could not be loaded"},
                        // A library that loads but is not libcrypto.
                        Case{"libz.so.1", "lacks the function EVP_CIPHER_CTX_new"}}) {
    SCOPED_TRACE(c.library);
    auto key = shared_key();
    DataProtector protector(std::make_unique<MemoryKeyStore>(key),
                            std::make_unique<MemoryKeyStore>(shared_key(), true), c.library);
    auto protected_text = protector.protect("tokens");
    ASSERT_FALSE(protected_text.ok());
    EXPECT_NE(protected_text.error().find(c.library), std::string::npos) << protected_text.error();
    EXPECT_NE(protected_text.error().find(c.says), std::string::npos) << protected_text.error();
    // The library has to be tried before a key is made and stored; otherwise a failed protect
    // would leave a key behind.
    EXPECT_FALSE(key->has_value()) << "no key is made without the cipher";
    auto read = protector.unprotect(sealed);
    ASSERT_FALSE(read.ok());
    // This protector has no key either, yet the error must name the library rather than the
    // missing key.
    EXPECT_NE(read.error().find(c.library), std::string::npos) << read.error();
  }
}

}  // namespace
}  // namespace zentrova::components
