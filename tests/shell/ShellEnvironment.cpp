// Window tests need a QApplication and the text engine; one for the run, in
// a private home so that settings, templates and safe copies stay inside it.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "shell/TextEngine.h"

namespace {

class TShellEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The home folder is named by process id, and every XDG variable below points inside it, so a
    // run never touches the real user's files.
    std::filesystem::path home = std::filesystem::temp_directory_path() / ("korvelin-shell-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home / "run");
    // The runtime folder gets owner-only permissions, as XDG runtime directories are required to
    // have.
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv("XDG_STATE_HOME", (home / ".local/state").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (home / "Documents").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    home_ = home;
    // If another global environment already created the application, app_ stays empty and
    // CreateTextEngine receives null.
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "test_shell";
      static char* argv[] = {name, nullptr};
      app_ = std::make_unique<QApplication>(argc, argv);
    }
    CreateTextEngine(app_.get());
  }
  void TearDown() override {
    // The engine goes before the application it was given. remove_all takes an error_code so a
    // leftover file can't throw during teardown.
    DestroyTextEngine();
    app_.reset();
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }

 private:
  std::unique_ptr<QApplication> app_;
  std::filesystem::path home_;
};

[[maybe_unused]] ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new TShellEnvironment);

}  // namespace
