#include "platform/ui/Label.h"

namespace selvaro {

// A label draws as its plain text, one output line per text line.
std::string Label::renderLine() const { return text_; }

}  // namespace selvaro
