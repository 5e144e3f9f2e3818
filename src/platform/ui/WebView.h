#pragma once
// A web page on screen, read rather than rendered: the page's title, its visible text and its links, which a
// person follows by tapping them. Pages come from the shared PageLoader; scripts never run and only http and
// https links are followed. Every navigation is put to the delegate before it starts.

#include <memory>
#include <string>
#include <vector>

#include "platform/loop/TaskHandle.h"
#include "platform/ui/PageLoader.h"
#include "platform/ui/View.h"

namespace selvaro {

class WebView;

enum class WebNavigationType { LinkClicked, BackForward, Reload, Other, Redirect, FrameLoad };

struct WebLink {
  std::string text;  // what the page shows for it (whitespace collapsed)
  std::string url;   // absolute, http or https
};

// A piece of a page as it is drawn, in page order: lines of text, or a link (drawn as its button where it stands,
// so its words are not in the text around it).
struct WebBlock {
  std::string text;
  size_t link = 0;  // into the page's links
  bool isLink = false;
};

// Every callback runs on the main thread; the web view is held alive for its duration.
class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  // Before every navigation: the first load, links, back and forward, reloads, redirects the loader reports and
  // the page's frames. False stops it (a refused redirect ends its load with an error).
  virtual bool shouldStartLoadWithRequest(WebView& /*webView*/, const std::string& /*url*/,
                                          WebNavigationType /*type*/) {
    return true;
  }
  virtual void didStartLoad(WebView& /*webView*/) {}
  // The page is on screen: currentUrl(), pageTitle() and links() describe it.
  virtual void didFinishLoad(WebView& /*webView*/) {}
  // The page shown before stays. A load replaced by a newer one or stopped ends here too, with "cancelled".
  virtual void didFailLoadWithError(WebView& /*webView*/, const std::string& /*error*/) {}
};

class WebView : public View {
 public:
  WebView();
  ~WebView() override;

  void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }

  // Main thread, all of them. A navigation the delegate allows replaces a load still running.
  void loadRequest(const std::string& url);
  void reload();
  void stopLoading();
  bool canGoBack() const { return index_ > 0; }
  bool canGoForward() const { return index_ >= 0 && static_cast<size_t>(index_) + 1 < history_.size(); }
  void goBack();
  void goForward();
  // Follows links()[index] as a tap on it would; false when there is no such link or the delegate refused.
  bool followLink(size_t index);

  bool isLoading() const { return pending_ != nullptr; }
  // The address of the page shown; empty before the first page arrives.
  std::string currentUrl() const;
  // The address being loaded; empty when idle.
  std::string loadingUrl() const;
  const std::string& pageTitle() const { return title_; }
  // The readable text of the page: scripts and styles left out, whitespace collapsed, one line per block, capped.
  const std::string& pageText() const { return text_; }
  const std::vector<WebLink>& links() const { return links_; }
  bool scalesPageToFit() const { return scalesPageToFit_; }
  void setScalesPageToFit(bool s) { scalesPageToFit_ = s; }

  // The title, then the text.
  std::string displayText() const override;
  std::string kind() const override { return "web"; }
  // "(web) title"; the page is drawn beneath it as its children in page order, lines of text and each link as a
  // button where it stands, so the renderer numbers it for a tap and its words are drawn once.
  std::string renderLine() const override;

 private:
  struct Pending {
    std::string url;
    int historyIndex;  // the entry it lands on for back, forward and reload; -1 for a new entry
    unsigned generation;
    std::unique_ptr<PageLoader::Request> request;
  };

  bool navigate(const std::string& url, WebNavigationType type, int historyIndex);
  bool askDelegate(const std::string& url, WebNavigationType type);
  void start(const std::string& url, int historyIndex);
  void finish(unsigned generation, LoadedPage page);
  void fail(const std::string& error);
  void commit(const Pending& pending, const LoadedPage& page);
  void rebuildContent(const std::vector<WebBlock>& blocks);

  std::weak_ptr<WebViewDelegate> delegate_;
  std::vector<std::string> history_;
  int index_ = -1;
  std::unique_ptr<Pending> pending_;
  // The request whose reply is being handled: released at the next reply, not from inside its own callback.
  std::unique_ptr<PageLoader::Request> answered_;
  ScopedTask failTask_;
  unsigned generation_ = 0;
  std::string lastRequested_;
  std::string title_;
  std::string text_;
  std::vector<WebLink> links_;
  std::vector<std::shared_ptr<View>> content_;
  bool scalesPageToFit_ = false;
};

}  // namespace selvaro
