// Downloads go through the window library's HTTP client, which needs the
// library's application object; a console one is enough (sockets start
// themselves on first use). A test program that downloads registers this
// once:
//
//   testing::Environment* const kWx = testing::AddGlobalTestEnvironment(new WxTestEnvironment);
#ifndef LM_TESTS_VRML_SYSTEM_WXTESTENVIRONMENT_H
#define LM_TESTS_VRML_SYSTEM_WXTESTENVIRONMENT_H

#include <gtest/gtest.h>
#include <wx/init.h>

#include <memory>

class WxTestEnvironment : public testing::Environment {
public:
  void SetUp() override {
    init_ = std::make_unique<wxInitializer>();
    ASSERT_TRUE(init_->IsOk());
  }
  void TearDown() override { init_.reset(); }

private:
  std::unique_ptr<wxInitializer> init_;
};

#endif
