#include "app/ui/login/SLTestLoginViewController.h"

#include "platform/ui/Button.h"

namespace selvaro {

void SLTestLoginViewController::addChoices(View& view) {
  view.addSubview(divider(260));
  auto account = wideButton("青枞账号登录", 300);
  account->addTarget(selfAs<SLLoginChooser>(), &SLLoginChooser::pressLoginSelvaro);
  view.addSubview(account);
}

}  // namespace selvaro
