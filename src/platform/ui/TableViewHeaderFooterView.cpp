#include "platform/ui/TableViewHeaderFooterView.h"

namespace selvaro {

std::string TableViewHeaderFooterView::renderLine() const { return "(" + kind() + ") " + title_; }

}  // namespace selvaro
