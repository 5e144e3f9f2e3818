#pragma once
// "查看我的旅行": every order of the signed-in traveller, grouped by date, each as a card with its state and the
// one action it allows (pay, cancel, confirm the service, review, contact the driver), under a header with the
// avatar (pick a new one, or log out), the user name and a shortcut home. Connects the chat once per login and
// keeps the unread badges current.
//
// Created with create<> and pushed; it asks for the orders as it loads.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/api/BaseServiceDelegate.h"
#include "app/api/SLbaseService.h"
#include "app/ui/SLBaseViewController.h"
#include "platform/device/ImagePickerController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableViewProtocols.h"
#include "sdk/im/ImClient.h"
#include "trips/list/SLTravelListCell.h"
#include "trips/list/TravelListData.h"

namespace selvaro {

class ImageView;
class Label;
class SLCancelService;
class SLPayVerifyService;
class SLTravelListOldService;
class SLTravelListService;
class SLUpdateAvatarService;
class SLupdatePicService;
class TableView;

class SLCheckTravelMainViewController : public SLBaseViewController,
                                        public TableViewDataSource,
                                        public TableViewDelegate,
                                        public AlertViewDelegate,
                                        public ActionSheetDelegate,
                                        public ImagePickerControllerDelegate,
                                        public ImReceiveMessageDelegate,
                                        public SLTravelListCellDelegate,
                                        public OnResponseSuccess,
                                        public OnResponseListOrderSuccess,
                                        public OnResponseCancelOrderSuccess,
                                        public OnResponsePayVerifySuccess,
                                        public OnResponseFailed,
                                        public OnResponseDownloadPicSuccess,
                                        public OnResponseUpdatePicSuccess,
                                        public OnResponseEditPicAvatarSuccess {
 public:
  SLCheckTravelMainViewController();
  ~SLCheckTravelMainViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // ---- the list ----
  // Asks for the current orders; their reply asks for the older ones.
  void getTravelListInfo();
  // Fetches again and rebuilds the header from the session record.
  void needRefresh();
  // The IM connection, made once per login, and this screen as the receiver of messages.
  void loginChatService();
  // The footer's "更多旅游产品": on to the city home.
  void pressBottomTap();

  void pressPayFor(OrderPosition position) override;
  void pressCancel(OrderPosition position) override;
  void pressConfirmOrder(OrderPosition position) override;
  void pressPingjia(OrderPosition position) override;
  void pressChatDriver(OrderPosition position) override;

  void onResponseSuccess(const ServiceResult& result) override;
  void onResponseListOrderSuccess(const ServiceResult& result) override;
  void onResponseCancelOrderSuccess(const ServiceResult& result) override;
  void onResponsePayVerifySuccess(const ServiceResult& result) override;
  // Any of the list, cancel or avatar services failed (or got an error reply).
  void onResponseFailed(const ServiceError& error) override;
  // A chat message arrived: the badges are redrawn on the main thread; from another thread this waits for it.
  void onReceived(const ImMessage& message, int left) override;

  int numberOfSectionsInTableView(TableView& tableView) override;
  int numberOfRowsInSection(TableView& tableView, int section) override;
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
  void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) override;
  void alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) override;

  // ---- the header (avatar, name, home shortcut) ----
  void layoutForAvatar();
  void downLoadingPicAvatar();
  void pressAvatar();
  void homeAction();
  void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex) override;
  void imagePickerDidFinishPicking(ImagePickerController& picker, const ImagePickerInfo& info) override;
  void imagePickerDidCancel(ImagePickerController& picker) override;
  // Writes the picture as PNG to "avatar.png" in the private temporary folder; the path, or "" when it failed.
  std::string saveImageWithImage(const Image& image);
  void updateAvatarPic();
  void editAvatar();
  void logout();

  void onResponseDownloadPicSuccess(const std::string& bytes) override;
  void onResponseUpdatePicSuccess(const ServiceResult& result) override;
  void onResponseEditPicAvatarSuccess(const ServiceResult& result) override;

  // ---- for the shell and tests ----
  const TravelListData& travelList() const { return list_; }
  bool isLoading() const { return isLoading_; }
  std::shared_ptr<TableView> tableView() const { return tableView_; }
  std::shared_ptr<ImageView> avatarView() const { return viewAvatar_; }
  std::shared_ptr<Label> nameLabel() const { return labViewNeck_; }
  std::shared_ptr<ImageView> homeShortcut() const { return viewMore_; }
  const std::string& documentsDirectoryPath() const { return documentsDirectoryPath_; }
  static double headerHeight();

  static constexpr const char* kTitle = "查看我的旅行";
  static constexpr const char* kHeaderImage = "xingchengTop";
  static constexpr const char* kDefaultAvatar = "iconfont-ren-3 copy + iconfont-yongjing-2 copy Mask";
  static constexpr const char* kPickAvatar = "从相册获取";
  static constexpr const char* kLogout = "登出";
  static constexpr const char* kFooterText = "更多旅游产品";
  static constexpr const char* kEmptyText = "行程管理，青枞旅行轻松畅玩";
  static constexpr const char* kAvatarFile = "avatar.png";
  static constexpr const char* kAvatarPicKey = "AVATAR_PIC";
  static constexpr double kPullToRefresh = 40;

 private:
  void getOldTravelListInfo();
  // The session's fields and signature array of the list, cancel and confirm calls.
  Params sessionParams() const;
  SignatureArray sessionArray() const;
  // Keeps the pending cancel or confirm and asks first.
  void askBeforeSending(OrderPosition position, bool cancel);
  void pushDetails(const Value& order, const std::string& status, int enterState);
  void reloadTable();
  SLTravelListCell::Card cardFor(OrderPosition position, const Value& order) const;
  std::shared_ptr<TableViewCell> emptyCard(double width) const;
  std::shared_ptr<TableViewCell> footerCell(double width, double height);
  double tableHeight() const;
  void clearServiceDelegates();
  // The avatar shown before a pick, put back when the upload or the address update fails.
  void restorePreviousAvatar();
  void removeHeaderViews();
  // The avatar upload or its address update failed, or its reply was unusable.
  void avatarUploadFailed();

  TravelListData list_;
  bool isLoading_ = false;
  std::shared_ptr<TableView> tableView_;
  std::shared_ptr<ImageView> viewTopView_;

  std::shared_ptr<SLTravelListService> listService_;
  std::shared_ptr<SLTravelListOldService> oldListService_;
  std::shared_ptr<SLCancelService> cancel_;
  std::shared_ptr<SLPayVerifyService> confirPay_;
  std::shared_ptr<SLupdatePicService> updatePic_;
  std::shared_ptr<SLUpdateAvatarService> updateAvatar_;
  std::shared_ptr<SLupdatePicService> downloadPic_;
  // The avatar services answer this, not the screen, so that their failure is told apart from a list's.
  class AvatarReceiver;
  std::shared_ptr<AvatarReceiver> avatarReceiver_;

  SignatureArray arrayTishi_;
  Params dictTishi_;
  std::shared_ptr<AlertView> alertCancel_;
  std::shared_ptr<AlertView> alertVerifyPay_;

  std::shared_ptr<ImageView> viewAvatar_;
  std::shared_ptr<Label> labViewNeck_;
  std::shared_ptr<ImageView> viewMore_;
  std::shared_ptr<ImagePickerController> imgPicker_;
  std::string documentsDirectoryPath_;
  // The avatar before the last pick, and the address the upload returned, until the address is stored.
  ImagePtr previousPicture_;
  std::string previousImageName_;
  std::string pendingAvatarUrl_;
  bool avatarPending_ = false;
};

}  // namespace selvaro
