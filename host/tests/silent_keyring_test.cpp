// Data protection against a Secret Service that owns its bus name and never answers (a keyring
// daemon waiting for an unlock prompt nobody sees). A private session bus is started for this
// process, a second connection claims org.freedesktop.secrets on it and drops every call it gets.
// The protector must answer anyway: through the key file, or with an error that names the silence.

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "common/base64.h"
#include "common/gobject_ptr.h"
#include "components/protection.h"

namespace zentrova::components {
namespace {

namespace fs = std::filesystem;
using platform::make_key_file_store;
using platform::make_secret_service_key_store;

// Takes every method call addressed to this connection and never answers it.
GDBusMessage* swallow_calls(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer) {
  if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
    g_object_unref(message);
    return nullptr;
  }
  return message;
}

class SilentSecretService {
 public:
  SilentSecretService() {
    // Points DBUS_SESSION_BUS_ADDRESS of this process at a bus of its own.
    g_test_dbus_up(bus_.get());
    GError* failure = nullptr;
    owner_ = adopt(g_dbus_connection_new_for_address_sync(
        g_test_dbus_get_bus_address(bus_.get()),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &failure));
    GErrorPtr connect_failure(failure);
    if (!owner_) {
      problem_ = connect_failure->message;
      return;
    }
    g_dbus_connection_add_filter(owner_.get(), swallow_calls, nullptr, nullptr);
    // RequestName with DO_NOT_QUEUE (4): reply 1 means this connection is the primary owner.
    GVariant* reply = g_dbus_connection_call_sync(
        owner_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", "org.freedesktop.secrets", 4U), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &failure);
    GErrorPtr request_failure(failure);
    if (!reply) {
      problem_ = request_failure->message;
      return;
    }
    guint32 owned = 0;
    g_variant_get(reply, "(u)", &owned);
    g_variant_unref(reply);
    if (owned != 1) problem_ = "the stub could not own org.freedesktop.secrets";
  }
  SilentSecretService(const SilentSecretService&) = delete;
  SilentSecretService& operator=(const SilentSecretService&) = delete;
  SilentSecretService(SilentSecretService&&) = delete;
  SilentSecretService& operator=(SilentSecretService&&) = delete;
  ~SilentSecretService() {
    if (owner_) g_dbus_connection_close_sync(owner_.get(), nullptr, nullptr);
    owner_.reset();
    // stop, not down: libsecret keeps its cached session connection until the process ends.
    g_test_dbus_stop(bus_.get());
  }

  /// Empty when the silent service is in place; otherwise why not.
  [[nodiscard]] const std::string& problem() const { return problem_; }

 private:
  GObjectPtr<GTestDBus> bus_{g_test_dbus_new(G_TEST_DBUS_NONE)};
  GObjectPtr<GDBusConnection> owner_;
  std::string problem_;
};

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/zentrova-silent-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  TempDir(TempDir&&) = delete;
  TempDir& operator=(TempDir&&) = delete;
  ~TempDir() { fs::remove_all(path_); }
  [[nodiscard]] const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Not a pass/fail timing: the figure goes to the log for the record.
template <typename F>
auto timed(const char* what, F&& call) {
  auto start = std::chrono::steady_clock::now();
  auto result = call();
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%s answered after %.2f s\n", what, took.count());
  return result;
}

TEST(SilentSecretService, ProtectionAnswersThroughTheKeyFileAndSaysWhy) {
  SilentSecretService silent;
  ASSERT_EQ(silent.problem(), "");
  TempDir dir;
  fs::path key_file = dir.path() / "keys" / "data-protection.key";
  DataProtector protector(make_secret_service_key_store("com.miravel.zentrova.Test", "silent"),
                          make_key_file_store(key_file));

  auto sealed = timed("protect", [&] { return protector.protect("tokens"); });
  ASSERT_TRUE(sealed.ok()) << sealed.error();
  EXPECT_TRUE(fs::exists(key_file)) << "the key went to the key file";
  // The next save does not ask the silent service again; the value reads back from the file key.
  auto again = timed("second protect", [&] { return protector.protect("newer tokens"); });
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(protector.unprotect(again.value()).value(), "newer tokens");
}

TEST(SilentSecretService, EachCallEndsWithAnErrorThatNamesTheSilence) {
  SilentSecretService silent;
  ASSERT_EQ(silent.problem(), "");
  // The key store alone, as the protector sees it: load and store both give up.
  auto store = make_secret_service_key_store("com.miravel.zentrova.Test", "silent",
                                             std::chrono::milliseconds(1500));
  auto loaded = timed("load", [&] { return store->load(); });
  ASSERT_FALSE(loaded.ok());
  EXPECT_NE(loaded.error().find("did not answer within 1500 ms"), std::string::npos)
      << loaded.error();
  auto stored = timed("store", [&] { return store->store(std::string(32, 'k')); });
  ASSERT_FALSE(stored.ok());
  EXPECT_NE(stored.error().find("did not answer"), std::string::npos) << stored.error();

  // A value whose key lives in the Secret Service cannot be read now: a clear error, no wait
  // without end, and the protector stays usable.
  TempDir dir;
  DataProtector protector(make_secret_service_key_store("com.miravel.zentrova.Test", "silent",
                                                        std::chrono::milliseconds(1500)),
                          make_key_file_store(dir.path() / "k.key"));
  std::string made_with_keyring(2 + 12 + 16 + 4, '\0');
  made_with_keyring[0] = 1;  // format version 1, key slot 0 (the Secret Service)
  auto opened =
      timed("unprotect", [&] { return protector.unprotect(base64_encode(made_with_keyring)); });
  ASSERT_FALSE(opened.ok());
  EXPECT_NE(opened.error().find("not available"), std::string::npos) << opened.error();
  EXPECT_NE(opened.error().find("did not answer"), std::string::npos) << opened.error();
}

}  // namespace
}  // namespace zentrova::components
