#include "booking/ReserveOrderSteps.h"

#include "app/session/SessionRecord.h"
#include "app/ui/Screens.h"
#include "app/util/Selvaro.h"
#include "booking/SLReserveBaseViewController.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"

namespace selvaro {

void ReserveOrderSteps::quote(const std::string& pnum, const std::string& pnum2) {
  auto form = form_.lock();
  if (!form) return;
  Selvaro::sharedInstance().showUIPromptMessage(kCountingPrice, true);
  // Only the latest count's quote may reach the total: an earlier reply still on its way is dropped.
  dropQuoteReply();
  countPrice_ = std::make_shared<SLCountPriceService>();
  countPrice_->setDelegate(std::static_pointer_cast<BaseServiceDelegate>(form));
  std::string username = SessionRecord::username();
  std::string token = SessionRecord::token();
  std::string nonce = SessionRecord::nonce();
  countPrice_->postCountPriceDress(
      {{"username", username}, {"token", token}, {"sid", form->id()}, {"pnum", pnum}, {"pnum2", pnum2}},
      {username, token, nonce, form->id(), pnum, pnum2});
}

void ReserveOrderSteps::dropQuoteReply() {
  if (countPrice_) countPrice_->setDelegate({});
}

bool ReserveOrderSteps::submit(Params fields) {
  auto form = form_.lock();
  // One order per tap that got through: a second tap while the first waits would book twice.
  if (!form || isSubmitting()) return false;
  auto service = std::make_shared<SLOrderAddService>();
  service->setDelegate(std::static_pointer_cast<BaseServiceDelegate>(form));
  fields["username"] = SessionRecord::username();
  fields["token"] = SessionRecord::token();
  SignatureArray array;
  for (const auto& [name, value] : fields) array.push_back(value);
  array.push_back(SessionRecord::nonce());
  orderAdd_ = service;
  service->postOrderAddDress(fields, array);
  Selvaro::sharedInstance().showUIPromptMessage(kOrdering, true);
  return true;
}

void ReserveOrderSteps::openPayScreen(const Value& reply, bool hidePrompts) {
  auto form = form_.lock();
  if (!form) return;
  TextField::endEditing(*form->view());
  const Value* id = getMember(reply, "id");
  const Value* type = getMember(reply, "type");
  std::string orderId = id ? textOf(*id) : std::string();
  std::string orderType = type ? textOf(*type) : std::string();
  payPending_ = true;
  // The form is held until the pay screen is on its way, as the platform's delayed block holds it; the steps live
  // as long as their form.
  RunLoop::main().postAfter(kPayDelay, [this, form, orderId, orderType, hidePrompts] {
    payPending_ = false;
    if (hidePrompts) Selvaro::sharedInstance().hideAllUIPromptMessage(true);
    auto pay = Screens::make(screens::Pay{orderId, orderType});
    if (auto nav = form->navigationController(); nav && pay) nav->pushViewController(pay, true);
  });
}

}  // namespace selvaro
