// Widget tests need a QApplication; one for the run.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace {

class TQtWidgetsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // argc and argv are static because QApplication keeps referring to them after SetUp returns.
    static int argc = 1;
    static char name[] = "test_shell";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  // The application is destroyed in TearDown, after the last widget test has run.
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new TQtWidgetsEnvironment);

}  // namespace
