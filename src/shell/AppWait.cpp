#include "shell/AppWait.h"

#include "app/session/SLThirdSDKModel.h"

namespace selvaro {

AppWait::Kind AppWait::now() {
  const auto& flow = SLThirdSDKModel::sharedInstance();
  // A sign-in takes only the answer of its own kind while the chooser that asked is there and its flow still runs
  // (a later button changes the flow); a payment result reaches only a pay screen that still waits in its flow.
  const bool signingIn = flow.awaitedSignIn == flow.sdkType && !flow.awaitedBy.expired();
  switch (flow.sdkType) {
    case SLThirdSDKModel::kWeChatLogin:
      return signingIn ? Kind::WeChatSignIn : Kind::None;
    case SLThirdSDKModel::kQQLogin:
      return signingIn ? Kind::QqSignIn : Kind::None;
    case SLThirdSDKModel::kWeiboLogin:
      return signingIn ? Kind::WeiboSignIn : Kind::None;
    case SLThirdSDKModel::kAlipay:
      return flow.paymentAwaited() ? Kind::Alipay : Kind::None;
    case SLThirdSDKModel::kWeChatPay:
      return flow.paymentAwaited() ? Kind::WeChatPay : Kind::None;
    default:
      return Kind::None;
  }
}

const char* AppWait::name(Kind kind) {
  switch (kind) {
    case Kind::WeChatSignIn:
      return "WeChat sign-in";
    case Kind::QqSignIn:
      return "QQ sign-in";
    case Kind::WeiboSignIn:
      return "Weibo sign-in";
    case Kind::Alipay:
      return "Alipay";
    case Kind::WeChatPay:
      return "WeChat Pay";
    case Kind::None:
      break;
  }
  return "";
}

}  // namespace selvaro
