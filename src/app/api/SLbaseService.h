#pragma once
// The base of every user-API endpoint service: signs a parameter dictionary, posts it as a form, reads the
// reply envelope, handles session expiry and server errors itself, and hands only the payload to the
// subclass's processResponseObject. Also the multipart avatar upload, a GET of an absolute URL and a raw
// image download. A pending request keeps its service alive until the reply has been handled.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/api/BaseServiceDelegate.h"
#include "net/HttpTransport.h"
#include "platform/foundation/Value.h"

namespace selvaro {

// A request's fields; every value a text. Sorted by name, as the form writer sends them.
using Params = std::map<std::string, std::string>;
using SignatureArray = std::vector<std::string>;

class SLbaseService : public std::enable_shared_from_this<SLbaseService> {
 public:
  SLbaseService() = default;
  virtual ~SLbaseService() = default;
  SLbaseService(const SLbaseService&) = delete;
  SLbaseService& operator=(const SLbaseService&) = delete;

  // All on the main thread.
  void postAPII(const std::string& path, const SignatureArray& array, const Params& params);
  void updatePicAndGetUrl(const std::string& imagePath, const std::string& uploadUrl, const Params& params,
                          const SignatureArray& array);
  void getAPI(const std::string& url);
  void downLoadingPic(const std::string& url);
  void postAPI(const std::string& path, const Params& params, const SignatureArray& array);

  // Hooks: the base does nothing with a payload and shows the network message on a failure.
  virtual void processResponseObject(const Value& payload);
  virtual void processResponseObjectFailed(const ServiceError& error);
  // After the base has handled an error reply (any code but "0") of a form post or the upload; by default
  // nothing more happens. For services whose screen must leave a waiting state on such a reply.
  virtual void processResponseError(const Value& reply);
  // The raw bytes of downLoadingPic; only the avatar service answers it.
  virtual void onResponseDownloadingPicSuccess(const std::string& bytes);
  // Whether the service's posts and uploads change something on the server (an account, an order, a payment, a
  // review...): those reach it at most once, never sent again by the transport on a new connection.
  virtual bool changesServer() const { return false; }

  std::shared_ptr<BaseServiceDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<BaseServiceDelegate> d) { delegate_ = std::move(d); }

  // One service shared by the whole hierarchy, created as T on the first call; safe under concurrent calls.
  template <typename T>
  static std::shared_ptr<SLbaseService> instance() {
    return sharedInstanceSlot([] { return std::shared_ptr<SLbaseService>(std::make_shared<T>()); });
  }

  // The text a failed request shows.
  static constexpr const char* kNetworkMessage = "请求错误,请检查您的网络!";

 protected:
  // The success path every endpoint service shares: hide the HUDs (unless told not to); then, only when the
  // delegate is set and answers I, build the reply object, show the confirmation toast, and send the callback.
  // A delegate that lacks the callback gets neither the object nor the toast.
  template <typename I, typename Arg, typename Build>
  void answer(void (I::*callback)(Arg), Build&& build, const char* confirmation = nullptr, bool hideHuds = true) {
    if (hideHuds) hideAllPrompts();
    auto target = delegate();
    if (!target) return;
    I* receiver = answering<I>(target);
    if (receiver == nullptr) return;
    auto object = build();
    if (confirmation != nullptr) showConfirmation(confirmation);
    (receiver->*callback)(object);
  }
  // The failure path of the services that hand a failure to the screen without a message.
  void forwardFailure(const ServiceError& error);
  // The spinner a request shows while it runs.
  static void showWaiting(const char* text);
  static void hideAllPrompts();
  static void showConfirmation(const char* text);

  // The user-API URL of a path, from the settings.
  static std::string userApiUrl(const std::string& path);
  // The caller's params with "signature" computed from the array (replacing any given one).
  static Params signedParams(const Params& params, const SignatureArray& array);

 private:
  static std::shared_ptr<SLbaseService> sharedInstanceSlot(const std::function<std::shared_ptr<SLbaseService>()>& make);
  void handleEnvelope(const Value& reply);
  void handleUploadReply(const Value& reply);
  void keep(std::unique_ptr<HttpRequestHandle> handle);

  std::weak_ptr<BaseServiceDelegate> delegate_;
  std::vector<std::unique_ptr<HttpRequestHandle>> pending_;
  size_t pruneAt_ = 16;
};

}  // namespace selvaro
