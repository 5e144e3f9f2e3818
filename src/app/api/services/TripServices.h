#pragma once
// Endpoint services of the trips: order lists, detail, cancel, confirm, review, and the avatar.

#include "app/api/services/PayloadService.h"

namespace selvaro {

// A request that shows its waiting text before it is posted.
#define SELVARO_WAITING_POST(method, path, waiting)                        \
  void method(const Params& params, const SignatureArray& array) {         \
    showWaiting(waiting);                                                  \
    postAPII(path, array, params);                                         \
  }

// An error reply reaches the screen as a failure too, for the screens that wait on these services (a list that
// stays loading, an avatar shown before it is stored); the base has already shown its message.
#define SELVARO_ERROR_REPLY_AS_FAILURE                                                \
  void processResponseError(const Value& reply) override {                            \
    forwardFailure(ServiceError{200, "error reply " + getString(reply, "err_code")}); \
  }

class SLTravelListService : public SuccessPayloadService {
 public:
  SELVARO_WAITING_POST(TravelListPost, "/order/olist", "加载中...")
  void processResponseObjectFailed(const ServiceError& error) override { forwardFailure(error); }
  SELVARO_ERROR_REPLY_AS_FAILURE
};

class SLTravelListOldService
    : public PayloadService<OnResponseListOrderSuccess, &OnResponseListOrderSuccess::onResponseListOrderSuccess> {
 public:
  SELVARO_WAITING_POST(TravelListOldPost, "/order/clist", "加载中...")
  void processResponseObjectFailed(const ServiceError& error) override {
    hideAllPrompts();
    forwardFailure(error);
  }
  SELVARO_ERROR_REPLY_AS_FAILURE
};

class SLTravelDetailsService : public SuccessPayloadService {
 public:
  void getTravelDetails(const Params& params, const SignatureArray& array) {
    showWaiting("加载中...");
    postAPII("/order/detail", array, params);
  }
};

class SLCancelService : public SLbaseService {
 public:
  void cancelTheOrder(const SignatureArray& array, const Params& params) {
    showWaiting("取消中...");
    postAPII("/order/cannel", array, params);
  }
  bool changesServer() const override { return true; }
  // The screens only need to know that the cancel went through, so the payload is not read.
  void processResponseObject(const Value& payload) override;
  void processResponseObjectFailed(const ServiceError& error) override { forwardFailure(error); }
};

class SLPayVerifyService : public SLbaseService {
 public:
  void payVerify(const SignatureArray& array, const Params& params) {
    showWaiting("付款中...");
    postAPII("/order/confirm", array, params);
  }
  bool changesServer() const override { return true; }
  void processResponseObject(const Value& payload) override {
    answer(&OnResponsePayVerifySuccess::onResponsePayVerifySuccess,
           [&payload] { return ServiceResult::ofPayload(payload); }, "确认成功！");
  }
};

class SLPingjiaService
    : public PayloadService<OnResponseDownPingjiaSuccess, &OnResponseDownPingjiaSuccess::onResponseDownPingjiaSuccess> {
 public:
  SELVARO_WAITING_POST(postPingjia, "/order/review", "评价中...")
  bool changesServer() const override { return true; }
};

class SLUpdateAvatarService : public SLbaseService {
 public:
  void editAvatar(const SignatureArray& array, const Params& params) {
    showWaiting("上传中...");
    postAPII("/user/avatar", array, params);
  }
  bool changesServer() const override { return true; }
  void processResponseObject(const Value& payload) override {
    answer(&OnResponseEditPicAvatarSuccess::onResponseEditPicAvatarSuccess,
           [&payload] { return ServiceResult::ofPayload(payload); }, "头像更新成功！");
  }
  void processResponseObjectFailed(const ServiceError& error) override { forwardFailure(error); }
  SELVARO_ERROR_REPLY_AS_FAILURE
};

// Uploads the avatar image and downloads it again; the base hides the HUDs of both before they arrive here.
class SLupdatePicService : public SLbaseService {
 public:
  void updateAndGetUrl(const std::string& imagePath, const std::string& uploadUrl, const Params& params,
                       const SignatureArray& array) {
    showWaiting("上传中...");
    updatePicAndGetUrl(imagePath, uploadUrl, params, array);
  }
  bool changesServer() const override { return true; }
  void getAvatarPic(const std::string& imageUrl) { downLoadingPic(imageUrl); }

  void processResponseObject(const Value& reply) override {
    answer(&OnResponseUpdatePicSuccess::onResponseUpdatePicSuccess,
           [&reply] { return ServiceResult::ofPayload(reply); }, nullptr, false);
  }
  void processResponseObjectFailed(const ServiceError& error) override { forwardFailure(error); }
  SELVARO_ERROR_REPLY_AS_FAILURE
  void onResponseDownloadingPicSuccess(const std::string& bytes) override {
    answer(&OnResponseDownloadPicSuccess::onResponseDownloadPicSuccess, [&bytes] { return bytes; }, nullptr, false);
  }
};

#undef SELVARO_WAITING_POST
#undef SELVARO_ERROR_REPLY_AS_FAILURE

}  // namespace selvaro
