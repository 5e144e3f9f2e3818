#pragma once
// One product as a page of the mobile web site, with a native top bar and the booking bar "立即预定": the single
// way from the catalogue into booking. Openers create it, setId and setTheme, then push it.

#include <memory>
#include <string>

#include "app/api/services/CatalogueServices.h"
#include "app/ui/SLBaseViewController.h"
#include "platform/ui/WebView.h"

namespace selvaro {

class Button;
class LoadingIndicator;

class SLWebViewController : public SLBaseViewController, public WebViewDelegate, public OnResponseSuccess {
 public:
  ~SLWebViewController() override;

  void setId(const std::string& id) { id_ = id; }
  const std::string& id() const { return id_; }
  void setTheme(const std::string& theme) { theme_ = theme; }
  const std::string& theme() const { return theme_; }

  void viewDidLoad() override;
  void viewDidDisappear(bool animated) override;

  // "返回": one page back in the web view's history, unless there is none or the mobile home page is shown;
  // then the screen is popped.
  void backAction();
  // "关闭": pops the screen.
  void closeAction();
  // "立即预定": asks the user API for the product's type.
  void getOrderType();
  // Opens the booking form that takes the current theme.
  void payAtNow();

  // The page address of a product id.
  static std::string pageAddress(const std::string& id);
  // The product id an address names, or the current one when it names none.
  static std::string idFromAddress(const std::string& address, const std::string& current);

  // WebViewDelegate
  bool shouldStartLoadWithRequest(WebView& webView, const std::string& url, WebNavigationType type) override;
  void didFinishLoad(WebView& webView) override;
  void didFailLoadWithError(WebView& webView, const std::string& error) override;

  // OnResponseSuccess: the /service/order reply.
  void onResponseSuccess(const ServiceResult& result) override;

  std::shared_ptr<WebView> webView() const { return webView_; }
  std::shared_ptr<Button> closeBtn() const { return closeBtn_; }
  std::shared_ptr<Button> reserveBtn() const { return reserveBtn_; }
  std::shared_ptr<SLReserveOrderService> reserveOrder() const { return reserveOrder_; }

  static constexpr const char* kTitle = "行程详情";
  static constexpr const char* kLoadingText = "正在加载..";
  static constexpr const char* kReserveText = "立即预定";

 private:
  void buildTopBar();
  void addReserveBar();
  void hideLoader();

  std::string id_;
  std::string theme_;
  std::shared_ptr<WebView> webView_;
  std::shared_ptr<Button> closeBtn_;
  std::shared_ptr<View> reserveBar_;
  std::shared_ptr<Button> reserveBtn_;
  std::shared_ptr<LoadingIndicator> loader_;
  std::shared_ptr<SLReserveOrderService> reserveOrder_;
};

}  // namespace selvaro
