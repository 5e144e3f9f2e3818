#pragma once
// A city home on the application's navigation stack over the fake transport: a plain base screen as the root,
// optionally another screen between, then the home. Requests are found by path and answered with a success
// envelope around the given data.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/models/SLCountryInfoModel.h"
#include "app/ui/SLBaseNavController.h"
#include "app/ui/SLBaseViewController.h"
#include "catalogue/SLHomeViewController.h"
#include "net/HttpBodies.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Window.h"
#include "support/AppHarness.h"

namespace selvaro {

class HomeScreen {
 public:
  HomeScreen() { Settings::shared().set("signing_salt", kSalt); }

  // The stack's root, then the given screens (without animation), ready for a home.
  void showStack(std::vector<std::shared_ptr<ViewController>> between = {}) {
    root = ViewController::create<SLBaseViewController>();
    nav = ViewController::create<SLBaseNavController>(root);
    app.window()->setRootViewController(nav);
    app.window()->makeKeyAndVisible();
    for (auto& vc : between) nav->pushViewController(vc, false);
    app.runUntilIdle();
  }
  // As the city selection opens one: the city set before the push.
  std::shared_ptr<SLHomeViewController> pushPicked(const Value& city) {
    if (!nav) showStack();
    home = ViewController::create<SLHomeViewController>();
    auto model = std::make_shared<SLCountryInfoModel>();
    model->setAttributes(city);
    home->setCountry_info(model);
    nav->pushViewController(home, false);
    app.runUntilIdle();
    return home;
  }
  // As the start screen opens one: location started before the push. The loop is not run yet.
  std::shared_ptr<SLHomeViewController> pushLocated() {
    if (!nav) showStack();
    home = ViewController::create<SLHomeViewController>();
    home->startLocation();
    nav->pushViewController(home, false);
    return home;
  }

  // Indices (into the fake transport's list) of the requests to a user-API path, in order.
  std::vector<size_t> sent(const std::string& path) {
    std::vector<size_t> out;
    auto all = app.fake().requests();
    const std::string url = Settings::shared().userApiBase() + path;
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].url == url) out.push_back(i);
    return out;
  }
  FormFields form(size_t index) { return formDecode(app.fake().request(index).body); }
  void reply(size_t index, const Value& data) {
    Value envelope = {{"err_code", "0"}, {"err_msg", ""}, {"data", data}};
    app.fake().respond(index, HttpResponse{200, "application/json", envelope.dump(), ""});
    app.runUntilIdle();
  }
  // Answers the latest request to the path.
  void replyLatest(const std::string& path, const Value& data) {
    auto all = sent(path);
    ASSERT_FALSE(all.empty()) << path;
    reply(all.back(), data);
  }

  static Value themeOf(std::vector<std::string> codes, const std::string& image = "http://img.test/back.jpg") {
    return {{"theme", codes}, {"image", image}};
  }
  static Value groups(int n, int productsEach = 2) {
    Value out = Value::array();
    for (int g = 0; g < n; ++g) {
      Value products = Value::array();
      for (int p = 0; p < productsEach; ++p)
        products.push_back({{"id", std::to_string(100 * (g + 1) + p)},
                            {"title", "产品" + std::to_string(p)},
                            {"price", "99"},
                            {"star", "4"},
                            {"sellnum", "7"}});
      out.push_back({{"name", "线路" + std::to_string(g)},
                     {"name_en", "tag" + std::to_string(g)},
                     {"descx", "说明"},
                     {"pic", "http://img.test/g.jpg"},
                     {"nums", std::to_string(productsEach)},
                     {"product", products}});
    }
    return out;
  }
  static Value carpools(int n) {
    Value out = Value::array();
    for (int i = 0; i < n; ++i)
      out.push_back({{"id", "c" + std::to_string(i)},
                     {"title", "拼车" + std::to_string(i)},
                     {"date", "2024-05-01"},
                     {"price", "120"},
                     {"nums", "2"},
                     {"end_time", "2024-04-28"},
                     {"pic", "http://img.test/c.jpg"}});
    return out;
  }

  static constexpr const char* kSalt = "Salt~9";

  AppHarness app;
  Inspector inspector;
  std::shared_ptr<SLBaseViewController> root;
  std::shared_ptr<SLBaseNavController> nav;
  std::shared_ptr<SLHomeViewController> home;
};

class HomeTest : public ::testing::Test, public HomeScreen {};

template <class T>
std::shared_ptr<T> as(const std::shared_ptr<ViewController>& vc) {
  return std::dynamic_pointer_cast<T>(vc);
}

}  // namespace selvaro
