#pragma once
// The header or footer a table makes for a section that has a title and no view of its own.

#include <string>

#include "platform/ui/View.h"

namespace selvaro {

class TableViewHeaderFooterView : public View {
 public:
  TableViewHeaderFooterView(std::string title, bool footer) : title_(std::move(title)), footer_(footer) {
    setUserInteractionEnabled(false);
  }

  const std::string& title() const { return title_; }
  bool isFooter() const { return footer_; }

  std::string displayText() const override { return title_; }
  std::string kind() const override { return footer_ ? "footer" : "header"; }
  // "(header) title", the title as given (leading blanks included).
  std::string renderLine() const override;

 private:
  std::string title_;
  bool footer_;
};

}  // namespace selvaro
