#include "app/api/SLbaseService.h"

#include <algorithm>

#include "app/api/CPHTTPRequestManager.h"
#include "app/api/Signature.h"
#include "app/util/Selvaro.h"
#include "net/HttpBodies.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/loop/RunLoop.h"

namespace selvaro {

namespace {

constexpr const char* kLoginViewOccur = "login_view_occur";
constexpr const char* kNotificationFailed = "NOTIFICATION_FAILED";

// err_code as the text it is compared as: a number by its decimal text; absent when missing or null.
std::optional<std::string> errCodeOf(const Value& reply) {
  const Value* code = getMember(reply, "err_code");
  if (code == nullptr || !(code->is_string() || isJsonNumber(*code) || code->is_boolean())) return std::nullopt;
  return textOf(*code);
}

// err_msg when the reply carries one as text (a number reads as its text).
std::optional<std::string> errMsgOf(const Value& reply) {
  const Value* msg = getMember(reply, "err_msg");
  if (msg == nullptr || !(msg->is_string() || isJsonNumber(*msg) || msg->is_boolean())) return std::nullopt;
  return textOf(*msg);
}

void toast(const std::string& text) { Selvaro::sharedInstance().showUIPromptJustMessage(text, true); }
void hideAllHuds() { Selvaro::sharedInstance().hideAllUIPromptMessage(true); }

void sessionExpired(const Value& reply) {
  toast(errMsgOf(reply).value_or(""));
  NotificationCenter::defaultCenter().post(kLoginViewOccur);
}

}  // namespace

std::string SLbaseService::userApiUrl(const std::string& path) { return Settings::shared().userApiBase() + path; }

Params SLbaseService::signedParams(const Params& params, const SignatureArray& array) {
  Params copy = params;
  copy["signature"] = signatureOf(array);
  return copy;
}

std::shared_ptr<SLbaseService> SLbaseService::sharedInstanceSlot(
    const std::function<std::shared_ptr<SLbaseService>()>& make) {
  static std::shared_ptr<SLbaseService> shared = make();
  return shared;
}

void SLbaseService::keep(std::unique_ptr<HttpRequestHandle> handle) {
  // A long-lived service sends many requests: the handles of those answered go, once the list has doubled, so
  // that keeping costs no scan per request.
  if (pending_.size() >= pruneAt_) {
    std::erase_if(pending_, [](const auto& kept) { return kept->finished(); });
    pruneAt_ = std::max<size_t>(16, pending_.size() * 2);
  }
  if (handle) pending_.push_back(std::move(handle));
}

void SLbaseService::postAPII(const std::string& path, const SignatureArray& array, const Params& params) {
  postAPI(path, params, array);
}

void SLbaseService::postAPI(const std::string& path, const Params& params, const SignatureArray& array) {
  Params fields = signedParams(params, array);
  // The reply handlers, not the caller, keep the service alive until the reply has been handled.
  auto self = shared_from_this();
  CPHTTPRequestManager manager(CPHTTPRequestManager::formReplyTypes());
  manager.setSentAtMostOnce(changesServer());
  keep(manager.POST(
      userApiUrl(path), FormFields(fields.begin(), fields.end()),
      [self](const Value& reply) { self->handleEnvelope(reply); },
      [self](const ServiceError& error) {
        hideAllHuds();
        self->processResponseObjectFailed(error);
      }));
}

void SLbaseService::handleEnvelope(const Value& reply) {
  auto code = errCodeOf(reply);
  if (code == "0") {
    static const Value kNoData;
    const Value* data = getMember(reply, "data");
    processResponseObject(data ? *data : kNoData);  // both sides lvalues: the payload is not copied
    return;
  }
  if (code == "102") {
    sessionExpired(reply);
    processResponseError(reply);
    return;
  }
  hideAllHuds();
  // A reply without a code is an error too; its message, when it has one, is shown like any other.
  std::optional<std::string> msg = errMsgOf(reply);
  if (msg)
    NotificationCenter::defaultCenter().post(kNotificationFailed, *msg);
  else
    NotificationCenter::defaultCenter().post(kNotificationFailed);
  if (msg && *msg != "参数丢失" && *msg != "参数不完整" && msg->find("非法") == std::string::npos) toast(*msg);
  processResponseError(reply);
}

void SLbaseService::updatePicAndGetUrl(const std::string& imagePath, const std::string& uploadUrl,
                                       const Params& params, const SignatureArray& array) {
  Params fields = signedParams(params, array);
  auto field = [&](const char* name) {
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
  };
  // Exactly these four parts: the server takes nothing else from an upload.
  std::vector<MultipartPart> parts;
  parts.push_back({"avatar", "avatar.png", "image/png/jpg", Files::readPrivate(imagePath).value_or("")});
  parts.push_back({"username", "", "", field("username")});
  parts.push_back({"signature", "", "", field("signature")});
  parts.push_back({"token", "", "", field("token")});
  auto self = shared_from_this();
  CPHTTPRequestManager manager(CPHTTPRequestManager::uploadReplyTypes());
  manager.setSentAtMostOnce(changesServer());
  keep(manager.POSTMultipart(
      uploadUrl, std::move(parts),
      [self](const Value& reply) {
        hideAllHuds();
        self->handleUploadReply(reply);
      },
      [self](const ServiceError& error) {
        hideAllHuds();
        self->processResponseObjectFailed(error);
      }));
}

void SLbaseService::handleUploadReply(const Value& reply) {
  auto code = errCodeOf(reply);
  if (code == "0") {
    processResponseObject(reply);
    return;
  }
  if (code == "102") {
    sessionExpired(reply);
    processResponseError(reply);
    return;
  }
  auto msg = errMsgOf(reply);
  if (msg && *msg != "参数丢失") toast(*msg);
  processResponseError(reply);
}

void SLbaseService::getAPI(const std::string& url) {
  auto self = shared_from_this();
  CPHTTPRequestManager manager(CPHTTPRequestManager::formReplyTypes());
  keep(manager.GET(
      url,
      [self](const Value& reply) {
        hideAllHuds();
        self->processResponseObject(reply);
      },
      [self](const ServiceError& error) {
        hideAllHuds();
        self->processResponseObjectFailed(error);
      }));
}

void SLbaseService::downLoadingPic(const std::string& url) {
  auto self = shared_from_this();
  HttpRequest request = makeGet(url);
  keep(HttpTransport::shared()->send(std::move(request), [self](HttpResponse response) {
    hideAllHuds();
    if (!response.transportOk() || response.status < 200 || response.status > 299) return;
    self->onResponseDownloadingPicSuccess(response.body);
  }));
}

void SLbaseService::processResponseObject(const Value&) {}

void SLbaseService::processResponseObjectFailed(const ServiceError&) {
  toast(kNetworkMessage);
  RunLoop::main().postAfter(1.5, [] { Selvaro::sharedInstance().hideAllUIPromptMessage(true); });
}

void SLbaseService::processResponseError(const Value&) {}

void SLbaseService::onResponseDownloadingPicSuccess(const std::string&) {}

void SLbaseService::forwardFailure(const ServiceError& error) {
  auto target = delegate();
  if (auto* receiver = answering<OnResponseFailed>(target)) receiver->onResponseFailed(error);
}

void SLbaseService::showWaiting(const char* text) { Selvaro::sharedInstance().showUIPromptMessage(text, true); }
void SLbaseService::hideAllPrompts() { hideAllHuds(); }
void SLbaseService::showConfirmation(const char* text) { toast(text); }

}  // namespace selvaro
