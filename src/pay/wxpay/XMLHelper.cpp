#include "pay/wxpay/XMLHelper.h"

#include <libxml/parser.h>

#include <climits>

namespace selvaro {

// The parser's callbacks. Text is gathered from an element's start tag to its end tag: the parser may report one
// text in pieces (around an entity such as "&amp;", or across its buffers), and an element with no text must not
// be given the text of the one before it.
struct XMLHelperEvents {
  static void start(void* ctx, const xmlChar*, const xmlChar**) {
    auto* self = static_cast<XMLHelper*>(ctx);
    ++self->depth_;
    self->currentText_.clear();
  }
  static void end(void* ctx, const xmlChar* name) {
    auto* self = static_cast<XMLHelper*>(ctx);
    // Depth 1 is the root element: its text is the white space between the fields.
    if (self->depth_ > 1) self->dict_[reinterpret_cast<const char*>(name)] = self->currentText_;
    --self->depth_;
    self->currentText_.clear();
  }
  static void text(void* ctx, const xmlChar* chars, int length) {
    static_cast<XMLHelper*>(ctx)->currentText_.append(reinterpret_cast<const char*>(chars),
                                                      static_cast<size_t>(length));
  }
  static void silent(void*, const char*, ...) {}
};

void XMLHelper::startParse(std::string_view bytes) {
  dict_.clear();
  currentText_.clear();
  depth_ = 0;
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return;

  xmlSAXHandler sax{};
  sax.startElement = &XMLHelperEvents::start;
  sax.endElement = &XMLHelperEvents::end;
  sax.characters = &XMLHelperEvents::text;
  sax.cdataBlock = &XMLHelperEvents::text;
  sax.ignorableWhitespace = &XMLHelperEvents::text;
  sax.warning = &XMLHelperEvents::silent;
  sax.error = &XMLHelperEvents::silent;
  sax.fatalError = &XMLHelperEvents::silent;
  // No entity declarations are handed over and nothing is fetched: a reply cannot expand or include anything.
  xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&sax, this, nullptr, 0, nullptr);
  if (!ctxt) return;
  xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  const int failed = xmlParseChunk(ctxt, bytes.data(), static_cast<int>(bytes.size()), 1);
  const bool wellFormed = failed == 0 && ctxt->wellFormed;
  // A document type declaration makes the parser start a document of its own, which is ours to free.
  if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc);
  xmlFreeParserCtxt(ctxt);
  if (!wellFormed) dict_.clear();
  currentText_.clear();
}

}  // namespace selvaro
