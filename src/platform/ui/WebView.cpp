/*
 * Loads an address through the installed page loader and turns the reply into a title, plain text,
 * a link list and blocks of drawn text and links, shown as labels and buttons. The delegate is
 * asked before each navigation. start() raises a generation counter and records one Pending load;
 * finish() accepts a reply only while that generation is still pending, so later loads make
 * earlier replies void. commit() updates the back/forward history, parses the body by media type
 * and rebuilds the subviews. HTML is parsed with libxml2 and walked without recursion, with byte
 * caps on text, title and link labels and count caps on links and frames.
 */
#include "platform/ui/WebView.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/uri.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <mutex>

#include "platform/device/UrlOpener.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace selvaro {

namespace {

bool isTelephoneUrl(const std::string& url) {
  // Ten bytes are enough to hold "telprompt:", the longer of the two prefixes; shorter addresses
  // are taken whole.
  std::string head = url.substr(0, 10);
  for (auto& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return head.rfind("tel:", 0) == 0 || head.rfind("telprompt:", 0) == 0;
}

// Text and title caps count bytes before the ellipsis mark is added; the text cap applies to the
// whole page text and to each drawn block separately.
constexpr size_t kMaxTextBytes = 8000;
constexpr size_t kMaxTitleBytes = 200;
constexpr size_t kMaxLinkTextBytes = 80;
constexpr size_t kMaxLinks = 100;
constexpr size_t kMaxFrames = 20;

std::string lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Replaces every byte that does not belong to a well-formed UTF-8 sequence with U+FFFD, so a page in a wrong or
// unknown encoding still reaches the shell as text.
std::string validUtf8(const std::string& in) {
  std::string out;
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    auto c = static_cast<unsigned char>(in[i]);
    // The lead byte gives the length: 0xxxxxxx is one byte, 110xxxxx two, 1110xxxx three, 11110xxx
    // four. A continuation byte or 0xF8 to 0xFF in lead position gives 0 and is replaced.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    bool ok = len > 0 && i + len <= in.size();
    for (size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(in[i + k]) & 0xC0) == 0x80;
    // 0xC0 and 0xC1 would only start overlong forms of one-byte characters.
    if (ok && len == 2) ok = c >= 0xC2;
    if (ok && len == 3) {
      auto c1 = static_cast<unsigned char>(in[i + 1]);
      // E0 followed by less than A0 is overlong; ED followed by A0 or more would encode a UTF-16
      // surrogate.
      ok = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 >= 0xA0);
    }
    if (ok && len == 4) {
      auto c1 = static_cast<unsigned char>(in[i + 1]);
      // F0 followed by less than 90 is overlong; anything above F4, or F4 with 90 or more, lies
      // beyond U+10FFFF.
      ok = c <= 0xF4 && !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 >= 0x90);
    }
    if (ok) {
      out.append(in, i, len);
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      // Only the bad byte is replaced and scanning resumes at the next one, so "caf" followed by a
      // lone 0xE9 becomes "caf" and one U+FFFD.
      ++i;
    }
  }
  return out;
}

// Cuts at most `max` bytes without splitting a character, marking the cut.
std::string capUtf8(const std::string& s, size_t max) {
  if (s.size() <= max) return s;
  size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  return s.substr(0, end) + "…";
}

// Appends text with runs of white space (and no-break spaces) folded into one space.
class Collapser {
 public:
  void add(const char* s) {
    for (; *s; ++s) {
      auto c = static_cast<unsigned char>(*s);
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
        space_ = true;
      } else if (c == 0xC2 && static_cast<unsigned char>(s[1]) == 0xA0) {
        space_ = true;
        ++s;
      } else {
        // A space is written only before the next visible character of the same line, so lines
        // never start or end with one.
        if (space_ && !line_.empty()) line_ += ' ';
        space_ = false;
        line_ += static_cast<char>(c);
      }
    }
  }
  void breakLine() {
    // Empty lines are never kept, so several block breaks in a row leave no blank lines.
    if (!line_.empty()) lines_.push_back(std::move(line_));
    line_.clear();
    space_ = false;
  }
  std::string text() {
    breakLine();
    std::string out;
    for (auto& l : lines_) {
      if (!out.empty()) out += '\n';
      out += l;
    }
    return out;
  }
  // Counts one byte per finished line for a separator, which is one more than text() writes, so
  // this never falls below the real length.
  size_t size() const {
    size_t n = line_.size();
    for (auto& l : lines_) n += l.size() + 1;
    return n;
  }

 private:
  std::vector<std::string> lines_;
  std::string line_;
  bool space_ = false;
};

const char* nameOf(const xmlNode* n) { return reinterpret_cast<const char*>(n->name); }

bool isElement(const xmlNode* n, const char* name) {
  return n->type == XML_ELEMENT_NODE && n->name && std::strcmp(nameOf(n), name) == 0;
}

// Content a reader never sees.
bool isHidden(const xmlNode* n) {
  static const char* const kHidden[] = {"script", "style", "title", "template", "iframe", "frame", "object"};
  if (n->type != XML_ELEMENT_NODE || !n->name) return false;
  for (auto* name : kHidden)
    if (std::strcmp(nameOf(n), name) == 0) return true;
  return false;
}

bool isBlock(const xmlNode* n) {
  static const char* const kBlocks[] = {
      "p",     "div",  "br",         "li",  "ul", "ol",    "dl",      "dt",      "dd",     "h1",     "h2",
      "h3",    "h4",   "h5",         "h6",  "tr", "table", "section", "article", "header", "footer", "nav",
      "aside", "form", "blockquote", "pre", "hr", "main",  "figure",  "caption", "button", "select", "body"};
  if (n->type != XML_ELEMENT_NODE || !n->name) return false;
  for (auto* name : kBlocks)
    if (std::strcmp(nameOf(n), name) == 0) return true;
  return false;
}

// Walks the tree under root without recursion (a hostile page may nest deeply). enter(n) says whether to look
// inside n; leave(n) runs after n and everything inside it.
template <class Enter, class Leave>
void walk(xmlNode* root, Enter enter, Leave leave) {
  // Descends into children when enter allows it; otherwise calls leave and climbs while there is
  // no next sibling, calling leave on each parent. The climb stops at root, so root's own siblings
  // are never visited, and leave runs once for root.
  xmlNode* n = root;
  while (n) {
    if (enter(n) && n->children) {
      n = n->children;
      continue;
    }
    leave(n);
    while (n != root && !n->next) {
      n = n->parent;
      leave(n);
    }
    if (n == root) break;
    n = n->next;
  }
}

std::string collectText(xmlNode* root) {
  Collapser c;
  walk(
      root,
      [&](xmlNode* n) {
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
          if (n->content) c.add(reinterpret_cast<const char*>(n->content));
          return false;
        }
        // Hidden elements are skipped, except root itself, so collecting a <title> still reads its
        // text.
        return n == root || !isHidden(n);
      },
      [](xmlNode*) {});
  std::string text = c.text();
  // Labels and titles are kept on one line.
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

std::string attribute(xmlNode* n, const char* name) {
  // xmlGetProp hands back a copy that the caller must release with xmlFree.
  xmlChar* value = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
  if (!value) return "";
  std::string out(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return out;
}

// Resolves an href as a browser does: surrounding blanks dropped, tabs and line breaks inside removed, bytes a
// URI may not hold escaped. Empty when it cannot be resolved.
std::string resolve(const std::string& href, const std::string& base) {
  std::string cleaned;
  for (char c : href)
    if (c != '\t' && c != '\n' && c != '\r') cleaned += c;
  auto first = cleaned.find_first_not_of(' ');
  // An href made only of blanks resolves to the empty string.
  if (first == std::string::npos) return "";
  cleaned = cleaned.substr(first, cleaned.find_last_not_of(' ') - first + 1);
  std::string escaped;
  static const char kHex[] = "0123456789ABCDEF";
  for (char ch : cleaned) {
    auto c = static_cast<unsigned char>(ch);
    // Spaces and control bytes, every byte of a non-ASCII character, and characters a URI may not
    // hold are escaped, so a space becomes %20 and é (C3 A9) becomes %C3%A9.
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' || c == '{' ||
        c == '|' || c == '}') {
      escaped += '%';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 0xF];
    } else {
      escaped += ch;
    }
  }
  // With an empty base, the escaped href is resolved alone.
  xmlChar* built = xmlBuildURI(reinterpret_cast<const xmlChar*>(escaped.c_str()),
                               base.empty() ? nullptr : reinterpret_cast<const xmlChar*>(base.c_str()));
  if (!built) return "";
  std::string out(reinterpret_cast<const char*>(built));
  xmlFree(built);
  return out;
}

struct ParsedPage {
  std::string title;
  std::string text;
  std::vector<WebLink> links;
  std::vector<std::string> frames;
  std::vector<WebBlock> blocks;
};

std::string mediaType(const std::string& contentType) {
  // "Text/HTML; charset=UTF-8" becomes "text/html".
  std::string t = lower(contentType.substr(0, contentType.find(';')));
  auto first = t.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return t.substr(first, t.find_last_not_of(" \t") - first + 1);
}

std::string charsetOf(const std::string& contentType) {
  std::string t = lower(contentType);
  auto at = t.find("charset=");
  if (at == std::string::npos) return "";
  // The offset found in the lowered copy is used on the original, which has the same length, so
  // the charset keeps its case; charset="utf-8" gives utf-8.
  std::string cs = contentType.substr(at + 8);
  cs = cs.substr(0, cs.find(';'));
  std::erase_if(cs, [](char c) { return c == '"' || c == '\'' || c == ' ' || c == '\t'; });
  return cs;
}

void initParser() {
  static std::once_flag once;
  // call_once runs xmlInitParser a single time even when pages are parsed on several threads.
  std::call_once(once, [] { xmlInitParser(); });
}

ParsedPage parseHtml(const std::string& body, const std::string& contentType, const std::string& pageUrl) {
  ParsedPage page;
  initParser();
  // Nothing is fetched while parsing: no network, no external entities, errors kept quiet. HTML_PARSE_HUGE stays
  // off, so libxml2 stops a page at 256 levels of nesting rather than building (and freeing) a tree of any depth.
  const int options = HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_RECOVER;
  // htmlReadMemory takes an int size, so a body longer than INT_MAX is read only up to that
  // length.
  int size = static_cast<int>(std::min<size_t>(body.size(), INT_MAX));
  std::string charset = charsetOf(contentType);
  htmlDocPtr doc = nullptr;
  // A charset the converter does not know leaves the parser to guess rather than show nothing.
  if (!charset.empty()) doc = htmlReadMemory(body.data(), size, pageUrl.c_str(), charset.c_str(), options);
  if (!doc) doc = htmlReadMemory(body.data(), size, pageUrl.c_str(), nullptr, options);
  if (!doc) return page;
  xmlNode* root = xmlDocGetRootElement(doc);
  if (!root) {
    xmlFreeDoc(doc);
    return page;
  }

  // Links and frames resolve against the first <base> with a non-empty href, and only if that href
  // itself resolves; otherwise they use the page address.
  std::string base = pageUrl;
  bool baseSeen = false;
  Collapser text;
  // The text as drawn: without the words of links, which their buttons show where they stand.
  Collapser drawn;
  // The outermost <a> being walked: its words go into the page text but not into the drawn blocks,
  // since its button shows them.
  const xmlNode* inLink = nullptr;
  auto endBlock = [&] {
    std::string lines = drawn.text();
    drawn = Collapser();
    // Drawn text gathered since the last link becomes one label block, capped on its own.
    if (!lines.empty()) page.blocks.push_back({capUtf8(validUtf8(lines), kMaxTextBytes), 0, false});
  };
  bool full = false;
  walk(
      root,
      [&](xmlNode* n) {
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
          if (!full && n->content) {
            text.add(reinterpret_cast<const char*>(n->content));
            if (!inLink) drawn.add(reinterpret_cast<const char*>(n->content));
          }
          // Once the page text passes its cap, no more text goes to either collapser, but links,
          // frames and the title are still gathered.
          full = full || text.size() > kMaxTextBytes;
          return false;
        }
        if (n->type != XML_ELEMENT_NODE || !n->name) return false;
        // Only the first <title> counts; collectText reads inside it even though its children are
        // not walked.
        if (page.title.empty() && isElement(n, "title")) page.title = capUtf8(collectText(n), kMaxTitleBytes);
        if (!baseSeen && isElement(n, "base")) {
          std::string href = attribute(n, "href");
          if (!href.empty()) {
            baseSeen = true;
            if (auto resolved = resolve(href, pageUrl); !resolved.empty()) base = resolved;
          }
        }
        if ((isElement(n, "iframe") || isElement(n, "frame")) && page.frames.size() < kMaxFrames) {
          std::string url = resolve(attribute(n, "src"), base);
          // A frame or link is kept only when isHttpUrl accepts its resolved address.
          if (isHttpUrl(url)) page.frames.push_back(url);
        }
        if (isElement(n, "a") && page.links.size() < kMaxLinks) {
          std::string url = resolve(attribute(n, "href"), base);
          if (isHttpUrl(url)) {
            std::string label = collectText(n);
            // The label falls back to the link's text, then its title attribute, then the alt of
            // the first <img> inside it. The inner walk stops entering elements once a label is
            // found.
            if (label.empty()) label = attribute(n, "title");
            if (label.empty()) {
              walk(
                  n, [&](xmlNode* m) { return label.empty() && m->type == XML_ELEMENT_NODE; },
                  [&](xmlNode* m) {
                    if (label.empty() && isElement(m, "img")) label = attribute(m, "alt");
                  });
            }
            Collapser c;
            c.add(label.c_str());
            label = c.text();
            // A link with no label at all shows its address.
            page.links.push_back({capUtf8(validUtf8(label.empty() ? url : label), kMaxLinkTextBytes), url});
            endBlock();
            // The text before the link is closed as its own block, so the button lands between the
            // words around it; the block refers to the link by its index.
            page.blocks.push_back({"", page.links.size() - 1, true});
            // For nested links only the outermost is recorded, so text stays out of the drawn
            // blocks until that one ends.
            if (!inLink) inLink = n;
          }
        }
        // Block elements break lines both when entered and when left.
        if (isBlock(n)) {
          text.breakLine();
          drawn.breakLine();
        }
        return !isHidden(n);
      },
      [&](xmlNode* n) {
        if (n == inLink) inLink = nullptr;
        if (isBlock(n)) {
          text.breakLine();
          drawn.breakLine();
        }
      });
  // Flushes the drawn text after the last link.
  endBlock();
  page.text = capUtf8(validUtf8(text.text()), kMaxTextBytes);
  page.title = validUtf8(page.title);
  xmlFreeDoc(doc);
  return page;
}

ParsedPage parsePlain(const std::string& body) {
  ParsedPage page;
  Collapser c;
  size_t start = 0;
  // Up to twice the cap is read, because folding white space can shrink the text below the cap
  // again.
  std::string capped = body.substr(0, kMaxTextBytes * 2);
  // The <= handles the last piece after the final newline and an empty body; start becomes size +
  // 1 and the loop ends.
  while (start <= capped.size()) {
    auto end = capped.find('\n', start);
    if (end == std::string::npos) end = capped.size();
    c.add(capped.substr(start, end - start).c_str());
    c.breakLine();
    start = end + 1;
  }
  page.text = capUtf8(validUtf8(c.text()), kMaxTextBytes);
  if (!page.text.empty()) page.blocks.push_back({page.text, 0, false});
  return page;
}

ParsedPage parse(const LoadedPage& loaded, const std::string& url) {
  std::string type = mediaType(loaded.contentType);
  if (type == "text/plain") return parsePlain(loaded.body);
  // A missing type, any type naming html or xml, and any other text/ type are parsed as HTML.
  if (type.empty() || type.find("html") != std::string::npos || type.find("xml") != std::string::npos ||
      type.rfind("text/", 0) == 0)
    return parseHtml(loaded.body, loaded.contentType, url);
  return {};  // an image or other data: nothing to read
}

}  // namespace

WebView::WebView() = default;

WebView::~WebView() = default;

std::string WebView::currentUrl() const {
  // index_ is -1 until a page has been committed, giving an empty address.
  return index_ >= 0 && static_cast<size_t>(index_) < history_.size() ? history_[static_cast<size_t>(index_)] : "";
}

std::string WebView::loadingUrl() const { return pending_ ? pending_->url : ""; }

void WebView::loadRequest(const std::string& url) { navigate(url, WebNavigationType::Other, -1); }

void WebView::reload() {
  // A committed page reloads into its own history slot; before any commit, the last requested
  // address is tried again as a new entry.
  if (index_ >= 0) {
    navigate(currentUrl(), WebNavigationType::Reload, index_);
  } else if (!lastRequested_.empty()) {
    navigate(lastRequested_, WebNavigationType::Reload, -1);
  }
}

void WebView::stopLoading() {
  // A failure report still waiting to be posted is dropped before the pending load is cancelled.
  failTask_.reset();
  if (pending_) fail("cancelled");
}

void WebView::goBack() {
  if (canGoBack()) navigate(history_[static_cast<size_t>(index_ - 1)], WebNavigationType::BackForward, index_ - 1);
}

void WebView::goForward() {
  if (canGoForward()) navigate(history_[static_cast<size_t>(index_ + 1)], WebNavigationType::BackForward, index_ + 1);
}

bool WebView::followLink(size_t index) {
  if (index >= links_.size()) return false;
  std::string url = links_[index].url;  // the list changes when the page does
  return navigate(url, WebNavigationType::LinkClicked, -1);
}

bool WebView::askDelegate(const std::string& url, WebNavigationType type) {
  auto delegate = delegate_.lock();
  return !delegate || delegate->shouldStartLoadWithRequest(*this, url, type);
}

bool WebView::navigate(const std::string& url, WebNavigationType type, int historyIndex) {
  // The view is kept alive while delegate callbacks run, in case one of them releases it.
  auto keep = weak_from_this().lock();
  if (!askDelegate(url, type)) return false;
  // A telephone address is the system's to handle (it asks the person before calling); the page stays as it is.
  if (isTelephoneUrl(url)) {
    // A telephone address creates no pending load and no history entry.
    UrlOpener::shared().openURL(url);
    return true;
  }
  start(url, historyIndex);
  return true;
}

void WebView::start(const std::string& url, int historyIndex) {
  // A load already under way is reported as cancelled before the new one starts.
  if (pending_) fail("cancelled");
  failTask_.reset();
  unsigned generation = ++generation_;
  lastRequested_ = url;
  pending_ = std::make_unique<Pending>(Pending{url, historyIndex, generation, nullptr});
  if (auto delegate = delegate_.lock()) delegate->didStartLoad(*this);
  // If didStartLoad started another navigation, the counter has moved and this load is abandoned.
  if (generation_ != generation) return;  // the delegate moved on already

  auto loader = PageLoader::shared();
  std::string error = !isHttpUrl(url) ? "unsupported URL" : !loader ? "no page loader installed" : "";
  if (!error.empty()) {
    // Reported later, as a failed exchange would be, so every caller sees one order of events.
    failTask_ = RunLoop::main().postAfter(0, [this, generation, error] {
      LoadedPage failed;
      failed.error = error;
      finish(generation, std::move(failed));
    });
    return;
  }
  // The request dies with this view, and a released request never calls back: `this` is alive in the callback.
  auto request = loader->load(url, [this, generation](LoadedPage page) { finish(generation, std::move(page)); });
  // The request is stored only while this same load is still pending; the loader's callback may
  // already have finished or replaced it.
  if (pending_ && pending_->generation == generation) pending_->request = std::move(request);
}

void WebView::fail(const std::string& error) {
  if (!pending_) return;
  pending_.reset();  // releases the request: its reply, if any, is dropped
  if (auto delegate = delegate_.lock()) delegate->didFailLoadWithError(*this, error);
}

void WebView::finish(unsigned generation, LoadedPage page) {
  if (!pending_ || pending_->generation != generation) return;
  auto keep = weak_from_this().lock();
  // Kept in answered_ instead of being released with pending_; this call may be running inside
  // that request's callback.
  if (pending_->request) answered_ = std::move(pending_->request);
  if (page.ok() && !page.finalUrl.empty() && page.finalUrl != pending_->url) {
    // A reply that ended at another address must end at an HTTP address the delegate allows as a
    // redirect; otherwise the load fails.
    if (!isHttpUrl(page.finalUrl) || !askDelegate(page.finalUrl, WebNavigationType::Redirect)) {
      if (pending_ && pending_->generation == generation) fail("frame load interrupted");
      return;
    }
    // The delegate may have started another navigation during the redirect question.
    if (!pending_ || pending_->generation != generation) return;
    pending_->url = page.finalUrl;
  }
  if (!page.ok()) {
    fail(page.error.empty() ? "no reply" : page.error);
    return;
  }
  // pending_ is empty before commit, so delegate calls made from commit see no load in progress.
  Pending done = std::move(*pending_);
  pending_.reset();
  commit(done, page);
}

void WebView::commit(const Pending& done, const LoadedPage& page) {
  // Back, forward and reload write into their existing slot, which takes a redirected address. Any
  // other load drops the forward entries and appends: from [A, B, C] at index 1, loading D gives
  // [A, B, D] at index 2.
  if (done.historyIndex >= 0 && static_cast<size_t>(done.historyIndex) < history_.size()) {
    index_ = done.historyIndex;
    history_[static_cast<size_t>(index_)] = done.url;
  } else {
    history_.resize(static_cast<size_t>(index_ + 1));
    history_.push_back(done.url);
    index_ = static_cast<int>(history_.size()) - 1;
  }
  ParsedPage parsed = parse(page, done.url);
  title_ = std::move(parsed.title);
  text_ = std::move(parsed.text);
  links_ = std::move(parsed.links);
  rebuildContent(parsed.blocks);

  // Frames are not loaded (nothing of theirs would be shown), but the delegate hears of them as the page
  // would load them.
  unsigned generation = generation_;
  // The delegate only hears of each frame; its answer is ignored, but a navigation it starts ends
  // the loop.
  for (auto& frame : parsed.frames) {
    askDelegate(frame, WebNavigationType::FrameLoad);
    if (generation_ != generation) break;
  }
  if (auto delegate = delegate_.lock()) delegate->didFinishLoad(*this);
}

void WebView::rebuildContent(const std::vector<WebBlock>& blocks) {
  // Every earlier label and button is taken off the view before the new blocks are added.
  for (auto& piece : content_) piece->removeFromSuperview();
  content_.clear();
  std::weak_ptr<void> self = weak_from_this();
  for (const auto& block : blocks) {
    std::shared_ptr<View> piece;
    if (!block.isLink) {
      piece = std::make_shared<Label>(block.text);
    } else if (block.link < links_.size()) {
      const size_t i = block.link;
      auto button = std::make_shared<Button>(links_[i].text);
      button->setAccessibilityName(links_[i].url);
      // The button holds its index into links_; each commit replaces links_ and rebuilds the
      // buttons together.
      button->addTarget(self, [this, i] { followLink(i); });
      piece = std::move(button);
    }
    if (!piece) continue;
    addSubview(piece);
    content_.push_back(std::move(piece));
  }
}

std::string WebView::displayText() const {
  if (title_.empty()) return text_;
  if (text_.empty()) return title_;
  return title_ + "\n" + text_;
}

std::string WebView::renderLine() const {
  // The title is shown if there is one, otherwise the current address, and "(blank)" before any
  // page has been committed.
  std::string head = !title_.empty() ? title_ : index_ >= 0 ? currentUrl() : "(blank)";
  std::string line = "(web) " + head;
  if (pending_) line += " (loading " + pending_->url + ")";
  return line;
}

}  // namespace selvaro
