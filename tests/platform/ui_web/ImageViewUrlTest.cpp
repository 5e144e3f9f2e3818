#include <gtest/gtest.h>

#include "../ui/UiTestSupport.h"
#include "FakeLoaders.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextRenderer.h"

namespace selvaro::testing {
namespace {

LoadedImage imageBytes(std::string bytes) { return {std::make_shared<const std::string>(std::move(bytes)), ""}; }

class ImageViewUrlTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ImageLoader::setShared(loader_);
  }
  void TearDown() override {
    ImageLoader::setShared(nullptr);
    UiTest::TearDown();
  }
  std::shared_ptr<FakeImageLoader> loader_ = std::make_shared<FakeImageLoader>();
  std::shared_ptr<ImageView> image_ = std::make_shared<ImageView>();
};

TEST_F(ImageViewUrlTest, ShowsThePlaceholderAtOnceThenTheLoadedImage) {
  image_->setImageWithURL("http://img/pic.jpg", "travelDefault");
  EXPECT_EQ(image_->renderLine(), "<travelDefault>");
  EXPECT_EQ(image_->imageURL(), "http://img/pic.jpg");
  EXPECT_TRUE(image_->imageLoading());
  EXPECT_FALSE(image_->imageLoaded());
  EXPECT_EQ(loader_->urls(), (std::vector<std::string>{"http://img/pic.jpg"}));

  loader_->respondLast(imageBytes("\x89PNG..."));
  runLoop();
  EXPECT_TRUE(image_->imageLoaded());
  EXPECT_FALSE(image_->imageLoading());
  EXPECT_EQ(image_->loadedImageBytes(), "\x89PNG...");
  EXPECT_EQ(image_->renderLine(), "<image http://img/pic.jpg>");
}

TEST_F(ImageViewUrlTest, ALaterRequestReplacesAnEarlierOneWhoseReplyIsDropped) {
  image_->setImageWithURL("http://img/old.jpg", "back1");
  image_->setImageWithURL("http://img/new.jpg", "travelDefault");
  EXPECT_TRUE(loader_->released(0));
  loader_->respond(0, imageBytes("old"));
  runLoop();
  EXPECT_EQ(image_->renderLine(), "<travelDefault>");
  loader_->respond(1, imageBytes("new"));
  runLoop();
  EXPECT_EQ(image_->loadedImageBytes(), "new");

  // A named image set afterwards wins over a reply still on its way.
  image_->setImageWithURL("http://img/late.jpg", "travelDefault");
  image_->setImageName("avatar");
  loader_->respond(2, imageBytes("late"));
  runLoop();
  EXPECT_EQ(image_->renderLine(), "<avatar>");
  EXPECT_EQ(image_->imageURL(), "");
}

TEST_F(ImageViewUrlTest, AFailedOrImpossibleLoadLeavesThePlaceholder) {
  image_->setImageWithURL("http://img/broken.jpg", "back1");
  loader_->respondLast({nullptr, "HTTP 404"});
  runLoop();
  EXPECT_EQ(image_->renderLine(), "<back1>");
  EXPECT_FALSE(image_->imageLoading());

  image_->setImageWithURL("", "back1");
  EXPECT_EQ(loader_->loads.size(), 1u) << "no URL, no load";
  ImageLoader::setShared(nullptr);
  image_->setImageWithURL("http://img/x.jpg", "back1");
  runLoop();
  EXPECT_EQ(image_->renderLine(), "<back1>");
}

TEST_F(ImageViewUrlTest, ReleasingTheViewReleasesItsLoad) {
  image_->setImageWithURL("http://img/pic.jpg", "travelDefault");
  loader_->respondLast(imageBytes("bytes"));
  image_.reset();
  runLoop();
  EXPECT_TRUE(loader_->released(0));
}

TEST_F(ImageViewUrlTest, APictureInMemoryIsNotCoveredByALateLoadAndGivesWayToANewOne) {
  // The stored avatar is still downloading when the person picks a new one.
  image_->setImageWithURL("http://img/old-avatar.png", "defaultAvatar");
  auto picked = std::make_shared<Image>();
  picked->width = 80;
  picked->height = 60;
  picked->pixels.assign(80 * 60 * 3, 0);
  image_->setImage(picked);
  loader_->respondLast(imageBytes("\x89PNG old"));
  runLoop();
  EXPECT_EQ(image_->image(), picked);
  EXPECT_FALSE(image_->imageLoaded());
  EXPECT_EQ(image_->renderLine(), "<picture 80x60>");

  image_->setImageWithURL("http://img/new-avatar.png", "defaultAvatar");
  EXPECT_EQ(image_->image(), nullptr);
  EXPECT_EQ(image_->renderLine(), "<defaultAvatar>");
}

}  // namespace
}  // namespace selvaro::testing
